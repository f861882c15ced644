/*
 * Runs one quiz from overview through timed play to summary and review, with view_.panels saying
 * which part is shown. The questions live in the session and are changed in place, so
 * RenderOverview, which weeds out unusable ones, has to come before play. During play a web page
 * shows the question and sends back the answer; an answer or a timeout passes through StoreData
 * and AfterAnswer, which schedules NextQuestion until the last question leads to RenderSummary.
 * Callbacks that arrive late are stopped by the alive flag or by generation counters that are
 * raised when a session starts or ends.
 */
#include "quiz/QuizScreenManager.h"

#include <algorithm>
#include <cctype>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "data/json/JsonWriter.h"
#include "data/json/RecordRead.h"
#include "home/HomePanels.h"
#include "platform/Log.h"

namespace zr {

namespace {

// The two types answered by picking options; QuizQuestionProblem and StoreData treat every other
// type as a typed answer.
bool IsChoice(const std::string& type) {
    return type == "mcq" || type == "mcms";
}

bool HasOption(const QuizData::Question& q, const std::string& name) {
    return std::any_of(q.data.options.begin(), q.data.options.end(),
                       [&](const QuizData::Option& o) { return o.option_name == name; });
}

// Empty text counts as blank, since all_of holds for an empty range. The cast matters because
// isspace is undefined for negative values, which the bytes of UTF-8 text can have where char is
// signed.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ',';
        out += parts[i];
    }
    return out;
}

}  // namespace

// Returns an empty string for a question that can be answered, otherwise a clause without a full
// stop that PrepareQuiz puts into its log line and popup. The options are checked before the
// correct answers, because the answers are looked up among the options by name.
std::string QuizQuestionProblem(const QuizData::Question& q) {
    if (IsChoice(q.type)) {
        const auto& options = q.data.options;
        if (options.empty()) return "it has no options";
        for (size_t i = 0; i < options.size(); ++i) {
            if (options[i].option_name.empty()) return "one of its options has no name";
            // Comparing with the earlier options covers each pair once. Names have to be unique
            // because StoreData finds the chosen option by name and stops at the first match.
            for (size_t j = 0; j < i; ++j) {
                if (options[j].option_name == options[i].option_name)
                    return "two of its options have the same name";
            }
        }
        if (q.type == "mcq") {
            if (!HasOption(q, q.actualAnswers.mcqAnswer.option_name))
                return "its correct answer is not one of its options";
        } else {
            const auto& answers = q.actualAnswers.mcmsAnswer.answers;
            if (answers.empty()) return "it has no correct option";
            for (const auto& a : answers) {
                if (!HasOption(q, a.option_name))
                    return "its correct answer is not one of its options";
            }
        }
        return {};
    }
    if (Blank(q.actualAnswers.subjectiveAnswer)) return "it has no answer to compare with";
    return {};
}

// Builds the question's JSON without its answer member. The text is set to null on a copy, so the
// session's question keeps its own, and the resulting member is then cut out. The search text
// begins with a comma, so it matches only where another member stands before it; without a match
// the JSON goes out uncut.
std::string QuestionForPage(const QuizData::Question& question) {
    QuizData::Question copy = question;
    copy.answer.text = "null";
    std::string text = ToJson(copy);
    // Inside a text a quote is escaped, so this can only be the member itself.
    static constexpr std::string_view kAnswer = ",\"answer\":null";
    const auto at = text.find(kAnswer);
    if (at != std::string::npos) text.erase(at, kAnswer.size());
    return text;
}

QuizScreenManager::QuizScreenManager(QuizServices services) : s_(services) {}

// Callbacks are disabled first, then the tasks are cancelled and the pages detached. The views are
// plain pointers used here, so they must outlive this object or be replaced through SetViews
// beforehand.
QuizScreenManager::~QuizScreenManager() {
    *alive_ = false;
    ++*playGeneration_;
    ++*reviewGeneration_;
    StopCountdown();
    CancelAdvance();
    if (slideTask_ != kNoTask) s_.scheduler.Cancel(slideTask_);
    if (playView_) playView_->OnMessage(nullptr);
    if (reviewView_) reviewView_->OnMessage(nullptr);
}

