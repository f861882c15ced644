#pragma once

// The quiz scene: the overview, play on the packaged quiz page, the report
// and the review, one panel at a time. Play writes the student's answers,
// their verdicts and times into the session's quiz; the report records the
// result once per finished attempt.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "data/records/QuizData.h"
#include "platform/WebView.h"
#include "quiz/QuizOverview.h"
#include "quiz/QuizServices.h"
#include "quiz/QuizSummary.h"

namespace zr {

// Why a question cannot be played, or empty when it can.
std::string QuizQuestionProblem(const QuizData::Question& question);

// The question as the quiz pages receive it: every field but the raw answer.
std::string QuestionForPage(const QuizData::Question& question);

// The answer the quiz page sends for a submitted question.
struct WebviewResponse {
    std::string value;  // "TRUE" or "FALSE"
    std::vector<std::string> response;
    bool operator==(const WebviewResponse&) const = default;
    ZR_FIELDS(WebviewResponse, ZR_F(value), ZR_F(response))
};

struct QuizScenePanels {
    bool overview = false;
    bool play = false;
    bool summary = false;
    bool review = false;
    bool operator==(const QuizScenePanels&) const = default;
    ZR_FIELDS(QuizScenePanels, ZR_F(overview), ZR_F(play), ZR_F(summary), ZR_F(review))
};

struct BloomChipView {
    std::string text;
    std::string color;
    bool operator==(const BloomChipView&) const = default;
    ZR_FIELDS(BloomChipView, ZR_F(text), ZR_F(color))
};

struct OutcomeCardView {
    std::string outcomeDescription;
    bool large = false;
    std::vector<BloomChipView> row1;
    std::vector<BloomChipView> row2;
    bool operator==(const OutcomeCardView&) const = default;
    ZR_FIELDS(OutcomeCardView, ZR_F(outcomeDescription), ZR_F(large), ZR_F(row1), ZR_F(row2))
};

struct QuizOverviewView {
    std::string subjectNameField;
    std::string quizNameField;
    std::string questionNumberField;
    std::string durationField;
    std::string marksField;
    std::vector<OutcomeCardView> outcomes;
    bool canStart = false;  // the quiz has a question to play
    bool operator==(const QuizOverviewView&) const = default;
    ZR_FIELDS(QuizOverviewView, ZR_F(subjectNameField), ZR_F(quizNameField),
              ZR_F(questionNumberField), ZR_F(durationField), ZR_F(marksField), ZR_F(outcomes),
              ZR_F(canStart))
};

struct QuizPlayView {
    std::string questionCounter;
    std::string markPattern;
    std::string scoreField;
    std::string questionType;
    std::string timerText;
    float timerFill = 0;
    float progressFill = 0;
    double progressSeconds = 0;  // how long the bar takes to reach progressFill
    // The play and pause panels slide to these x positions over slideSeconds.
    float playX = 0;
    float pauseX = -800;
    bool playVisible = true;
    bool pauseVisible = false;
    double slideSeconds = 0;
    bool answered = false;  // between a submission or timeout and the next question
    bool timedOut = false;
    bool operator==(const QuizPlayView&) const = default;
    ZR_FIELDS(QuizPlayView, ZR_F(questionCounter), ZR_F(markPattern), ZR_F(scoreField),
              ZR_F(questionType), ZR_F(timerText), ZR_F(timerFill), ZR_F(progressFill),
              ZR_F(progressSeconds), ZR_F(playX), ZR_F(pauseX), ZR_F(playVisible),
              ZR_F(pauseVisible), ZR_F(slideSeconds), ZR_F(answered), ZR_F(timedOut))
};

struct QuizSummaryView {
    std::string marksField, wrongAnswersField, correctAnswersField, timeAnswersField, accuracyField,
        gradeField;
    std::string createField, evaluateField, analysisField, applyField, understandField, recallField;
    std::vector<std::string> strongSkillsSpawn;
    std::vector<std::string> weakSkillsSpawn;
    bool operator==(const QuizSummaryView&) const = default;
    ZR_FIELDS(QuizSummaryView, ZR_F(marksField), ZR_F(wrongAnswersField), ZR_F(correctAnswersField),
              ZR_F(timeAnswersField), ZR_F(accuracyField), ZR_F(gradeField), ZR_F(createField),
              ZR_F(evaluateField), ZR_F(analysisField), ZR_F(applyField), ZR_F(understandField),
              ZR_F(recallField), ZR_F(strongSkillsSpawn), ZR_F(weakSkillsSpawn))
};

struct QuizReviewView {
    std::string
        resultTextField;  // rich text: "<color=#93FF8F>CORRECT" or "<color=#FF918F>incorrect"
    bool correct = false;
    std::string counter;  // "Question 2 of 8"
    bool nextButton = false;
    bool prevButton = false;
    int32_t index = 0;
    bool operator==(const QuizReviewView&) const = default;
    ZR_FIELDS(QuizReviewView, ZR_F(resultTextField), ZR_F(correct), ZR_F(counter), ZR_F(nextButton),
              ZR_F(prevButton), ZR_F(index))
};

struct QuizSceneView {
    QuizScenePanels panels;
    QuizOverviewView overview;
    QuizPlayView play;
    QuizSummaryView summary;
    QuizReviewView review;
    bool operator==(const QuizSceneView&) const = default;
    ZR_FIELDS(QuizSceneView, ZR_F(panels), ZR_F(overview), ZR_F(play), ZR_F(summary), ZR_F(review))
};

class QuizScreenManager {
  public:
    static constexpr const char* kPlayUrl = "streaming-assets://latex_ques/index.html";
    static constexpr const char* kReviewUrl = "streaming-assets://latex_ques/review.html";
    static constexpr const char* kInitialized = "CONTROLS_INITIALIZED";
    static constexpr double kSlideSeconds = 0.6;
    static constexpr double kAdvanceSeconds = 3;

