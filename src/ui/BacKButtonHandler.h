#pragma once

// The device back key: it presses the screen's back button, or, while a
// pop-up is open, the pop-up's backdrop, so that the key closes the pop-up
// first. Screens tag those elements "BackButton" and "TouchBlocker".

#include <optional>
#include <string>

#include "core/Navigation.h"

namespace zr {

// Tagged elements of the screen on show, with their names for the log.
class ITaggedElements : public ITaggedButtons {
  public:
    // The name of the element tagged `tag`, absent when there is none.
    virtual std::optional<std::string> FindTagged(const std::string& tag) = 0;
};

class BacKButtonHandler {
  public:
    static constexpr const char* kBackButtonTag = "BackButton";
    static constexpr const char* kTouchBlockerTag = "TouchBlocker";

    enum class Pressed { Nothing, BackButton, TouchBlocker };

    explicit BacKButtonHandler(ITaggedElements& elements) : elements_(elements) {}

    // The device back key has just been pressed.
    Pressed OnBackKey();

  private:
    ITaggedElements& elements_;
};

}  // namespace zr