// A view that is replaced loses its message listener, while passing the same pointer again keeps
// it. No page is loaded here: that is set up by StartQuizSession and RenderReviews, so the views
// should be in place before those run. Null is accepted and means no page.
void QuizScreenManager::SetViews(IWebView* playView, IWebView* reviewView) {
    if (playView_ && playView_ != playView) playView_->OnMessage(nullptr);
    if (reviewView_ && reviewView_ != reviewView) reviewView_->OnMessage(nullptr);
    playView_ = playView;
    reviewView_ = reviewView;
}

QuizData::Root& QuizScreenManager::quiz() {
    return s_.session.currentQuizData;
}

// Null when the index lies outside the questions, as with an empty quiz. The pointer leads into
// the session's vector, so it must not be kept across an erase or a newly loaded quiz.
QuizData::Question* QuizScreenManager::Current() {
    auto& questions = quiz().questions;
    if (currentQuestionIndex_ < 0 || currentQuestionIndex_ >= static_cast<int>(questions.size()))
        return nullptr;
    return &questions[static_cast<size_t>(currentQuestionIndex_)];
}

int32_t QuizScreenManager::Seconds(const QuizData::Question& q) const {
    return q.q_question_duration;
}

// Wraps a scheduler task so that it does nothing once this object is gone. The flag is held
// weakly: the task tests it without prolonging its life, and f, which captures this, runs only if
// the flag still exists and is true.
std::function<void()> QuizScreenManager::Guard(std::function<void()> f) {
    std::weak_ptr<bool> alive = alive_;
    return [alive, f = std::move(f)] {
        const auto still = alive.lock();
        if (still && *still) f();
    };
}

void QuizScreenManager::Track(const std::string& name, const JsonObject& extra) {
    s_.analytics.TrackEvent(name, s_.analytics.Common().Append(extra).Append(s_.analytics.User()));
}

void QuizScreenManager::TrackScreen(const std::string& name, const JsonObject& extra) {
    s_.analytics.TrackScreen(name, s_.analytics.Common().Append(extra).Append(s_.analytics.User()));
}

void QuizScreenManager::Changed() {
    if (listener_) listener_();
}

// ---- the scene ------------------------------------------------------------------

void QuizScreenManager::PrepareQuiz() {
    // A question that cannot be answered is left out, so that the overview,
    // play, the report and the statement all count the same questions. A
    // question without time gets the usual time of a question.
    auto& questions = quiz().questions;
    std::vector<std::string> reasons;
    // The iterator moves forward only past a question that stays; erase already returns the one
    // after the removed question. The id is logged before the erase, which would invalidate the
    // iterator.
    for (auto it = questions.begin(); it != questions.end();) {
        const std::string problem = QuizQuestionProblem(*it);
        if (problem.empty()) {
            // Zero and negative times are both replaced here, before the overview adds up the
            // durations and before play divides by them.
            if (it->q_question_duration <= 0) {
                it->q_question_duration = static_cast<int32_t>(s_.session.timePerQuestion);
                Log::Warning("Quiz question '" + it->_id + "' has no time; it gets " +
                             std::to_string(it->q_question_duration) + " seconds");
            }
            ++it;
            continue;
        }
        Log::Error("Quiz question '" + it->_id + "' is left out: " + problem);
        reasons.push_back(problem);
        it = questions.erase(it);
    }
    // One popup at most: a single problem is spelled out, several are given as a number. The
    // individual reasons are in the log either way.
    if (reasons.size() == 1) {
        s_.messages.ShowErrorPopup("A question of this quiz was left out: " + reasons.front() + ".",
                                   false, 3, true);
    } else if (!reasons.empty()) {
        s_.messages.ShowErrorPopup(std::to_string(reasons.size()) +
                                       " questions of this quiz were left out: they cannot be "
                                       "answered.",
                                   false, 3, true);
    }
}

void QuizScreenManager::RenderOverview() {
    // Has to run before SetOverview, whose totals and canStart are taken from the questions that
    // remain.
    PrepareQuiz();
    view_.panels = QuizScenePanels{};
    view_.panels.overview = true;
    SetOverview();
    Changed();
}

