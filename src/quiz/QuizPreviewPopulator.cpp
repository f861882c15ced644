/*
 * Fills the quiz list view from the session's quiz list and turns taps into a fetch.
 * OnQuizPreviewGet needs the list in the session already: it builds the tabs switched off, then
 * turns on the first through OnValueChange, the same path a tap takes, which spawns the cards.
 * Tapping a card leads from its position to its quiz id and on to GetQuizData, whose callback asks
 * the home screen to switch scenes. view_ holds what is shown, and Changed tells the listener
 * after it was rewritten.
 */
#include "quiz/QuizPreviewPopulator.h"

#include <algorithm>
#include <cstdio>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "quiz/QuizOverview.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

// Works byte by byte on A to Z alone, whatever the locale, so the bytes of UTF-8 letters pass
// through untouched.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

QuizPreviewPopulator::QuizPreviewPopulator(QuizServices services) : s_(services) {}

// A fetch started by OpenQuiz may finish later; the cleared flag makes its callback return before
// it touches this object.
QuizPreviewPopulator::~QuizPreviewPopulator() {
    *alive_ = false;
}

void QuizPreviewPopulator::SetState(QuizSubjectTabView& tab, bool isActive) const {
    tab.isOn = isActive;
    tab.textColor = isActive ? kTextActiveColor : kTextInactiveColor;
    tab.imageColor =
        isActive ? HelperScript::GetSubjectColor(Lower(tab.subjectTitle)) : kImageInactiveColor;
    tab.interactable = !isActive;
}

void QuizPreviewPopulator::OnQuizPreviewGet() {
    view_ = QuizPreviewView{};
    view_.rendered = true;
    const auto& list = s_.session.quizPreviewData;
    for (const auto& rail : list.rails) {
        if (rail.title.empty() && rail.data.empty()) continue;  // an empty entry
        QuizSubjectTabView tab;
        tab.subjectTitle = rail.title;
        SetState(tab, false);
        view_.tabs.push_back(std::move(tab));
    }
    view_.quizEmpty = list.rails.empty();
    // The tabs were just made switched off; one already on would make OnValueChange return before
    // spawning its cards.
    if (!view_.tabs.empty()) OnValueChange(0, true);
    // The list came from the server, so the statements kept on the device
    // (a quiz finished offline among them) can go now.
    s_.api.SavePendingDataToServer();
    s_.analytics.TrackScreen(
        "kriv_quiz_preview_screen_load",
        s_.analytics.Common().Add("quiz_empty", view_.quizEmpty).Append(s_.analytics.User()));
    Changed();
}

void QuizPreviewPopulator::OnValueChange(int tab, bool isOn) {
    if (tab < 0 || tab >= static_cast<int>(view_.tabs.size())) return;
    auto& chosen = view_.tabs[static_cast<size_t>(tab)];
    if (!isOn || chosen.isOn) return;  // the active tab stays on
    for (auto& other : view_.tabs) {
        if (other.isOn) {
            SetState(other, false);
            CleanQuizButtons();
        }
    }
    SetState(chosen, true);
    // The title passed on is a reference into view_.tabs; it stays valid because spawning changes
    // view_.cards alone.
    SpawnQuizButtons(chosen.subjectTitle);
    Changed();
}

void QuizPreviewPopulator::CleanQuizButtons() {
    view_.cards.clear();
}

void QuizPreviewPopulator::SpawnQuizButtons(const std::string& railName) {
    CleanQuizButtons();
    const auto& rails = s_.session.quizPreviewData.rails;
    const auto rail = std::find_if(rails.begin(), rails.end(),
                                   [&](const auto& r) { return r.title == railName; });
    // The first rail with the title supplies the cards; an unknown title leaves the list empty,
    // and the event is still sent.
    if (rail != rails.end()) {
        for (const auto& quiz : rail->data) {
            const QuizButton b = QuizButton::ForQuiz(quiz, s_.session.currentUserData);
            QuizCardView card;
            card.subjectTitle = b.subjectTitle;
            card.questionNumber = b.questionNumber;
            card.durationField = b.durationField;
            card.accuracyField = b.accuracyField;
            card.progressBar = b.progressBar;
            card.accuracyHolder = b.accuracyHolder;
            card.attemptNowImage = !b.accuracyHolder;
            card.quizId = quiz._id;
            card.subject = quiz.subject;
            view_.cards.push_back(std::move(card));
        }
    }
    Track("kriv_quiz_preview_screen_subject_select",
          JsonObject().Add("subject_subject_cta", railName));
}

void QuizPreviewPopulator::OpenQuiz(int card) {
    if (card < 0 || card >= static_cast<int>(view_.cards.size())) return;
    const auto& c = view_.cards[static_cast<size_t>(card)];
    // The strings are copied because the callee takes references, and those into view_.cards would
    // dangle if the cards were rebuilt during the call.
    OpenQuiz(std::string(c.quizId), std::string(c.subject));
}

void QuizPreviewPopulator::OpenQuiz(const std::string& assessmentID,
                                    const std::string& subjectName) {
    std::weak_ptr<bool> alive = alive_;
    s_.api.GetQuizData(assessmentID, [this, alive] {
        const auto still = alive.lock();
        if (!still || !*still) return;
        if (home.SwitchToQuizScene) home.SwitchToQuizScene();
    });
    // The key is the student's mobile, a space and the quiz id; with nothing stored the event says
    // "false" and score "0".
    const float earlier =
        s_.prefs.GetFloat(s_.session.currentUserData.user_mobile + " " + assessmentID, 0.0f);
    Track("kriv_quiz_preview_screen_quiz_click",
          JsonObject()
              .Add("quiz_subject", subjectName)
              .Add("quiz_id", assessmentID)
              .Add("already_attempted", earlier > 0 ? "true" : "false")
              .Add("score", FloatText(earlier)));
}

void QuizPreviewPopulator::BackToSubjectScreen() {
    Track("kriv_quiz_preview_screen_back", JsonObject().Add("quiz_empty", view_.quizEmpty));
    if (home.ShowSubjectPanel) home.ShowSubjectPanel();
}

void QuizPreviewPopulator::Track(const std::string& name, const JsonObject& extra) {
    s_.analytics.TrackEvent(name, s_.analytics.Common().Append(extra).Append(s_.analytics.User()));
}

void QuizPreviewPopulator::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
