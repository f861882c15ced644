#pragma once

// Keeps an input field above the on-screen keyboard by moving its panel up by
// the keyboard's share of the display while the field has the input focus.

#include <optional>

namespace zr {

// A panel's offsets from its anchors: lower-left and upper-right corners.
struct PanelOffsets {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool operator==(const PanelOffsets&) const = default;
};

class InputFieldForScreenKeyboardPanelAdjuster {
  public:
    // Remembers the panel's offsets and height as laid out.
    InputFieldForScreenKeyboardPanelAdjuster(PanelOffsets remembered, float panelHeight)
        : remembered_(remembered), current_(remembered), height_(panelHeight) {}

    // The keyboard's height as a share of the display, 0 to 1: 0.4 in the
    // development editor; otherwise (display − visible window) / display, 0
    // when it cannot be measured.
    static float KeyboardHeightRatio(bool inEditor, std::optional<float> displayHeightPx,
                                     std::optional<float> visibleHeightPx);

    // One frame, after the other updates: the panel's offsets when they change.
    std::optional<PanelOffsets> Update(bool inputFocused, float ratio);

    const PanelOffsets& offsets() const { return current_; }

  private:
    PanelOffsets remembered_;
    PanelOffsets current_;
    float height_;
    float previousRatio_ = 0;
};

}  // namespace zr