void QuizScreenManager::SetOverview() {
    const QuizOverview o = QuizOverview::SetOverview(quiz());
    auto& v = view_.overview;
    // Starting from an empty view keeps the outcome cards of an earlier rendering from piling up,
    // as the loop below appends.
    v = QuizOverviewView{};
    v.subjectNameField = o.subjectNameField;
    v.quizNameField = o.quizNameField;
    v.questionNumberField = o.questionNumberField;
    v.durationField = o.durationField;
    v.marksField = o.marksField;
    // A quiz whose questions were all left out still shows its overview but cannot be started;
    // ProceedWithQuiz tests the same condition again.
    v.canStart = !quiz().questions.empty();
    for (const auto& outcome : o.outcomeData) {
        const OutcomeCard card = OutcomeCard::SetOutcome(outcome);
        OutcomeCardView c;
        c.outcomeDescription = card.outcomeDescription;
        c.large = card.large;
        for (const auto& chip : card.row1) c.row1.push_back({chip.text, chip.color});
        for (const auto& chip : card.row2) c.row2.push_back({chip.text, chip.color});
        v.outcomes.push_back(std::move(c));
    }
    const auto& q = quiz();
    TrackScreen("kriv_quiz_preview_screen_quiz_overview_load",
                JsonObject()
                    .Add("quiz_subject", q.subject)
                    .Add("quiz_id", q.assessment_id)
                    .Add("quiz_name", q.name)
                    .Add("total_questions", static_cast<int64_t>(q.questions.size()))
                    .Add("total_duration", o.duration)
                    .Add("total_marks", std::to_string(o.marks)));
}

// Adds up the quiz as it stands after PrepareQuiz. Penalties do not enter the marks: two questions
// of 60 s and 90 s worth +4 and +2 give a duration of 150 and marks "6".
JsonObject QuizScreenManager::QuizProperties() const {
    const auto& q = s_.session.currentQuizData;
    int32_t duration = 0, marks = 0;
    for (const auto& question : q.questions) {
        duration += question.q_question_duration;
        marks += question.q_question_marks.positive;
    }
    return JsonObject()
        .Add("quiz_subject", q.subject)
        .Add("quiz_id", q.assessment_id)
        .Add("total_questions", static_cast<int64_t>(q.questions.size()))
        .Add("total_duration", duration)
        .Add("total_marks", std::to_string(marks));
}

void QuizScreenManager::ProceedWithQuiz() {
    if (!view_.panels.overview || quiz().questions.empty()) return;
    RenderPlaySession();
    Track("kriv_quiz_overview_proceed_cta", QuizProperties());
}

void QuizScreenManager::BackToPreview() {
    Track("kriv_quiz_overview_back", QuizProperties());
    BackToPreviewScreen();
}

void QuizScreenManager::RenderPlaySession() {
    view_.panels.overview = false;
    view_.panels.play = true;
    StartQuizSession();
    Changed();
}

// Reached from NextQuestion after the last question. The result is stored here and not in
// BackToSummaryScreen, so returning from the review does not store it a second time.
void QuizScreenManager::RenderSummary() {
    view_.panels.play = false;
    view_.panels.summary = true;
    // Comes first because the accuracy stored next and the fields copied below are read from
    // summary_.
    summary_.ShowSummary(quiz());
    summary_.StoreDataForServer(summary_.accuracy, s_.session.currentUserData, s_.prefs, s_.clock,
                                s_.upload);
    auto& v = view_.summary;
    const auto& m = summary_;
    v.marksField = m.marksField;
    v.wrongAnswersField = m.wrongAnswersField;
    v.correctAnswersField = m.correctAnswersField;
    v.timeAnswersField = m.timeAnswersField;
    v.accuracyField = m.accuracyField;
    v.gradeField = m.gradeField;
    v.createField = m.createField;
    v.evaluateField = m.evaluateField;
    v.analysisField = m.analysisField;
    v.applyField = m.applyField;
    v.understandField = m.understandField;
    v.recallField = m.recallField;
    v.strongSkillsSpawn = m.strongSkillsSpawn;
    v.weakSkillsSpawn = m.weakSkillsSpawn;
    const auto& q = quiz();
    // Whatever was not counted as correct is reported as incorrect: with 10 questions and 7
    // correct ones the event says 3. The signed type keeps the subtraction from wrapping.
    const int64_t total = static_cast<int64_t>(q.questions.size());
    TrackScreen("kriv_quiz_report_page_load",
                JsonObject()
                    .Add("quiz_id", q.assessment_id)
                    .Add("correct_questions", m.correctAnswers)
                    .Add("total_questions", total)
                    .Add("incorrect_questions", total - m.correctAnswers)
                    .Add("score", std::to_string(m.marks))
                    .Add("quiz_subject", q.subject));
    Changed();
}

