#pragma once

// TreasureQuestionController: the chapter's treasure round. The chapter's
// ten treasure questions once each, in content order, under the island
// round's timer; a wrong answer or a time over shows the solution and the
// round goes on. The statement is stored after every answer, so an
// interrupted treasure resumes where it stopped; the tenth answer sends it
// and records the chapter's knowledge figures.

#include <functional>
#include <optional>
#include <string>

#include "data/records/MainSavedData.h"
#include "play/QuestionHandler.h"

namespace zr {

class TreasureQuestionController : public QuestionHandler {
  public:
    using QuestionHandler::QuestionHandler;

    int numberOfQuestionPerTreasure = kAnswersPerTreasure;
    // The question being asked, 0 to 10 (10 and above: finished).
    int currentTreasureQuestionCounter = 0;
    // Right answers so far minus 1; drives the growth picture.
    int conceptNumber = -1;
    std::optional<MainSavedData::Root> treasureData;

    // The data part of ResetTreasureQuestionController: clears the round and,
    // when a treasure statement is stored, resumes after its answers with
    // their times in whole seconds. Returns whether a statement was resumed;
    // one that cannot be read is logged and the treasure starts afresh.
    //
    // The resumed answers keep their right and wrong counts (the count
    // would otherwise start at 0 while the earlier answers are still in the
    // statement, and a resumed treasure would score higher than one played
    // through).
    bool ResetTreasureProgress();

    static constexpr const char* kTooFewQuestionsNotice =
        "This treasure is not ready yet: the chapter has fewer than ten treasure questions. "
        "Close it to go back to the island map.";
    static constexpr const char* kUnreadableSuffix = " Unreadable";

    // The round is over (ten answers): the treasure report opens.
    void OnFinished(std::function<void()> finished) { finished_ = std::move(finished); }

    // Starts or resumes the treasure (the screen opens in treasure mode).
    void ResetTreasureQuestionController();
    void NextQuestionLoader();
    void FetchTreasureQuestions(int randomNumber);
    // The answer controls; ignored unless a question is waiting for its answer.
    void TrueAndFalseButtonClick(const std::string& userAnswer);
    // The solution's continue button (isWrongAppear true).
    void CharacterResettingAfterRightAttempted(bool isWrongAppear);
    void LastTreasureScreenHandler();

    ContentHandler::Treasure questionAndAnswer;
    bool ended() const { return ended_; }

  protected:
    bool IslandEvents() const override { return false; }

  private:
    void RightAnswer(const std::string& userAnswer);
    void WrongAnswer(const std::string& userAnswer);

    std::function<void()> finished_;
    bool answering_ = false;
    bool ended_ = false;
};

}  // namespace zr
