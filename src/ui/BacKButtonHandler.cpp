/*
 * Turns one back key press into at most one press of a tagged element, the backdrop taking
 * precedence over the back button.
 */
#include "ui/BacKButtonHandler.h"

#include "platform/Log.h"

namespace zr {

BacKButtonHandler::Pressed BacKButtonHandler::OnBackKey() {
    Log::Debug("Escape pressed");
    const auto backButton = elements_.FindTagged(kBackButtonTag);
    const auto touchBlocker = elements_.FindTagged(kTouchBlockerTag);
    if (backButton && !touchBlocker) {
        // A back button that cannot be pressed means the key does nothing.
        if (!elements_.PressTagged(kBackButtonTag)) return Pressed::Nothing;
        Log::Debug("closeButtonObj ==>> " + *backButton);
        return Pressed::BackButton;
    }
    // A backdrop that refuses the press ends in Nothing; the back button behind it is not tried.
    if (touchBlocker && elements_.PressTagged(kTouchBlockerTag)) {
        Log::Debug("touchBlocker ==>> " + *touchBlocker);
        return Pressed::TouchBlocker;
    }
    return Pressed::Nothing;
}

}  // namespace zr