void QuizScreenManager::RenderReviews() {
    view_.panels.summary = false;
    view_.panels.review = true;
    // Next and previous do nothing until the page has reported itself ready, so no question is
    // posted to a page that is still loading.
    reviewInitialized_ = false;
    SetIndex(0);
    // The raised number silences callbacks of an earlier review. A callback carries the number it
    // was made with and a weak pointer to the counter, so it stops when the number has moved on or
    // this object is gone.
    const int generation = ++*reviewGeneration_;
    std::weak_ptr<int> token = reviewGeneration_;
    if (IWebView* view = reviewView_) {
        view->OnReady([this, token, generation, view] {
            const auto alive = token.lock();
            // The view is compared too, since SetViews may have put another one in place while
            // this one was getting ready.
            if (!alive || *alive != generation || view != reviewView_) return;
            view->LoadUrl(kReviewUrl);
            view->OnMessage([this, token, generation](const std::string& message) {
                const auto still = token.lock();
                if (!still || *still != generation) return;
                ReviewMessage(message);
            });
        });
    }
    TrackScreen("kriv_quiz_review_flow_review_page_load", ReviewProperties());
    Changed();
}

// Switches the panels only; the overview texts and cards made by RenderOverview are still in view_
// and are shown as they were.
void QuizScreenManager::BackToOverviewScreen() {
    view_.panels = QuizScenePanels{};
    view_.panels.overview = true;
    Changed();
}

// Raising the generation cuts off messages from the review page. The summary fields are still
// filled, so nothing is computed again.
void QuizScreenManager::BackToSummaryScreen() {
    ++*reviewGeneration_;
    view_.panels.review = false;
    view_.panels.summary = true;
    Changed();
}

// The common way out of the scene. Timers and page callbacks are stopped first, and the panel name
// is put into the session before the scene change so that it is there when the next scene starts.
void QuizScreenManager::BackToPreviewScreen() {
    ++*playGeneration_;
    ++*reviewGeneration_;
    StopCountdown();
    CancelAdvance();
    s_.session.screenNameForSubjectChapter = std::string(PanelName(HomePanel::quizPreviewScreen));
    s_.navigator.ChangeScene(SceneName::SubjectChapterScreen, false);
}

// ---- play -------------------------------------------------------------------------

void QuizScreenManager::StartQuizSession() {
    // Ends whatever an earlier attempt left running: its page callbacks by the new number, its
    // tick and its pending advance by cancelling them. The state below can then be reset without a
    // late callback changing it.
    ++*playGeneration_;
    StopCountdown();
    CancelAdvance();
    auto& v = view_.play;
    v = QuizPlayView{};
    score_ = 0;
    currentQuestionIndex_ = 0;
    auto& q = quiz();
    // A new attempt: nothing of an earlier one stays in the questions.
    for (auto& question : q.questions) {
        question.evaluation = false;
        question.userAnswers = QuizData::Answers{};
    }
    // StoreData appends one time per call, so the times of an earlier attempt would otherwise
    // stand in front of the new ones.
    q.timePerQuestion.clear();
    QuizData::Question* current = Current();
    if (!current) return;
    timeLeft_ = timeToAnswer_ = Seconds(*current);
    ShowQuestionTexts();
    v.scoreField = "Score : 0";
    v.timerText = std::to_string(timeLeft_);
    // Opens the question for one answer; the first answer that can be parsed, or the timeout,
    // closes it again.
    awaitingAnswer_ = true;

    const int generation = *playGeneration_;
    std::weak_ptr<int> token = playGeneration_;
    if (IWebView* view = playView_) {
        view->OnReady([this, token, generation, view] {
            const auto alive = token.lock();
            if (!alive || *alive != generation || view != playView_) return;
            view->LoadUrl(kPlayUrl);
            view->OnMessage([this, token, generation](const std::string& message) {
                const auto still = token.lock();
                if (!still || *still != generation) return;
                Controls_MessageEmitted(message);
            });
        });
    }
    StartCountdown();
    TrackScreen("kriv_quiz_question_screen_load",
                JsonObject().Add("quiz_id", q.assessment_id).Add("quiz_subject", q.subject));
}