    explicit QuizScreenManager(QuizServices services);
    ~QuizScreenManager();
    QuizScreenManager(const QuizScreenManager&) = delete;
    QuizScreenManager& operator=(const QuizScreenManager&) = delete;

    // The web views of play and review; either may be null.
    void SetViews(IWebView* playView, IWebView* reviewView);

    // ---- the scene --------------------------------------------------------------
    // The scene opens on the overview.
    void RenderOverview();
    void RenderPlaySession();
    void RenderSummary();
    void RenderReviews();
    void BackToOverviewScreen();
    void BackToSummaryScreen();
    void BackToPreviewScreen();

    // ---- overview ---------------------------------------------------------------
    void ProceedWithQuiz();
    void BackToPreview();

    // ---- play -------------------------------------------------------------------
    void Controls_MessageEmitted(const std::string& message);
    void PauseQuiz();
    void ResumeQuiz();
    void AbortQuiz();

    // ---- report -----------------------------------------------------------------
    void ToReview();
    void ReportBackToPreview();

    // ---- review -----------------------------------------------------------------
    void IncrementIndex();
    void DecrementIndex();
    void BackToReport();
    void ReviewBackToPreview();
    void ReviewMessage(const std::string& message);

    int32_t score() const { return score_; }
    int32_t timeLeft() const { return timeLeft_; }
    int32_t currentQuestionIndex() const { return currentQuestionIndex_; }
    const QuizSummary& summary() const { return summary_; }

    const QuizSceneView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    QuizData::Root& quiz();
    QuizData::Question* Current();
    int32_t Seconds(const QuizData::Question& q) const;
    void PrepareQuiz();
    void SetOverview();
    JsonObject QuizProperties() const;  // quiz_subject, quiz_id, total_questions, ...

    void StartQuizSession();
    void ShowQuestionTexts();
    void PostQuestion();
    void StartCountdown();
    void StopCountdown();
    void Countdown();
    void RestartCountdown();
    void StoreData(bool correctChoice, const std::vector<std::string>& response);
    void AfterAnswer();
    void NextQuestion();
    void CancelAdvance();
    void Slide(float playX, float pauseX, bool hidePlayAfter, bool hidePauseAfter);

    void SetIndex(int32_t v);
    void PostReviewQuestion();
    JsonObject ReviewProperties() const;

    void Track(const std::string& name, const JsonObject& extra);
    void TrackScreen(const std::string& name, const JsonObject& extra);
    void Changed();
    // `f` wrapped so that it does nothing once this screen, or the given
    // attempt, is over.
    std::function<void()> Guard(std::function<void()> f);

    QuizServices s_;
    QuizSceneView view_;
    IWebView* playView_ = nullptr;
    IWebView* reviewView_ = nullptr;

    // Play.
    int32_t timeToAnswer_ = 0;
    int32_t timeLeft_ = 0;
    int32_t score_ = 0;
    int32_t currentQuestionIndex_ = 0;
    bool countdownRunning_ = false;
    bool awaitingAnswer_ = false;
    TaskId countdownTask_ = kNoTask;
    TaskId advanceTask_ = kNoTask;
    TaskId slideTask_ = kNoTask;
    std::shared_ptr<int> playGeneration_ = std::make_shared<int>(0);

    // Report.
    QuizSummary summary_;

    // Review.
    bool reviewInitialized_ = false;
    std::shared_ptr<int> reviewGeneration_ = std::make_shared<int>(0);

    std::function<void()> listener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
