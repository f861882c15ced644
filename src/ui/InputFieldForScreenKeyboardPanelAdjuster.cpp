/*
 * Measures the keyboard's share of the display and turns such a ratio into panel offsets, reported
 * only when there is something new to apply.
 */
#include "ui/InputFieldForScreenKeyboardPanelAdjuster.h"

#include <algorithm>
#include <cmath>

namespace zr {

float InputFieldForScreenKeyboardPanelAdjuster::KeyboardHeightRatio(
    bool inEditor, std::optional<float> displayHeightPx, std::optional<float> visibleHeightPx) {
    if (inEditor) return 0.4f;
    // The negated comparison rejects a NaN height as well as zero, before the division.
    if (!displayHeightPx || !visibleHeightPx || !(*displayHeightPx > 0)) return 0;
    const float keyboard = *displayHeightPx - *visibleHeightPx;
    const float ratio = keyboard / *displayHeightPx;
    if (std::isnan(ratio)) return 0;
    // A 2000 px display with 1200 px visible gives 0.4; a visible window taller than the display
    // gives 0.
    return std::clamp(ratio, 0.0f, 1.0f);
}

std::optional<PanelOffsets> InputFieldForScreenKeyboardPanelAdjuster::Update(bool inputFocused,
                                                                             float ratio) {
    if (inputFocused) {
        if (ratio == previousRatio_) return std::nullopt;
        previousRatio_ = ratio;
        const float y = ratio * height_;
        // Both y offsets are replaced, not added to: ratio 0.4 with height 1000 sets each to 400.
        current_ = {remembered_.minX, y, remembered_.maxX, y};
        return current_;
    }
    if (previousRatio_ == 0) return std::nullopt;
    previousRatio_ = 0;
    if (current_ == remembered_) return std::nullopt;
    current_ = remembered_;
    return current_;
}

}  // namespace zr