void QuizScreenManager::ShowQuestionTexts() {
    const QuizData::Question* q = Current();
    if (!q) return;
    auto& v = view_.play;
    // The index counts from 0 and the text from 1, so index 2 of 10 reads "Question - 3/10". The
    // penalty carries its own sign, as it is also added to the score: +4 and -1 read "Marking
    // pattern : +4, -1".
    v.questionCounter = "Question - " + std::to_string(currentQuestionIndex_ + 1) + "/" +
                        std::to_string(quiz().questions.size());
    v.markPattern = "Marking pattern : +" + std::to_string(q->q_question_marks.positive) + ", " +
                    std::to_string(q->q_question_marks.negative);
    v.questionType = q->type;
}

void QuizScreenManager::PostQuestion() {
    const QuizData::Question* q = Current();
    if (!q || !playView_) return;
    playView_->PostMessage("{\"isQuestion\":true,\"question\":" + QuestionForPage(*q) + "}");
}

// Ticks once straight away and then every second. The second test of countdownRunning_ is needed
// because that first tick may find no time left, and the timeout stops the countdown; scheduling
// after that would leave a timer running that nobody wants.
void QuizScreenManager::StartCountdown() {
    if (countdownRunning_) return;
    countdownRunning_ = true;
    Countdown();
    if (!countdownRunning_) return;  // timed out at once
    countdownTask_ = s_.scheduler.Every(1.0, Guard([this] { Countdown(); }));
}

// timeLeft_ is left as it is, which StoreData relies on when an answer stops the clock.
void QuizScreenManager::StopCountdown() {
    countdownRunning_ = false;
    if (countdownTask_ != kNoTask) s_.scheduler.Cancel(countdownTask_);
    countdownTask_ = kNoTask;
}

// Stops the clock and puts the full time back, but does not start ticking; NextQuestion does that
// through StartCountdown.
void QuizScreenManager::RestartCountdown() {
    StopCountdown();
    if (const QuizData::Question* q = Current()) timeToAnswer_ = timeLeft_ = Seconds(*q);
}

void QuizScreenManager::Countdown() {
    QuizData::Question* q = Current();
    if (!q || !countdownRunning_) return;
    auto& v = view_.play;
    // The fill grows from 0 to 1: with 45 of 60 seconds left it is 0.25. The tick that reaches 0
    // still shows it, and the timeout follows on the next tick.
    if (timeLeft_ > 0) {
        --timeLeft_;
        v.timerText = std::to_string(timeLeft_);
        v.timerFill = timeToAnswer_ > 0
                          ? 1.0f - static_cast<float>(timeLeft_) / static_cast<float>(timeToAnswer_)
                          : 1.0f;
        Changed();
        return;
    }
    // Time is up.
    awaitingAnswer_ = false;
    // The penalty is negative, so adding it lowers the score.
    score_ += q->q_question_marks.negative;
    // Must come before RestartCountdown, which resets timeLeft_: now it is 0 and the full time is
    // recorded, afterwards the difference would be 0. The empty response leaves the student's
    // answer blank.
    StoreData(false, {});
    if (playView_) playView_->PostMessage("{\"isQuestion\":false,\"question\":{}}");
    v.timedOut = true;
    AfterAnswer();
    const int32_t allotted = Seconds(*q);
    RestartCountdown();
    Track("kriv_quiz_question_timeout", JsonObject()
                                            .Add("quiz_id", quiz().assessment_id)
                                            .Add("quiz_subject", quiz().subject)
                                            .Add("question_id", q->_id)
                                            .Add("question_type", q->type)
                                            .Add("time_alloted", allotted));
    Changed();
}

