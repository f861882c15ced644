// The treasure round's flow: next question, answering, continue and the end.

#include <algorithm>
#include <cctype>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/QuestionPages.h"
#include "platform/Log.h"
#include "play/TreasureQuestionController.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

constexpr const char* kFootstepSound = "AudioClips/Android/Footstep";


}  // namespace

// Sets up the view from scratch, restores progress and then either shows a notice or asks the next
// question. The stored text is read before the reset so that an unreadable statement can be told
// from a missing one: only the former has text without having been resumed.
void TreasureQuestionController::ResetTreasureQuestionController() {
    Leave();
    ended_ = answering_ = false;
    view_ = QuestionRoundView();
    view_.islandName = "Treasure";
    view_.questionIndicatorCount = numberOfQuestionPerTreasure;
    // The treasure's solution leads only on.
    view_.retestButtonVisible = view_.relearnButtonVisible = view_.skipButtonVisible = false;

    const std::string key = APIHandler::TreasureStatementKey(session_.currentUserData.user_mobile,
                                                             session_.currentChapterSlug);
    const auto stored = preferences_.GetString(key);
    const bool resumed = ResetTreasureProgress();
    if (stored && !resumed) {
        // The treasure starts afresh and its statement will be replaced: the
        // unreadable text is kept aside first.
        preferences_.SetString(key + kUnreadableSuffix, *stored);
    }
    // conceptNumber + 1 is the number of right answers, so a fresh round shows stage 0, three
    // right answers show stage 3, and four or more stay at stage 4.
    animation_->SetPlantStage(std::clamp(conceptNumber + 1, 0, 4));

    const auto& treasure = session_.currentChapterData.treasure;
    // The size is tested first because the range below runs ten entries from the start. Each of
    // those must read as T or F, the only two answers the buttons accept; otherwise a question
    // could never be answered correctly.
    const bool enough =
        treasure.size() >= static_cast<size_t>(numberOfQuestionPerTreasure) &&
        std::all_of(treasure.begin(), treasure.begin() + numberOfQuestionPerTreasure,
                    [](const auto& t) {
                        const std::string a = HelperScript::AnswerText(t.answer);
                        return a == "T" || a == "F";
                    });
    if (!enough) {
        Log::Error("Chapter " + session_.currentChapterID +
                   " has fewer than ten treasure questions that can be marked");
        view_.notice = kTooFewQuestionsNotice;
        view_.trueButtonInteractable = view_.falseButtonInteractable = false;
        view_.timerObjectVisible = false;
        animation_->EnabaleDisableButtons(false);
        Changed();
        return;
    }
    NextQuestionLoader();
}

void TreasureQuestionController::NextQuestionLoader() {
    // Reached when the tenth answer was wrong and its solution is continued, or when a statement
    // with ten answers is resumed. The solution is hidden before the round ends, and the counter
    // moves from 10 to 11, which still means finished.
    if (currentTreasureQuestionCounter >= numberOfQuestionPerTreasure) {
        view_.solutionPanelVisible = false;
        view_.solutionSlidIn = false;
        view_.solutionSlideSeconds = 0;
        currentTreasureQuestionCounter += 1;
        LastTreasureScreenHandler();
        return;
    }
    ResetTimerIntractableTrueFalseAndGameScreenColor();
    FetchTreasureQuestions(0);
}

void TreasureQuestionController::FetchTreasureQuestions(int /*randomNumber*/) {
    StartTick(true);
    view_.trueButtonInteractable = view_.falseButtonInteractable = true;
    animation_->EnabaleDisableButtons(true);
    if (currentTreasureQuestionCounter >= numberOfQuestionPerTreasure) return;
    view_.questionIndicator = currentTreasureQuestionCounter;
    // The counter is the index into the content list, so the questions come in content order and
    // the number passed in plays no part.
    questionAndAnswer =
        session_.currentChapterData.treasure[static_cast<size_t>(currentTreasureQuestionCounter)];
    questionID = questionAndAnswer.questionId;
    view_.questionID = questionID;

    QuestionPages& pages = round_->pages;
    // The pages get the question's JSON before they are started, so neither starts with the
    // previous question's data.
    pages.commonDataForQuestionSolution = ToJson(questionAndAnswer);
    view_.questionViewVisible = true;
    view_.solutionViewVisible = false;
    pages.StartQuestionPage(true);
    pages.StartSolutionPage();
    // Kept in the same T or F form as the player's answer, since the two are compared as plain
    // strings.
    questionResult = HelperScript::AnswerText(questionAndAnswer.answer);
    view_.answerText = questionResult;
    Changed();
}

