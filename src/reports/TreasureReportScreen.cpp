/*
 * Drives the treasure report from the stored statement to the view its listener draws. Open()
 * parses the statement, fills the score board and decides whether the review may start. The review
 * then works through one counter, from which DisplayTreasureReview() rebuilds the page and hands
 * the question to the shared question pages. Changes go into view_ first and are announced through
 * Changed() afterwards. Open() has to run first, since the other actions are gated by the flags
 * and the statement it sets.
 */
#include "reports/TreasureReportScreen.h"

#include "core/GameManagerForGame.h"
#include "core/QuestionPages.h"
#include "core/SegmentAnalytics.h"
#include "platform/Log.h"
#include "reports/TreasureReport.h"
#include "sync/APIHandler.h"

namespace zr {

// Members are initialised in declaration order, so s_ and view_ already exist when formula_ takes
// parts of them. The callbacks capture this, which is why the object must not be copied.
TreasureCompletionUI::TreasureCompletionUI(TreasureReportServices services)
    : s_(services),
      formula_(view_.formula, s_.scheduler, false,
               [this](const std::string& event, const std::string& infoOf) {
                   auto& a = s_.analytics;
                   a.TrackEvent(event,
                                a.ChapterProperties().Add("info_of", infoOf).Append(a.User()));
               },
               [this] { Changed(); }) {}

void TreasureCompletionUI::Changed() {
    if (listener_) listener_();
}

std::string TreasureCompletionUI::Key() const {
    return APIHandler::TreasureStatementKey(s_.session.currentUserData.user_mobile,
                                            s_.session.currentChapterSlug);
}

void TreasureCompletionUI::Open() {
    // The pop-up is left before view_ is replaced, because formula_ was constructed with
    // view_.formula.
    formula_.Leave();
    view_ = TreasureCompletionView();
    // The old statement is dropped as well, so a failed read cannot leave an earlier result behind
    // the notice.
    treasureData_.reset();
    const auto stored = s_.prefs.GetString(Key());
    if (stored) {
        auto read = FromJson<MainSavedData::Root>(*stored);
        if (read) {
            treasureData_ = std::move(read).value();
        } else {
            Log::Error("Treasure statement unreadable: " + read.error());
        }
    }
    // Reached both when nothing is stored and when the text does not parse; the log entry is
    // written in the second case alone. As shown and treasureReviewButton stay false, the formula
    // pop-up and the review remain closed.
    if (!treasureData_) {
        // The stored text stays as it is; the map offers the way on.
        view_.notice = kUnreadableNotice;
        Changed();
        return;
    }
    const auto& chapter = s_.session.currentChapterData;
    view_.treasureReviewButton = CheckForEnableTreasureReview(*treasureData_, chapter.treasure);
    // The chapter's topic count is passed as the number of islands, which sets the "out of" part
    // of the knowledge figure.
    const auto board = TreasureScoreBoard::OpenTreasureScoreBoard(
        *treasureData_, static_cast<int>(chapter.topic.size()));
    view_.lastTreasureScreen = board.lastTreasureScreen;
    view_.shown = true;
    Changed();
    s_.audio.PlayEffect(kCompletionSound);
    auto& a = s_.analytics;
    // The tracked figures are the formatted texts on show, percent signs included, not the raw
    // numbers.
    const TreasureScore& t = view_.lastTreasureScreen;
    a.TrackScreen("kriv_treasure_island_report_page", a.ChapterProperties()
                                                          .Add("total_score", t.totalScore)
                                                          .Add("accuracy", t.correctAccuracyText)
                                                          .Add("time_efficiency", t.timeAccuracyText)
                                                          .Add("knowledge_wealth",
                                                               t.knowledgeCurrencyText)
                                                          .Append(a.User()));
}

void TreasureCompletionUI::OpenTreasureReview() {
    // The statement test also protects DisplayTreasureReview(), which dereferences the optional
    // without checking it.
    if (!treasureData_ || !view_.treasureReviewButton) return;
    auto& a = s_.analytics;
    a.TrackEvent("kriv_treasure_island_review_answers_cta",
                 a.ChapterProperties().Append(a.User()));
    // The counter selects the page, so it is reset before the page is built. The screen flag
    // follows, and a single Changed() announces both.
    view_.review.currentTreasureReviewCounter = 0;
    DisplayTreasureReview();
    view_.treasureReviewScreen = true;
    Changed();
}

// Fills view_.review for the current counter and starts the question pages. It does not call
// Changed(), so the callers do that once their own changes are in place.
void TreasureCompletionUI::DisplayTreasureReview() {
    // Read again: what is shown is what is stored.
    if (const auto stored = s_.prefs.GetString(Key())) {
        // If the text is gone or no longer parses, the statement read earlier stays in use, so
        // treasureData_ keeps a value.
        if (auto read = FromJson<MainSavedData::Root>(*stored)) treasureData_ = std::move(read).value();
    }
    const int k = view_.review.currentTreasureReviewCounter;
    // The zr:: prefix is required, as the member function of the same name hides the free one.
    const auto page = zr::DisplayTreasureReview(*treasureData_,
                                                s_.session.currentChapterData.treasure, k);
    TreasureReviewView& r = view_.review;
    r.prevTreasureReview = page.prevTreasureReview;
    r.nextTreasureReview = page.nextTreasureReview;
    r.questionId = page.questionId;
    r.yourAnswerText = page.yourAnswerText;
    // The page's text carries colour tags, whereas the view wants plain text and a separate
    // colour. The verdict is therefore read from the wording: "Incorrect" occurs in the
    // wrong-answer text alone.
    const bool right = page.correctAnswerText.find("Incorrect") == std::string::npos;
    r.correctAnswerText = right ? "Your Answer was Correct!" : "Your Answer was Incorrect!";
    r.correctAnswerColor = right ? "#89C5A1" : "#D84A41";
    r.dots = kTreasureReviewPages;
    // The question's JSON is put in place before the pages are started. For a question missing
    // from the chapter it is an empty string, which replaces that of the previous page.
    s_.pages.commonDataForQuestionSolution = page.commonDataForQuestionSolution;
    s_.pages.StartQuestionPage(true);
    s_.pages.StartSolutionPage();
}

void TreasureCompletionUI::PrevOrNextTreasureReview(bool isPrev) {
    if (!view_.treasureReviewScreen) return;
    TreasureReviewView& r = view_.review;
    // These flags belong to the page on show and are the bounds check for the counter: previous is
    // off at 0 and next is off at 9, so it stays within 0 to 9.
    if (isPrev ? !r.prevTreasureReview : !r.nextTreasureReview) return;
    // The counter moves before the event is built, so question_id names the question being moved
    // to. A forward move is reported as "done".
    r.currentTreasureReviewCounter += isPrev ? -1 : 1;
    auto& a = s_.analytics;
    a.TrackEvent("kriv_treasure_island_review_answers_previous_done_cta",
                 a.ChapterProperties()
                     .Add("question_id", GetQuestionID())
                     .Add("clicked", isPrev ? "previous" : "done")
                     .Append(a.User()));
    DisplayTreasureReview();
    Changed();
}

void TreasureCompletionUI::OpenFormulaPopUp(int formulaDecider) {
    // The figures it explains are on the score board only.
    if (!view_.shown || view_.treasureReviewScreen) return;
    formula_.OpenFormulaPopUp(formulaDecider);
}

void TreasureCompletionUI::PressFormulaDone() {
    formula_.PressFormulaDone();
}

void TreasureCompletionUI::DeviceBack() {
    if (view_.formula.panelShown) {
        PressFormulaDone();
        return;
    }
    // The screen flag tells which back button is on show, and so whether the review's back event
    // is tracked.
    BackToIslandScreen(view_.treasureReviewScreen);
}

std::string TreasureCompletionUI::GetQuestionID() const {
    const auto& treasure = s_.session.currentChapterData.treasure;
    const int k = view_.review.currentTreasureReviewCounter;
    // The chapter may hold fewer questions than the review has pages; such a page gives an empty
    // id. Before a review is opened the counter is 0, which gives the first question.
    if (k < 0 || static_cast<size_t>(k) >= treasure.size()) return {};
    return treasure[static_cast<size_t>(k)].questionId;
}

void TreasureCompletionUI::BackToIslandScreen(bool isItFromReview) {
    // The pop-up is left before the scene changes, whichever screen the player leaves from.
    formula_.Leave();
    if (isItFromReview) {
        auto& a = s_.analytics;
        a.TrackEvent("kriv_treasure_island_review_answers_back_cta",
                     a.ChapterProperties().Append(a.User()).Add("question_id", GetQuestionID()));
    }
    s_.navigator.ChangeScene(SceneName::IslandScreen, false);
}

}  // namespace zr