void QuizScreenManager::Controls_MessageEmitted(const std::string& message) {
    // The page has loaded and gets the question that is current now, which need not be the first
    // if loading took longer than the time for it.
    if (message == kInitialized) {
        PostQuestion();
        return;
    }
    QuizData::Question* q = Current();
    // Drops a second answer to the same question and one that arrives after the timeout, so that
    // no question is scored twice.
    if (!q || !awaitingAnswer_ || !view_.panels.play) {
        Log::Warning("A quiz page answer came while no question waits for one; ignored");
        return;
    }
    auto answer = FromJson<WebviewResponse>(message);
    // An unreadable message leaves the question open: the clock goes on and the page may still
    // send a proper answer.
    if (!answer) {
        Log::Error("The quiz page sent a message that is not an answer: " + answer.error());
        return;
    }
    awaitingAnswer_ = false;
    StopCountdown();
    // The page's verdict arrives as text and decides the marks. A value other than these two
    // changes neither score nor stored answer, yet the quiz still moves on through AfterAnswer.
    if (answer->value == "FALSE") {
        score_ += q->q_question_marks.negative;
        StoreData(false, answer->response);
    } else if (answer->value == "TRUE") {
        score_ += q->q_question_marks.positive;
        StoreData(true, answer->response);
    } else {
        Log::Warning("The quiz page answered '" + answer->value + "'; nothing is recorded");
    }
    AfterAnswer();
    Changed();
}

// Records the verdict, the time and the student's answer in the current question. It needs the
// clock as it stood when the answer came, so callers must not reset timeLeft_ before.
void QuizScreenManager::StoreData(bool correctChoice, const std::vector<std::string>& response) {
    QuizData::Question* q = Current();
    if (!q) return;
    q->evaluation = correctChoice;
    // Kept in milliseconds: 42 seconds left of 60 give 18000, while the event below reports 18 in
    // seconds.
    quiz().timePerQuestion.push_back((timeToAnswer_ - timeLeft_) * 1000);
    q->userAnswers = QuizData::Answers{};
    // A timeout ends here, without a submit event; Countdown sends its own event for it.
    if (response.empty()) return;
    // The page sends option names, and the matching option supplies the value to store. A single
    // choice uses the first name of the response and stays blank if no option bears it.
    if (q->type == "mcq") {
        for (const auto& option : q->data.options) {
            if (option.option_name == response.front()) {
                q->userAnswers.mcqAnswer = {option.option_name, option.option_value};
                break;
            }
        }
    } else if (q->type == "mcms") {
        // Chosen options are stored in the order of the response, and names that match no option
        // are skipped.
        for (const auto& name : response) {
            for (const auto& option : q->data.options) {
                if (option.option_name == name) {
                    q->userAnswers.mcmsAnswer.answers.push_back(
                        {option.option_name, option.option_value});
                    break;
                }
            }
        }
    } else {
        q->userAnswers.subjectiveAnswer = response.front();
    }
    const int32_t allotted = Seconds(*q);
    Track("kriv_quiz_question_submit_cta",
          JsonObject()
              .Add("quiz_id", quiz().assessment_id)
              .Add("quiz_subject", quiz().subject)
              .Add("question_id", q->_id)
              .Add("question_type", q->type)
              .Add("answered_options", Joined(response))
              .Add("correct_answers", q->actualAnswers.GetAnswerString(q->type))
              .Add("time_elapsed", allotted - timeLeft_)
              .Add("time_alloted", allotted));
}

// Shows the question as done and schedules the next one. The bar counts the current question in:
// the third of ten gives 0.3. Cancelling first leaves at most one advance pending, since two would
// skip a question.
void QuizScreenManager::AfterAnswer() {
    auto& v = view_.play;
    v.answered = true;
    v.progressSeconds = 1;
    v.progressFill = static_cast<float>(currentQuestionIndex_ + 1) /
                     static_cast<float>(std::max<size_t>(1, quiz().questions.size()));
    CancelAdvance();
    const int generation = *playGeneration_;
    std::weak_ptr<int> token = playGeneration_;
    advanceTask_ = s_.scheduler.After(kAdvanceSeconds, Guard([this, token, generation] {
                                          // This task has fired, so its id is forgotten before
                                          // NextQuestion can lead to CancelAdvance.
                                          advanceTask_ = kNoTask;
                                          const auto alive = token.lock();
                                          if (!alive || *alive != generation) return;
                                          NextQuestion();
                                      }));
}

void QuizScreenManager::CancelAdvance() {
    if (advanceTask_ != kNoTask) s_.scheduler.Cancel(advanceTask_);
    advanceTask_ = kNoTask;
}

