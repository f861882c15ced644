/*
 * Keeps the screen change and the overlay flags in one view and tells the listener when they
 * change, with input shut off from a request until the newest load has come back.
 */
#include "core/Navigation.h"

#include "core/GameManagerForGame.h"
#include "core/SoundPrefs.h"

namespace zr {

Navigation::Navigation(ISceneLoader& loader, GameManagerForGame& session, SceneName first)
    : loader_(loader), session_(session) {
    view_.currentScene = static_cast<int32_t>(first);
}

void Navigation::Changed() {
    if (listener_) listener_();
}

void Navigation::Set(bool& field, bool value) {
    if (field == value) return;
    field = value;
    Changed();
}

void Navigation::ChangeScene(SceneName index, bool shouldClosed) {
    view_.inputEnabled = false;
    session_.previousSceneIndex = view_.currentScene;
    const uint64_t generation = ++generation_;
    ++pendingLoads_;
    Changed();
    loader_.LoadScene(index, [this, index, shouldClosed, generation] {
        // Counted down before the generation test, so an overtaken load also leaves the count that
        // loading() reads. With requests 1 and 2 open, the callback of 1 stops at the test and
        // leaves view_ alone.
        --pendingLoads_;
        if (generation != generation_) return;  // a later change is under way
        view_.currentScene = static_cast<int32_t>(index);
        view_.inputEnabled = true;
        if (shouldClosed) view_.downloadingScreenVisible = false;
        Changed();
    });
}

void BackButton(SoundPrefs& sounds, ITaggedButtons& buttons, IConfirmationDialog& dialog) {
    sounds.ButtonClickSound();
    if (!buttons.PressTagged("BackButton")) dialog.OpenSurityPopup(4, "");
}

}  // namespace zr
