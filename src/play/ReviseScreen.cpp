/*
 * Builds the list of mistaken concepts from the stored island statements of the current chapter's
 * topics, and keeps one view struct whose changes are announced to a listener. A rebuild fills the
 * list and the session's two counters first; the treasure button, the back button and the learnt
 * figure are then derived from those counters. A tap on a concept puts its topic into the session
 * before the button is handed to the registered callback. Scrolling runs as a request, a scheduled
 * settle and a snap, with a flag that blocks a second step until the first has settled.
 */
#include "play/ReviseScreen.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "data/records/MainSavedData.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

ReviseScreenUI::ReviseScreenUI(ReviseServices services) : s_(services) {}

// The pending scroll callback captures this object, so clearing the shared flag makes it return
// early even if it still runs after the cancel.
ReviseScreenUI::~ReviseScreenUI() {
    *alive_ = false;
    s_.scheduler.Cancel(scrolling_);
}

void ReviseScreenUI::Changed() {
    if (listener_) listener_();
}

std::string ReviseScreenUI::ReviseKey() const {
    return APIHandler::ReviseMarkerKey(s_.session.currentUserData.user_mobile,
                                       s_.session.currentChapterSlug);
}

// Rereads every topic's statement, so a retest stored in the meantime shows up on the next call.
// The session counters restart at zero because the loop only adds to them.
void ReviseScreenUI::DisplayReviseConceptsScreen() {
    auto& session = s_.session;
    view_.concepts.clear();
    session.conceptYetToBeRevised = 0;
    session.clearedConceptToBeRevised = 0;
    int k = 0;
    for (const auto& topic : session.currentChapterData.topic) {
        const std::string key = APIHandler::IslandStatementKey(
            session.currentUserData.user_mobile, session.currentChapterSlug, topic.slug);
        // A topic without a readable statement has nothing to list; its text
        // is only read here, never replaced.
        const auto stored = s_.prefs.GetString(key);
        if (!stored) continue;
        auto statement = FromJson<MainSavedData::Root>(*stored);
        if (!statement) {
            Log::Error("Island statement of " + topic.slug + " unreadable: " + statement.error());
            continue;
        }
        const auto& lo = statement->learn_object;
        const auto& user = statement->result.user_response;
        const auto mistakes = HelperScript::CalculateAllConceptMistakeLst(
            lo.correct_response, user, lo.mappedChildObjectIds, topic);
        const auto questionOf = HelperScript::CalculateConceptLstWithQuestionIDs(
            lo.correct_response, user, lo.mappedChildObjectIds, topic);
        const auto& corrected = statement->result.corrected_mistake;
        for (const auto& conceptId : mistakes) {
            ++session.conceptYetToBeRevised;
            // The number runs on across topics: two mistakes in the first topic and one in the
            // second give Concept1, Concept2 and Concept3.
            ++k;
            ReviseConceptButton b;
            b.label = "Concept" + std::to_string(k);
            b.topicId = topic.topic_id;
            b.conceptId = conceptId;
            if (auto it = questionOf.find(conceptId); it != questionOf.end())
                b.questionId = it->second;
            // Finds the content's answer for the question chosen above. The answer stays empty
            // when neither the concept nor the question matches.
            for (const auto& c : topic.concept_) {
                if (c.concept_id != conceptId) continue;
                for (const auto& q : c.question) {
                    if (q.questionId == b.questionId) {
                        b.answer = q.answer;
                        break;
                    }
                }
                break;
            }
            b.corrected = std::find(corrected.begin(), corrected.end(), conceptId) !=
                          corrected.end();
            // A corrected concept stays in the list and counts as cleared, but it can no longer be
            // tapped.
            b.interactable = !b.corrected;
            b.mark = b.corrected ? "tick" : "chevron";
            b.color = b.corrected ? "green" : "yellow";
            if (b.corrected) ++session.clearedConceptToBeRevised;
            view_.concepts.push_back(std::move(b));
        }
    }
    view_.anchoredLeft = session.conceptYetToBeRevised > 3;
    // A scroll step still in flight would settle on the old list's target, so it is cancelled and
    // the flag is dropped with it. The raised serial makes the view go to the start even when the
    // requested position was already 0.
    position_ = 0;
    view_.isReviseScrolling = false;
    s_.scheduler.Cancel(scrolling_);
    scrolling_ = kNoTask;
    view_.scroll.position = 0;
    view_.scroll.seconds = 0;
    ++view_.scroll.serial;
    HandleConceptPercentValue(session.conceptYetToBeRevised, session.clearedConceptToBeRevised);
    Changed();
}

// A chapter without mistakes counts as done, and testing that first keeps 0/0 out of the division.
// With yet 5 and cleared 3 the share is about 60 percent, so the text names 2 concepts and only
// the back button works; with 5 of 5 it is exactly 100 and only the treasure button works.
void ReviseScreenUI::HandleConceptPercentValue(int yet, int cleared) {
    const bool done =
        yet == 0 || static_cast<float>(cleared) / static_cast<float>(yet) * 100.0f == 100.0f;
    view_.treasureReviseButtonInteractable = done;
    view_.completeIndicatorImage = done ? "correct" : "warning";
    view_.treasureReviseDetailText =
        done ? kAllRevised
             : "There are " + std::to_string(yet - cleared) +
                   " concept(s) where you have made mistakes while playing the islands. Please "
                   "revise them again.";
    view_.backButtonInteractable = !done;
    HandleConceptSuccessfullyLearnedAndYetToBeRevised();
}