void QuizScreenManager::NextQuestion() {
    auto& v = view_.play;
    // The new score appears here, after the delay, and not at the moment of the answer.
    v.scoreField = "Score : " + std::to_string(score_);
    // With ten questions, index 9 is the last: 9 + 1 reaches 10 and the summary follows.
    if (currentQuestionIndex_ + 1 >= static_cast<int>(quiz().questions.size())) {
        StopCountdown();
        CancelAdvance();
        RenderSummary();
        return;
    }
    ++currentQuestionIndex_;
    ShowQuestionTexts();
    const QuizData::Question* q = Current();
    timeToAnswer_ = Seconds(*q);
    // With 30 seconds allotted this is 31; StartCountdown ticks at once, so the timer reads 30 and
    // the fill starts at 0.
    timeLeft_ = timeToAnswer_ + 1;  // the first tick shows the full time
    v.answered = false;
    v.timedOut = false;
    awaitingAnswer_ = true;
    // Works because the answer or the timeout has stopped the clock; StartCountdown returns at
    // once while one is running.
    StartCountdown();
    PostQuestion();
    Changed();
}

// Publishes the target positions at once and hides a panel only after the slide time, so that it
// stays visible while it moves.
void QuizScreenManager::Slide(float playX, float pauseX, bool hidePlayAfter, bool hidePauseAfter) {
    auto& v = view_.play;
    v.slideSeconds = kSlideSeconds;
    v.playX = playX;
    v.pauseX = pauseX;
    // Without this, resuming during the pause slide would let the older task hide the play panel
    // that has just come back.
    if (slideTask_ != kNoTask) s_.scheduler.Cancel(slideTask_);
    slideTask_ = s_.scheduler.After(kSlideSeconds, Guard([this, hidePlayAfter, hidePauseAfter] {
                                        slideTask_ = kNoTask;
                                        if (hidePlayAfter) view_.play.playVisible = false;
                                        if (hidePauseAfter) view_.play.pauseVisible = false;
                                        Changed();
                                    }));
}

void QuizScreenManager::PauseQuiz() {
    if (!view_.panels.play || view_.play.pauseVisible) return;
    view_.play.pauseVisible = true;
    Slide(800, 0, true, false);
    const QuizData::Question* q = Current();
    if (q) {
        const int32_t allotted = Seconds(*q);
        // The minimum keeps the elapsed time from falling below 0 should timeLeft_ hold the extra
        // second that NextQuestion adds.
        Track("kriv_quiz_question_screen_pause_cta",
              JsonObject()
                  .Add("quiz_id", quiz().assessment_id)
                  .Add("quiz_subject", quiz().subject)
                  .Add("question_id", q->_id)
                  .Add("question_type", q->type)
                  .Add("time_elapsed", allotted - std::min(timeLeft_, allotted))
                  .Add("time_alloted", allotted));
    }
    Changed();
}

void QuizScreenManager::ResumeQuiz() {
    // pauseVisible stays true until the slide back has ended, so PauseQuiz is ignored during that
    // time.
    if (!view_.panels.play || !view_.play.pauseVisible) return;
    view_.play.playVisible = true;
    Slide(0, -800, false, true);
    Changed();
}

// Leaves play for the overview without a summary, so no result is stored. The panels jump to their
// resting places with a slide time of 0, and the next start clears the answers given so far.
void QuizScreenManager::AbortQuiz() {
    if (!view_.panels.play) return;
    ++*playGeneration_;  // the page of this attempt is not listened to any more
    if (slideTask_ != kNoTask) s_.scheduler.Cancel(slideTask_);
    slideTask_ = kNoTask;
    auto& v = view_.play;
    v.slideSeconds = 0;
    v.playX = 0;
    v.playVisible = true;
    v.pauseX = -800;
    v.pauseVisible = false;
    StopCountdown();
    CancelAdvance();  // an answer given just before does not advance behind the overview
    awaitingAnswer_ = false;
    BackToOverviewScreen();
}

// ---- report -----------------------------------------------------------------------

void QuizScreenManager::ToReview() {
    // The review can be entered from the summary alone, when the verdicts of the attempt are
    // complete.
    if (!view_.panels.summary) return;
    const auto& q = quiz();
    const int64_t total = static_cast<int64_t>(q.questions.size());
    Track("kriv_quiz_report_page_review_cta",
          JsonObject()
              .Add("quiz_id", q.assessment_id)
              .Add("quiz_subject", q.subject)
              .Add("correct_questions", summary_.correctAnswers)
              .Add("total_questions", total)
              .Add("incorrect_questions", total - summary_.correctAnswers)
              .Add("score", std::to_string(summary_.marks)));
    RenderReviews();
}

