/*
 * Runs the island round from its first question to its recording. ResetQuestionController works
 * out which questions can be asked, shuffles the question sets and starts through
 * ReplayButtonClick, which leads to FetchQuestionsFromQuestionData. An answer passes through
 * TrueAndFalseButtonClick and the animation's callback to RightAnswer, which moves on or ends the
 * round, or to WrongAnswer, which shows the solution and its choices. conceptNumber and
 * randomNumberForQuestion together select the cell of questionRandomizer to ask. EndRound is the
 * common exit for a completed and a skipped island, and ended_ keeps it from recording twice.
 */
#include <algorithm>
#include <cctype>
#include <functional>

#include "core/GameManagerForGame.h"
#include "core/QuestionPages.h"
#include "core/HelperScript.h"
#include "platform/Log.h"
#include "play/QuestionController.h"

namespace zr {

namespace {

// Also what NextPlayableConcept returns when no concept is left. questionRandomizer is declared
// with sides of 4, so a larger value here would index past it.
constexpr int kRoundSize = 4;  // concepts per round, question sets, questions drawn per concept

// "T" or "F" from a question's answer (any case, spaces around); empty otherwise.
std::string NormalisedAnswer(const std::string& answer) {
    std::string a = HelperScript::AnswerText(answer);
    return a == "T" || a == "F" ? a : std::string();
}

}  // namespace

std::string QuestionController::SlideId() const {
    const auto& concepts = session_.currentTopicData.concept_;
    // conceptNumber becomes 4 after the last right answer and can then lie past the end of the
    // concepts; the id is empty in that case.
    if (conceptNumber < 0 || static_cast<size_t>(conceptNumber) >= concepts.size()) return {};
    return concepts[static_cast<size_t>(conceptNumber)].concept_id;
}

// Skips concepts without a usable question. If the concepts have 2, 0, 3 and 1 of them, a search
// from 1 returns 2 and a search from 4 returns 4. With fewer than four containers the search stops
// earlier but still reports 4 for none.
int QuestionController::NextPlayableConcept(int from) const {
    const int last = std::min<int>(kRoundSize, session_.numberOfContainers);
    for (int c = std::max(from, 0); c < last; ++c) {
        if (static_cast<size_t>(c) < playable_.size() && !playable_[static_cast<size_t>(c)].empty())
            return c;
    }
    return kRoundSize;
}

std::vector<int> QuestionController::GenerateRandomList(int sizeOfList, int min, int max) {
    // Seeded afresh from the hash of a new identifier, so every round differs.
    static uint64_t counter = 0;
    // The counter keeps two identifiers apart even when both clocks read the same, as can happen
    // when the four columns are drawn in quick succession.
    const std::string id = std::to_string(clock_.NowUnixMillis()) + "-" +
                           std::to_string(clock_.MonotonicSeconds()) + "-" +
                           std::to_string(++counter);
    IRandom& random = round_->random;
    random.Seed(static_cast<int32_t>(std::hash<std::string>{}(id)));
    std::vector<int> list;
    if (max < min) return list;
    // More values than the range holds cannot all be distinct.
    const int size = std::min(sizeOfList, max - min + 1);
    int value = random.Range(min, max + 1);
    for (int i = 0; i < size; ++i) {
        // Repeats are drawn again, so draws of 2, 2, 0 add 2 and then 0. The upper bound passed to
        // Range is max + 1 because max itself may be drawn.
        while (std::find(list.begin(), list.end(), value) != list.end())
            value = random.Range(min, max + 1);
        list.push_back(value);
    }
    return list;
}

// Each column is a shuffle of 0 to 3, so a concept gets a different number in each of the four
// sets. A column of 2, 0, 3, 1 asks question 2 in set 0 and question 0 in set 1.
void QuestionController::QuestionRandomizerMatrixAssigner() {
    for (int c = 0; c < kRoundSize; ++c) {
        const std::vector<int> column = GenerateRandomList(kRoundSize, 0, kRoundSize - 1);
        for (int i = 0; i < kRoundSize; ++i) {
            questionRandomizer[static_cast<size_t>(i)][static_cast<size_t>(c)] =
                static_cast<size_t>(i) < column.size() ? column[static_cast<size_t>(i)] : i;
        }
    }
}

void QuestionController::ResetQuestionController() {
    // The running tick and animation are stopped before the state they work on is replaced.
    Leave();
    ended_ = answering_ = lastWasTimeOver_ = false;
    view_ = QuestionRoundView();
    view_.islandName = session_.currentTopicName;
    view_.retriesExhaustedText = kRetriesExhaustedText;
    // Copied here, so relearnOffered has to be set before the reset.
    view_.relearnButtonInteractable = relearnOffered;
    view_.questionIndicatorCount = std::min<int>(kRoundSize, session_.numberOfContainers);

    // The questions that can be asked: a question whose answer is neither T
    // nor F cannot be marked, so it is left out.
    playable_.clear();
    for (const auto& concept_ : session_.currentTopicData.concept_) {
        std::vector<int> ok;
        for (size_t q = 0; q < concept_.question.size(); ++q) {
            if (!NormalisedAnswer(concept_.question[q].answer).empty()) {
                ok.push_back(static_cast<int>(q));
            } else {
                Log::Warning("Question " + concept_.question[q].questionId + " of concept " +
                             concept_.concept_id + " is left out: its answer is not T or F");
            }
        }
        // An empty list is added as well, because playable_ must keep the same indexes as the
        // concepts. Answers T, x, F give the list 0, 2.
        playable_.push_back(std::move(ok));
    }

    QuestionRandomizerMatrixAssigner();
    rightAttemptedQuestion = wrongAttemptedQuestion = 0;
    timeTakenToPlay = 0;
    questionData.clear();
    randomNumberForQuestion = 0;
    animation_->SetPlantStage(0);

    // The round stops here with its controls off and no tick started; ended_ stays false and
    // nothing is recorded.
    if (NextPlayableConcept(0) >= kRoundSize) {
        Log::Error("Topic " + session_.currentTopicID + " has no question to ask");
        view_.notice = kNoQuestionsNotice;
        view_.trueButtonInteractable = view_.falseButtonInteractable = false;
        view_.timerObjectVisible = false;
        animation_->EnabaleDisableButtons(false);
        Changed();
        return;
    }
    ReplayButtonClick(false);
}

// Goes back to the first playable concept. The counters and questionData are cleared in
// ResetQuestionController and not here, as a replay belongs to the same round.
void QuestionController::ReplayButtonClick(bool isWrongAppear) {
    StopTick();
    conceptNumber = NextPlayableConcept(0);
    // With 4 questions per container the sets run 0, 1, 2, 3, 0. The lower limit of 1 avoids a
    // division by zero, and the second remainder keeps the row inside the matrix when there are
    // more: with 6, set 3 is followed by 4, which becomes 0.
    randomNumberForQuestion =
        isWrongAppear ? (randomNumberForQuestion + 1) % std::max(1, session_.numberOfQuestionsPerContainer)
                      : 0;
    randomNumberForQuestion %= kRoundSize;
    ResetTimerIntractableTrueFalseAndGameScreenColor();
    // Keeps the column valid when no concept is playable; the fetch then sees conceptNumber at 4
    // and ends the round.
    const int c = std::min(conceptNumber, kRoundSize - 1);
    FetchQuestionsFromQuestionData(
        questionRandomizer[static_cast<size_t>(randomNumberForQuestion)][static_cast<size_t>(c)]);
}

// Expects conceptNumber to come from NextPlayableConcept: a concept with an empty playable list
// would make the remainder below divide by zero. The end check comes first so that no tick starts
// for a finished round.
void QuestionController::FetchQuestionsFromQuestionData(int randomNumber) {
    if (conceptNumber >= session_.numberOfContainers || conceptNumber >= kRoundSize) {
        Log::Info("conceptNumber greater than containers");
        EndRound();
        return;
    }
    StartTick(false);
    view_.trueButtonInteractable = view_.falseButtonInteractable = true;
    animation_->EnabaleDisableButtons(true);
    view_.questionIndicator = conceptNumber;

    const auto& concept_ = session_.currentTopicData.concept_[static_cast<size_t>(conceptNumber)];
    const auto& playable = playable_[static_cast<size_t>(conceptNumber)];
    // A concept with fewer usable questions than the sets asks them in turn.
    int index = randomNumber;
    // The drawn number is kept if that question is usable. Otherwise it selects by position: with
    // 0 and 2 playable, a 3 gives position 1, which is question 2.
    if (std::find(playable.begin(), playable.end(), index) == playable.end()) {
        index = playable[static_cast<size_t>(randomNumber) % playable.size()];
    }
    questionAndAnswer = concept_.question[static_cast<size_t>(index)];
    questionID = questionAndAnswer.questionId;
    view_.questionID = questionID;

    QuestionPages& pages = round_->pages;
    pages.commonDataForQuestionSolution = ToJson(questionAndAnswer);
    view_.questionViewVisible = true;
    view_.solutionViewVisible = false;
    pages.StartQuestionPage(false);
    pages.StartSolutionPage();
    // Held as plain T or F so that the pressed answer can be compared directly. It is not empty,
    // since unusable questions were left out of playable_.
    questionResult = NormalisedAnswer(questionAndAnswer.answer);
    view_.answerText = questionResult;
    Changed();
}

void QuestionController::TrueAndFalseButtonClick(const std::string& userAnswer) {
    // answering_ stays set from the press until the animation's callback, so a second press in
    // between is dropped.
    if (ended_ || answering_ || !canTimerStart || !view_.trueButtonInteractable) return;
    if (userAnswer != "T" && userAnswer != "F") return;
    answering_ = true;
    view_.touchBlockerVisible = true;
    view_.trueButtonInteractable = view_.falseButtonInteractable = false;
    // Stopped before the animation so that its running time is not charged to the question.
    StopTick();
    Changed();
    Track("kriv_concept_question_answer_cta", JsonObject()
                                                  .Add("slide_id", SlideId())
                                                  .Add("question_id", questionID)
                                                  .Add("response", userAnswer)
                                                  .Add("correct_response", questionResult));
    const bool right = userAnswer == questionResult;
    // The callback uses this controller, so it must not run after the controller is gone.
    animation_->PlayerAnswer(userAnswer, right, conceptNumber, false, [this, userAnswer, right] {
        answering_ = false;
        if (right) {
            RightAnswer(userAnswer);
        } else {
            WrongAnswer(userAnswer);
        }
    });
}

void QuestionController::RightAnswer(const std::string& userAnswer) {
    ButtonIntractability(userAnswer, true);
    rightAttemptedQuestion += 1;
    conceptNumber = NextPlayableConcept(conceptNumber + 1);
    // Saved while questionID and the timer still belong to the question just answered, before the
    // next fetch replaces them. It also has to precede EndRound, which scores questionData and
    // treats an empty list as a round without answers.
    SaveQuestionData();
    canTimerStart = false;
    if (conceptNumber >= kRoundSize) {
        EndRound();
        return;
    }
    StopTick();
    ResetTimerIntractableTrueFalseAndGameScreenColor();
    FetchQuestionsFromQuestionData(questionRandomizer[static_cast<size_t>(randomNumberForQuestion)]
                                                     [static_cast<size_t>(conceptNumber)]);
    view_.touchBlockerVisible = false;
    Changed();
}

void QuestionController::WrongAnswer(const std::string& userAnswer) {
    ButtonIntractability(userAnswer, false);
    WrongAnswerOrTimeOver(false);
    ShowSolutionForGameScreenAndTreasureScreen(false, false);
    view_.touchBlockerVisible = false;
    Changed();
}

void QuestionController::OfferChoices(bool isTimeOver) {
    // Kept for the later presses, which choose their timeout or wrong event name by it.
    lastWasTimeOver_ = isTimeOver;
    if (totalIncorrect >= 3) {
        view_.retestButtonVisible = false;
        view_.skipButtonVisible = true;
    }
    // Four is the last one a visit allows (replay comes back only through relearn).
    if (totalIncorrect >= 4) {
        view_.relearnButtonVisible = false;
        view_.retriesExhaustedTextVisible = true;
    }
}

void QuestionController::PressReplay() {
    if (ended_ || !view_.solutionPanelVisible || !view_.retestButtonVisible) return;
    ReplayButtonClick(true);
    Track(lastWasTimeOver_ ? "kriv_concept_question_timeout_replay_cta"
                           : "kriv_concept_question_wrong_replay_cta",
          JsonObject().Add("question_id", questionID).Add("slide_id", SlideId()));
}

void QuestionController::PressRelearn() {
    if (ended_ || !view_.solutionPanelVisible || !view_.relearnButtonVisible ||
        !view_.relearnButtonInteractable || !gameUI_)
        return;
    gameUI_->RelearnButtonClick();
    // Gives replay back after the third miss had removed it, and takes skip away until the choices
    // are offered again.
    view_.skipButtonVisible = false;
    view_.retestButtonVisible = true;
    Changed();
    Track(lastWasTimeOver_ ? "kriv_concept_question_timeout_relearn_cta"
                           : "kriv_concept_question_wrong_relearn_cta",
          JsonObject().Add("question_id", questionID).Add("slide_id", SlideId()));
}

void QuestionController::PressSkip() {
    if (ended_ || !view_.solutionPanelVisible || !view_.skipButtonVisible) return;
    SkipIsland();
}

// Skipping still records the answers given so far, because it ends through EndRound like a
// completed round.
void QuestionController::SkipIsland() {
    if (ended_) return;
    EndRound();
    Track("kriv_concept_question_wrong_skip_cta",
          JsonObject().Add("question_id", questionID).Add("slide_id", SlideId()));
}

void QuestionController::EndRound() {
    if (ended_) return;
    StopTick();
    canTimerStart = false;
    if (questionData.empty()) {
        // Nothing was answered, so there is nothing to score.
        Log::Error("The round of topic " + session_.currentTopicID + " ended without an answer");
        view_.notice = kNoQuestionsNotice;
        Changed();
        return;
    }
    // Set before the recording and the callbacks, so a call that comes back here during them does
    // nothing. An empty round returns above with the flag still false.
    ended_ = true;
    SavingTopicDataAfterPlayedTopic();
    view_.touchBlockerVisible = false;
    Changed();
    // Comes last, so the score and the user record are already updated when the report opens.
    if (gameUI_) gameUI_->AfterGamePlayed();
}

}  // namespace zr