void TreasureQuestionController::TrueAndFalseButtonClick(const std::string& userAnswer) {
    // One answer per question: answering_ stays set until the animation's callback has run, and
    // the buttons and the timer flag must show that a question is open.
    if (ended_ || answering_ || !canTimerStart || !view_.trueButtonInteractable) return;
    if (userAnswer != "T" && userAnswer != "F") return;
    answering_ = true;
    view_.touchBlockerVisible = true;
    view_.trueButtonInteractable = view_.falseButtonInteractable = false;
    StopTick();
    Changed();
    Track("kriv_treasure_island_question_answered", JsonObject()
                                                        .Add("question_id", questionID)
                                                        .Add("response", userAnswer)
                                                        .Add("correct_response", questionResult));
    const bool right = userAnswer == questionResult;
    // The first right answer takes this from -1 to 0 and the ninth to 8; a tenth leaves it at 8.
    if (right && conceptNumber <= 7) conceptNumber += 1;
    // The answer is scored and stored in the callback, not here, so the round moves on only after
    // the animation reports back.
    animation_->PlayerAnswer(userAnswer, right, conceptNumber, true, [this, userAnswer, right] {
        answering_ = false;
        if (right) {
            RightAnswer(userAnswer);
        } else {
            WrongAnswer(userAnswer);
        }
    });
}

void TreasureQuestionController::RightAnswer(const std::string& userAnswer) {
    ButtonIntractability(userAnswer, true);
    rightAttemptedQuestion += 1;
    // The answer is recorded and stored before the counter moves. A resumed round counts the
    // stored answers, so it continues with the following question.
    SaveQuestionData();
    SavingTreasureDataAfterPlayedTreasure();
    canTimerStart = false;
    round_->audio.PlayEffect(kFootstepSound);
    // At index 9 the tenth answer has been given, so the round ends here without loading another
    // question.
    if (currentTreasureQuestionCounter == numberOfQuestionPerTreasure - 1) {
        currentTreasureQuestionCounter += 1;
        LastTreasureScreenHandler();
        return;
    }
    StopTick();
    currentTreasureQuestionCounter += 1;
    NextQuestionLoader();
    view_.touchBlockerVisible = false;
    Changed();
}

// The counter is left alone while the solution is open; the continue button moves it. As the
// answer is already stored, a round interrupted at the solution resumes at the next question.
void TreasureQuestionController::WrongAnswer(const std::string& userAnswer) {
    ButtonIntractability(userAnswer, false);
    // Records the opposite answer and stores the statement.
    WrongAnswerOrTimeOver(true);
    ShowSolutionForGameScreenAndTreasureScreen(true, false);
    view_.touchBlockerVisible = false;
    Changed();
}

void TreasureQuestionController::CharacterResettingAfterRightAttempted(bool isWrongAppear) {
    if (ended_ || !isWrongAppear || !view_.solutionPanelVisible) return;
    // The last recorded answer also covers a time over, when no button was pressed. The empty
    // check is needed because back() on an empty vector is undefined.
    const std::string recorded = questionData.empty() ? "" : questionData.back().playerAnswer;
    Track("kriv_treasure_island_question_solution_continue_cta",
          JsonObject()
              .Add("question_id", questionID)
              .Add("response", recorded)
              .Add("correct_response", questionResult));
    StopTick();
    currentTreasureQuestionCounter += 1;
    NextQuestionLoader();
    view_.touchBlockerVisible = false;
    Changed();
}

void TreasureQuestionController::LastTreasureScreenHandler() {
    // The flag is set before the callback runs, so a second call, even from inside the callback,
    // cannot report the end twice.
    if (ended_) return;
    ended_ = true;
    StopTick();
    canTimerStart = false;
    view_.touchBlockerVisible = false;
    Changed();
    if (finished_) finished_();
}

}  // namespace zr