void QuizScreenManager::ReportBackToPreview() {
    const auto& q = quiz();
    const int64_t total = static_cast<int64_t>(q.questions.size());
    Track("kriv_quiz_report_page_back_cta",
          JsonObject()
              .Add("quiz_id", q.assessment_id)
              .Add("correct_questions", summary_.correctAnswers)
              .Add("total_questions", total)
              .Add("incorrect_questions", total - summary_.correctAnswers)
              .Add("score", std::to_string(summary_.marks))
              .Add("quiz_subject", q.subject));
    BackToPreviewScreen();
}

// ---- review -----------------------------------------------------------------------

void QuizScreenManager::SetIndex(int32_t v) {
    const auto& questions = quiz().questions;
    // The size is converted before 1 is taken off, so an empty quiz gives -1 and not a huge
    // unsigned number.
    const int32_t last = static_cast<int32_t>(questions.size()) - 1;
    auto& r = view_.review;
    r.index = v;
    // Of ten questions, index 9 has no next button, has a previous one and reads "Question 10 of
    // 10".
    r.nextButton = v < last;
    r.prevButton = v > 0;
    r.counter = "Question " + std::to_string(v + 1) + " of " + std::to_string(questions.size());
    // The range test guards the vector access; an index without a question is shown as incorrect.
    const bool right = v >= 0 && v <= last && questions[static_cast<size_t>(v)].evaluation;
    r.correct = right;
    r.resultTextField = right ? "<color=#93FF8F>CORRECT" : "<color=#FF918F>incorrect";
}

JsonObject QuizScreenManager::ReviewProperties() const {
    const auto& q = s_.session.currentQuizData;
    const int32_t i = view_.review.index;
    const std::string questionId = i >= 0 && i < static_cast<int32_t>(q.questions.size())
                                       ? q.questions[static_cast<size_t>(i)]._id
                                       : std::string();
    return JsonObject()
        .Add("quiz_id", q.assessment_id)
        .Add("quiz_subject", q.subject)
        .Add("question_id", questionId);
}

// Sends the bare question JSON, without the isQuestion wrapper that the play page receives.
void QuizScreenManager::PostReviewQuestion() {
    const auto& questions = quiz().questions;
    const int32_t i = view_.review.index;
    if (!reviewView_ || i < 0 || i >= static_cast<int32_t>(questions.size())) return;
    reviewView_->PostMessage(QuestionForPage(questions[static_cast<size_t>(i)]));
}

void QuizScreenManager::ReviewMessage(const std::string& message) {
    if (message != kInitialized) return;
    reviewInitialized_ = true;
    // Uses the index already chosen, so a page that reports itself ready again gets the question
    // on display and not the first.
    SetIndex(view_.review.index);
    PostReviewQuestion();
    Changed();
}

void QuizScreenManager::IncrementIndex() {
    const int32_t last = static_cast<int32_t>(quiz().questions.size()) - 1;
    if (!view_.panels.review || view_.review.index >= last || !reviewInitialized_) return;
    // Comes before the post and the event, which both read the index from the view: from index 2
    // they send question 3 and its id.
    SetIndex(view_.review.index + 1);
    PostReviewQuestion();
    Track("kriv_quiz_review_flow_next_button_cta", ReviewProperties());
    Changed();
}

void QuizScreenManager::DecrementIndex() {
    if (!view_.panels.review || view_.review.index <= 0 || !reviewInitialized_) return;
    // The test above keeps the index from dropping below 0.
    SetIndex(view_.review.index - 1);
    PostReviewQuestion();
    Track("kriv_quiz_review_flow_previous_button_cta", ReviewProperties());
    Changed();
}

void QuizScreenManager::BackToReport() {
    if (!view_.panels.review) return;
    // Sent before the panel changes, with the id of the question last looked at.
    Track("kriv_quiz_review_flow_report_cta", ReviewProperties());
    BackToSummaryScreen();
}

void QuizScreenManager::ReviewBackToPreview() {
    Track("kriv_quiz_review_flow_review_exit_cta", ReviewProperties());
    BackToPreviewScreen();
}

}  // namespace zr

ZR_INSTANTIATE_FROM_JSON(zr::WebviewResponse);
