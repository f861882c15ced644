/*
 * Shows a concept's slide again in one of two modes, which differ in the buttons they turn on.
 * InRound and LearnConceptButtonClicked each reset the view, keep a callback and set
 * conceptNumber, then ReplayBtnClickForLearnScreen draws the slide. The closing methods check
 * those button flags, so a call belonging to the other mode does nothing.
 */
#include "play/RelearnScreen.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SceneName.h"
#include "core/UiServices.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace zr {

RelearnScreenUI::RelearnScreenUI(GameManagerForGame& session, IAudio& audio,
                                 INavigator& navigator, std::string contentAssetsBase)
    : session_(session), audio_(audio), navigator_(navigator), page_(std::move(contentAssetsBase)) {}

void RelearnScreenUI::Changed() {
    if (listener_) listener_();
}

// The new view also clears a notice left by an earlier list-mode failure.
void RelearnScreenUI::InRound(int concept_, std::function<void()> back) {
    conceptNumber = concept_;
    back_ = std::move(back);
    view_ = RelearnView();
    view_.retestButtonForRelearnScreen = false;
    view_.doneButtonForRelearnScreen = true;
    view_.relearnBackButton = false;
    view_.relearnBackArrowButton = true;
    audio_.PauseAllMusic();
    ReplayBtnClickForLearnScreen();
}

bool RelearnScreenUI::LearnConceptButtonClicked(const std::vector<std::string>& storeValue,
                                                std::function<void()> retest) {
    retest_ = std::move(retest);
    view_ = RelearnView();
    view_.retestButtonForRelearnScreen = true;
    view_.doneButtonForRelearnScreen = false;
    view_.relearnBackButton = true;
    view_.relearnBackArrowButton = false;
    // Missing entries become empty strings, so a short list goes through the lookup instead of
    // reading past its end.
    const std::string topicId = storeValue.size() > 0 ? storeValue[0] : "";
    const std::string conceptId = storeValue.size() > 1 ? storeValue[1] : "";
    const auto& concepts = session_.currentTopicData.concept_;
    const auto it = std::find_if(concepts.begin(), concepts.end(),
                                 [&](const auto& c) { return c.concept_id == conceptId; });
    // The screen still opens to show the notice, but without the retest button, which also makes
    // OpenRetestScreen refuse. The session's topic is left untouched.
    if (it == concepts.end()) {
        Log::Error("Relearn of concept " + conceptId + ": not in topic " + topicId);
        view_.relearnScreen = true;
        view_.retestButtonForRelearnScreen = false;
        view_.notice = kNotFoundNotice;
        Changed();
        return false;
    }
    conceptNumber = static_cast<int>(it - concepts.begin());
    session_.currentTopicID = topicId;
    // If no entry matches, the previous topic name stays.
    for (const auto& entry : session_.topicIDAndNames) {
        if (entry.topicID == topicId) session_.currentTopicName = entry.topicName;
    }
    ReplayBtnClickForLearnScreen();
    return true;
}

void RelearnScreenUI::ReplayBtnClickForLearnScreen() {
    const auto& concepts = session_.currentTopicData.concept_;
    // conceptNumber is public and InRound takes it unchecked, so the range is tested here; out of
    // range, nothing is drawn and no listener is told.
    if (conceptNumber < 0 || static_cast<size_t>(conceptNumber) >= concepts.size()) return;
    const auto& c = concepts[static_cast<size_t>(conceptNumber)];
    view_.relearnScreen = true;
    view_.conceptName = HelperScript::CreateGenericText(c.name);
    page_.ShowConcept(c, session_.currentUserData.lang_pref);
    Changed();
}

void RelearnScreenUI::BackButtonForRelearnGameScreen() {
    if (!view_.relearnScreen || !view_.doneButtonForRelearnScreen) return;
    page_.PauseMedia();
    // Hidden before the callback runs, so a second tap stops at the check above and back_ isn't
    // called twice.
    view_.relearnScreen = false;
    Changed();
    if (back_) back_();
}

void RelearnScreenUI::BackButtonForListMode() {
    page_.PauseMedia();
    const auto target = SceneNameFromIndex(session_.previousSceneIndex);
    // A previous scene index that names no scene falls back to the island screen.
    navigator_.ChangeScene(target.value_or(SceneName::IslandScreen), false);
}

// Needs list mode and an open screen. As in the in-round close, media is paused and the view
// updated before control passes to the callback.
void RelearnScreenUI::OpenRetestScreen() {
    if (!view_.relearnScreen || !view_.retestButtonForRelearnScreen) return;
    page_.PauseMedia();
    view_.relearnScreen = false;
    Changed();
    if (retest_) retest_();
}

}  // namespace zr
