/*
 * Shows one answered question with its solution and offers three ways out: relearn, retest or
 * close. Loading keeps the ids for later events, resets the state of the previous opening and
 * starts both pages from the question's JSON. An accepted choice reports its event and goes
 * through SlideOut, whose delayed task hides the pop-up and, if canChangeScene was set, changes
 * the scene. closing_ blocks further choices while that task is pending.
 */
#include "reports/MistakePopup.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/QuestionPages.h"
#include "core/SegmentAnalytics.h"
#include "platform/Log.h"

namespace zr {

MistakePopUpHandler::MistakePopUpHandler(MistakePopupServices services) : s_(services) {}

MistakePopUpHandler::~MistakePopUpHandler() {
    *alive_ = false;
    // Drops a pending slide; the cleared token also stops the task from touching a destroyed
    // handler should it still run.
    s_.scheduler.Cancel(slide_);
}

void MistakePopUpHandler::Changed() {
    if (listener_) listener_();
}

void MistakePopUpHandler::LoadDataForMistakePopUp(const std::string& questionID,
                                                 const std::string& conceptId,
                                                 const std::string& topicId,
                                                 const std::string& userAnswer,
                                                 bool isItFromRevise) {
    dup_question_id = questionID;
    dup_concept_id = conceptId;
    dup_topic_id = topicId;
    _isItFromRevise = isItFromRevise;
    OpenMistakePopup(questionID, conceptId, topicId, userAnswer);
}

void MistakePopUpHandler::OpenMistakePopup(const std::string& questionID,
                                          const std::string& conceptId,
                                          const std::string& topicId,
                                          const std::string& userAnswer) {
    // A slide-out still pending from the previous opening would hide this one and might change the
    // scene.
    s_.scheduler.Cancel(slide_);
    slide_ = kNoTask;
    closing_ = false;
    // The pop-up lives for the whole run: each opening offers its choice anew.
    canChangeScene = false;
    view_.visible = true;
    view_.panelShown = true;
    view_.slideSeconds = kSlideSeconds;
    // Only "T" reads as True; any other answer, an empty one included, shows False.
    view_.userAnswerForMistakePopup = userAnswer == "T" ? "True" : "False";

    const ContentHandler::Question* question = nullptr;
    for (const auto& topic : s_.session.currentChapterData.topic) {
        if (topic.topic_id != topicId) continue;
        for (const auto& c : topic.concept_) {
            if (c.concept_id != conceptId) continue;
            // The search goes on after a match, so with duplicate ids the last one wins. The
            // pointer refers into the session's data and is not kept after this method returns.
            for (const auto& q : c.question) {
                if (q.questionId == questionID) question = &q;
            }
        }
    }
    if (!question) Log::Error("Mistake " + questionID + " of concept " + conceptId + " not found");
    // Set before the pages start; a question that was not found leaves it empty, and the pages
    // start all the same.
    s_.pages.commonDataForQuestionSolution = question ? ToJson(*question) : std::string();
    s_.pages.StartQuestionPage(false);
    s_.pages.StartSolutionPage();
    Changed();
}

void MistakePopUpHandler::Track(const std::string& name) {
    auto& a = s_.analytics;
    a.TrackEvent(name, a.ChapterProperties()
                           .Append(a.IslandProperties())
                           .Add("slide_id", dup_concept_id)
                           .Add("question_id", dup_question_id)
                           .Append(a.User()));
}

void MistakePopUpHandler::RelearnConcept() {
    Leave(true);
}
void MistakePopUpHandler::RetestConcept() {
    Leave(false);
}

void MistakePopUpHandler::Leave(bool relearn) {
    // One choice per opening: a second tap leaves no second time.
    if (!view_.visible || closing_ || canChangeScene) return;
    if (relearn) {
        Track(_isItFromRevise ? "kriv_revise_island_mistake_relearn_cta"
                              : "kriv_island_progress_report_relearn_this_concept_cta");
    } else {
        Track(_isItFromRevise ? "kriv_revise_island_mistake_retest_cta"
                              : "kriv_island_progress_report_retest_this_concept_cta");
    }
    s_.session.screenNameForGameScreen = relearn ? Screens::RelearnScreen : Screens::RetestScreen;
    // Replaces whatever was handed over before; the topic comes first, the concept second.
    s_.storeValue = {dup_topic_id, dup_concept_id};
    // Set before SlideOut, because the delayed task reads it to tell a choice from a plain close.
    canChangeScene = true;
    SlideOut();
}

void MistakePopUpHandler::CloseMistakePopup() {
    if (!view_.visible || closing_) return;
    Track(_isItFromRevise ? "kriv_revise_island_mistake_cross"
                          : "kriv_island_progress_report_close_mistake_cta");
    SlideOut();
}

void MistakePopUpHandler::SlideOut() {
    closing_ = true;
    view_.panelShown = false;
    view_.slideSeconds = kSlideSeconds;
    Changed();
    slide_ = s_.scheduler.After(kSlideSeconds, [this, alive = std::weak_ptr<bool>(alive_)] {
        const auto token = alive.lock();
        if (!token || !*token) return;
        slide_ = kNoTask;
        closing_ = false;
        view_.visible = false;
        Changed();
        if (canChangeScene) s_.navigator.ChangeScene(SceneName::GameScene, false);
    });
}

}  // namespace zr