// Each topic counts as four concepts. With 3 topics, 5 mistakes and 2 of them corrected, 2 + 12 -
// 5 gives 9, shown as "9/12".
void ReviseScreenUI::HandleConceptSuccessfullyLearnedAndYetToBeRevised() {
    const auto& session = s_.session;
    const int total = 4 * static_cast<int>(session.currentChapterData.topic.size());
    const int learnt =
        session.clearedConceptToBeRevised + total - session.conceptYetToBeRevised;
    view_.conceptsSuccessfullyLearntValue = std::to_string(learnt) + "/" + std::to_string(total);
}

void ReviseScreenUI::ConceptButtonClickHandler(int index) {
    if (index < 0 || static_cast<size_t>(index) >= view_.concepts.size()) return;
    // A copy, because a rebuild started from the callback clears the list and would leave a
    // reference dangling.
    const ReviseConceptButton b = view_.concepts[static_cast<size_t>(index)];
    if (!b.interactable) return;
    s_.sounds.ButtonClickSound();
    auto& session = s_.session;
    session.currentTopicID = b.topicId;
    const auto& topics = session.currentChapterData.topic;
    const auto topic = std::find_if(topics.begin(), topics.end(),
                                    [&](const auto& t) { return t.topic_id == b.topicId; });
    if (topic != topics.end()) {
        session.currentTopicName = topic->topic_name;
        session.currentTopicSlug = topic->slug;
        session.currentTopicData = *topic;
    }
    auto& a = s_.analytics;
    a.TrackEvent("kriv_revise_island_mistake", a.ChapterProperties()
                                                   .Append(a.IslandProperties())
                                                   .Add("slide_id", b.conceptId)
                                                   .Add("question_id", b.questionId)
                                                   .Append(a.User()));
    if (openMistake_) openMistake_(b);
}

void ReviseScreenUI::TreasureButtonClickOnReviseScreen() {
    if (!view_.treasureReviseButtonInteractable) return;
    s_.prefs.SetString(ReviseKey(), "Revised");
    auto& a = s_.analytics;
    a.TrackEvent("kriv_revise_take_me_to_the_treasure_cta",
                 a.ChapterProperties().Append(a.User()));
    s_.navigator.ChangeScene(SceneName::IslandScreen, false);
}

void ReviseScreenUI::BackButtonClick() {
    if (!view_.backButtonInteractable) return;
    s_.navigator.ChangeScene(SceneName::IslandScreen, false);
}

// Pulls a position within 0.01 of either end onto the end itself: 0.995 becomes 1, while 0.5 stays
// as it is.
double ReviseScreenUI::Snap(double position) {
    if (position < 0.01) return 0;
    if (position > 0.99) return 1;
    return position;
}

void ReviseScreenUI::ReviseScrollPrevOrNext(bool isPrev) {
    const int n = static_cast<int>(view_.concepts.size());
    if (n <= 3 || view_.isReviseScrolling) return;
    // Three concepts fit at once, so n of them leave n - 3 steps: 7 concepts move by 0.25 a step.
    // The check above also keeps the divisor from reaching zero.
    const double step = 1.0 / (n - 3);
    const double target = std::clamp(position_ + (isPrev ? -step : step), 0.0, 1.0);
    view_.isReviseScrolling = true;
    view_.scroll.position = target;
    view_.scroll.seconds = kScrollSeconds;
    ++view_.scroll.serial;
    Changed();
    // Settles the step once its animation time is over. Until then the flag turns further steps
    // away, and afterwards a request with zero seconds fixes the snapped position.
    scrolling_ = s_.scheduler.After(kScrollSeconds, [this, target,
                                                     alive = std::weak_ptr<bool>(alive_)] {
        const auto token = alive.lock();
        if (!token || !*token) return;
        scrolling_ = kNoTask;
        view_.isReviseScrolling = false;
        position_ = Snap(target);
        view_.scroll.position = position_;
        view_.scroll.seconds = 0;
        ++view_.scroll.serial;
        Changed();
    });
}

void ReviseScreenUI::ReviseScrollValueChange(double position) {
    position_ = std::clamp(position, 0.0, 1.0);
    // During an animated step the position is only recorded; snapping then would replace the
    // running request with an immediate one.
    if (view_.concepts.size() < 4 || view_.isReviseScrolling) return;
    const double snapped = Snap(position_);
    // Returning when nothing was snapped ends the loop in which the view reports the position it
    // was just told to take.
    if (snapped == position_) return;
    position_ = snapped;
    view_.scroll.position = snapped;
    view_.scroll.seconds = 0;
    ++view_.scroll.serial;
    Changed();
}

}  // namespace zr
