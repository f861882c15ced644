#pragma once

#include "core/SceneName.h"
#include "core/UiServices.h"

namespace zr {

// A back button: back to the screen shown before (`backToPreviousScreen`) or
// to a fixed one.
struct BackButtonClick {
    SceneName backToSceneName = SceneName::SubjectChapterScreen;
    bool backToPreviousScreen = false;

    // `previousSceneIndex` is the session's; a number outside SceneName
    // falls back to `backToSceneName`.
    SceneName Target(int previousSceneIndex) const {
        if (!backToPreviousScreen) return backToSceneName;
        return SceneNameFromIndex(previousSceneIndex).value_or(backToSceneName);
    }
    void Press(INavigator& navigator, int previousSceneIndex) const {
        navigator.ChangeScene(Target(previousSceneIndex), false);
    }
};

}  // namespace zr
