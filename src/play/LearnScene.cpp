/*
 * Steps through the concepts of the selected topic and reports what the student does with them.
 * Open must run first: it fixes slideCount, resets the session's currentSlideNumber and connects
 * the page's swipes. Buttons and swipes both go through Move, which changes that number and calls
 * PlayAudioVideoClip to rebuild the dots, the page and the button visibility from it. The slide
 * position lives in the shared session, while view_ holds what is drawn and Changed tells the
 * listener about it.
 */
#include "play/LearnScene.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "platform/Log.h"

namespace zr {

LearnScreenUI::LearnScreenUI(LearnServices services, std::string contentAssetsBase)
    : s_(services),
      page_(std::move(contentAssetsBase)),
      bookmarks_(services.prefs, services.session, services.messages) {}

LearnScreenUI::~LearnScreenUI() {
    // The swipe callback captures this, so it is dropped before the members it would use are
    // destroyed.
    page_.MySwipe = nullptr;
}

const ContentHandler::Concept* LearnScreenUI::SlideConcept(int slide) const {
    const auto& concepts = s_.session.currentTopicData.concept_;
    // slideCount never exceeds the number of concepts found by Open, so this check also bounds the
    // vector index. The pointer refers into the session's topic data and must not be kept after
    // that data is replaced.
    if (slide < 0 || slide >= view_.slideCount) return nullptr;
    return &concepts[static_cast<size_t>(slide)];
}

const ContentHandler::Concept* LearnScreenUI::BookmarkConcept(int slide) const {
    const auto& topics = s_.session.currentChapterData.topic;
    const int level = s_.session.currentLevelNumber;
    // Levels are 1-based, so level 2 reads topics[1]. If the level or the slide is out of range
    // there, the concept comes from the topic on screen instead.
    if (level >= 1 && level <= static_cast<int>(topics.size())) {
        const auto& concepts = topics[static_cast<size_t>(level - 1)].concept_;
        if (slide >= 0 && slide < static_cast<int>(concepts.size()))
            return &concepts[static_cast<size_t>(slide)];
    }
    return SlideConcept(slide);
}

void LearnScreenUI::Open() {
    auto& session = s_.session;
    session.currentSlideNumber = 0;
    const int available = static_cast<int>(session.currentTopicData.concept_.size());
    // At most four slides are shown. A topic with 6 concepts shows the first 4; one with 3 shows
    // all 3 and logs an error, but still opens.
    view_.slideCount = std::min(kSlides, available);
    if (available < kSlides) {
        Log::Error("Topic " + session.currentTopicData.topic_id + " has " +
                   std::to_string(available) + " concepts instead of 4");
    }
    view_.islandName = HelperScript::CreateGenericText(session.currentTopicName.empty()
                                                           ? session.currentTopicData.topic_name
                                                           : session.currentTopicName);
    view_.slideDots.assign(static_cast<size_t>(view_.slideCount), {});
    // Set without reporting a change.
    const auto* first = BookmarkConcept(0);
    view_.bookmarked = first && bookmarks_.IsBookmarked(*first);
    view_.bookmarkEnabled = first != nullptr;
    view_.learnScreen = true;
    if (view_.slideCount == 0) {
        view_.message = kNoSlides;
        view_.backwardVisible = view_.forwardVisible = view_.playVisible = false;
        Changed();
    } else {
        view_.message.clear();
        PlayAudioVideoClip();
    }
    // Connected last, so a swipe finds the slide count and the first slide already set up.
    page_.MySwipe = [this](int decider) { SwipeHandler(decider); };
}

// Redraws everything that depends on the current slide, so callers only set currentSlideNumber
// first. Replay calls it with the number unchanged.
void LearnScreenUI::PlayAudioVideoClip() {
    const int slide = s_.session.currentSlideNumber;
    for (size_t i = 0; i < view_.slideDots.size(); ++i) {
        const bool current = static_cast<int>(i) == slide;
        view_.slideDots[i] = current ? LearnSlideDot{kCurrentDot, 60, 60, true}
                                     : LearnSlideDot{kOtherDot, 30, 30, false};
    }
    view_.currentSlide = slide;
    if (const auto* concept_ = SlideConcept(slide)) {
        view_.conceptName = HelperScript::CreateGenericText(concept_->name);
        page_.ShowConcept(*concept_, s_.session.currentUserData.lang_pref);
        // Replaying a slide may leave every other field equal, and this counter is what makes the
        // view differ.
        ++view_.pageLoads;
    }
    const int last = view_.slideCount - 1;
    // With 4 slides, slide 0 has only forward, slides 1 and 2 have both arrows, and slide 3 has
    // backward and play. A single slide is first and last at once, so it shows play alone.
    view_.backwardVisible = slide > 0;
    view_.forwardVisible = slide < last;
    view_.playVisible = slide == last;
    Changed();
}

// Moves one slide forward when decider is 1 and one back for other values. A step off either end
// returns false with nothing changed or tracked: from slide 3 of 4, next would be 4, which is
// refused. The event is sent after the move, so it carries the id of the slide arrived at.
bool LearnScreenUI::Move(int decider, const char* nextEvent, const char* previousEvent) {
    const int next = s_.session.currentSlideNumber + (decider == 1 ? 1 : -1);
    if (next < 0 || next >= view_.slideCount) return false;
    s_.session.currentSlideNumber = next;
    PlayAudioVideoClip();
    const auto* concept_ = SlideConcept(next);
    Track(decider == 1 ? nextEvent : previousEvent, concept_ ? concept_->concept_id : "");
    return true;
}

void LearnScreenUI::ForwardBackwardBtnClick(int decider) {
    Move(decider, "kriv_concept_page_next_icon_click", "kriv_concept_page_previous_icon_click");
}

void LearnScreenUI::SwipeHandler(int decider) {
    // The page names the way the finger went: LEFT_SWIPE moves on.
    Move(decider, "kriv_concept_page_right_swipe", "kriv_concept_page_left_swipe");
}

void LearnScreenUI::ReplayForLearnScreen() {
    const auto* concept_ = SlideConcept(s_.session.currentSlideNumber);
    Track("kriv_concept_page_replay_icon_cta", concept_ ? concept_->concept_id : "");
    // With no slides the click is still tracked, with an empty slide id, but a redraw would find
    // no concept to load.
    if (view_.slideCount > 0) PlayAudioVideoClip();
}

void LearnScreenUI::BookmarkToggled(bool on) {
    const auto* concept_ = BookmarkConcept(s_.session.currentSlideNumber);
    if (!concept_) return;
    view_.bookmarked = on;
    if (on) {
        Track("kriv_concept_page_bookmark_icon_cta", concept_->concept_id);
        bookmarks_.Add(*concept_);
    } else {
        bookmarks_.Remove(*concept_);
    }
    Changed();
}

void LearnScreenUI::PlayGameButtonClicked() {
    // playVisible is true only on the last slide, so the round can't start earlier, nor on an
    // island without slides.
    if (!view_.playVisible) return;
    // The treasure opens the same GameScene with a different value here, so this must be set
    // before the scene changes.
    s_.session.screenNameForGameScreen = Screens::GameScreen;
    const auto* concept_ = SlideConcept(s_.session.currentSlideNumber);
    Track("kriv_concept_page_play_button_cta", concept_ ? concept_->concept_id : "");
    s_.navigator.ChangeScene(SceneName::GameScene, false);
}

void LearnScreenUI::BackButtonClicked() {
    const auto* concept_ = SlideConcept(s_.session.currentSlideNumber);
    Track("kriv_concept_page_cross_icon_cta", concept_ ? concept_->concept_id : "");
    // Back to where the slides were opened from. Coming back from the round
    // (its back control returns here) must not lead into it again.
    auto target = SceneNameFromIndex(s_.session.previousSceneIndex);
    // An unknown index has no scene to return to, and going back to LearnScene would just reopen
    // these slides. Both cases lead to the island map.
    if (!target || *target == SceneName::GameScene || *target == SceneName::LearnScene)
        target = SceneName::IslandScreen;
    s_.navigator.ChangeScene(*target, false);
}

void LearnScreenUI::Track(const std::string& name, const std::string& slideId) {
    auto& a = s_.analytics;
    a.TrackEvent(name, a.ChapterProperties()
                           .Append(a.IslandProperties())
                           .Add("slide_id", slideId)
                           .Append(a.User()));
}

void LearnScreenUI::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
