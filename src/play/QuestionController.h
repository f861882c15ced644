#pragma once

// QuestionController: the island's question round. One true/false question
// per concept, in concept order, each under the timer; the fourth right
// answer completes the island, a wrong answer or a time over shows the
// solution with replay, relearn and skip. A finished or skipped round is
// recorded: the learning currency, the island statement (stored, then sent)
// and the user record's topic, chapter, subject and user totals.

#include <array>
#include <string>
#include <vector>

#include "data/records/MainUserData.h"
#include "play/QuestionHandler.h"

namespace zr {

// What the round asks of its screen (GameUI).
class IGameUI {
  public:
    virtual ~IGameUI() = default;
    // The round has been recorded: the report opens.
    virtual void AfterGamePlayed() = 0;
    // The in-round relearn of the concept asked.
    virtual void RelearnButtonClick() = 0;
};

class QuestionController : public QuestionHandler {
  public:
    using QuestionHandler::QuestionHandler;
    QuestionController(const RoundServices& services, IGameUI& gameUI)
        : QuestionHandler(services), gameUI_(&gameUI) {}

    static constexpr const char* kNoQuestionsNotice =
        "This island has no questions to play yet. Please go back and choose another island.";

    // ---- the round -------------------------------------------------------------

    int conceptNumber = 0;  // 0 to 4 (4: all answered)
    int randomNumberForQuestion = 0;  // the question set in use
    // [r][c]: the question asked for concept c in question set r.
    std::array<std::array<int, 4>, 4> questionRandomizer{};
    ContentHandler::Question questionAndAnswer;
    // The solution's relearn choice can be taken (the screen has a relearn).
    bool relearnOffered = false;

    // A fresh round (the screen opens in GameScreen mode).
    void ResetQuestionController();
    void QuestionRandomizerMatrixAssigner();
    // `sizeOfList` distinct values from min to max inclusive.
    std::vector<int> GenerateRandomList(int sizeOfList, int min, int max);
    // Starts again from the first concept; with isWrongAppear on the next question set.
    void ReplayButtonClick(bool isWrongAppear);
    void FetchQuestionsFromQuestionData(int randomNumber);
    // The answer controls; ignored unless a question is waiting for its answer.
    void TrueAndFalseButtonClick(const std::string& userAnswer);
    void SkipIsland();

    // The solution's choices as the student presses them (with their events).
    void PressReplay();
    void PressRelearn();
    void PressSkip();

    // The concept id of the concept asked (empty when none is).
    std::string CurrentSlideId() const { return SlideId(); }

    // Whether the island has ended (recorded and the report asked for).
    bool ended() const { return ended_; }

    // Scores the round, stores and sends the island statement, updates and
    // stores the user record.
    void SavingTopicDataAfterPlayedTopic();

    void UpdateUserData(double avgTimeTakenPerQuestion, double timeTakenToPlay, int currencyEarned,
                        int numberOfQuestionAttempted);

    MainUserData::Topic CreateNewTopic(double avgTimeTakenPerQuestion, double timeTakenToPlay,
                                       int currencyEarned, int numberOfQuestionAttempted) const;
    MainUserData::Chapter CreateNewChapter(double timeTakenToPlay, int currencyEarned,
                                           std::vector<MainUserData::Topic> newTopicList) const;
    MainUserData::SubjectDetail CreateNewSubject(
        double timeTakenToPlay, int currencyEarned,
        std::vector<MainUserData::Chapter> newChapterList) const;

    // round((topicLength + 1 once the treasure has a knowledge wealth) /
    // (noOfIsland + 1) * 100), single precision.
    static int CalculateChapterCompletion(int topicLength, int noOfIsland, int knowledge_wealth);

    // The island's score from the round's answers (0 to 100).
    int LearningCurrency() const;

    static constexpr int kIslandAccuracyLimit = 6;

  protected:
    std::string SlideId() const override;
    void OfferChoices(bool isTimeOver) override;

  private:
    // The number of topics of the current chapter (the island map's list).
    int IslandsOfChapter() const;
    // The first concept from `from` on with a question to ask; 4 when none.
    int NextPlayableConcept(int from) const;
    // Records the island once and opens the report.
    void EndRound();
    // A right or a wrong answer, once the animation has ended.
    void RightAnswer(const std::string& userAnswer);
    void WrongAnswer(const std::string& userAnswer);

    IGameUI* gameUI_ = nullptr;
    // Per concept, the questions whose answer reads T or F, in content order.
    std::vector<std::vector<int>> playable_;
    bool answering_ = false;
    bool ended_ = false;
    bool lastWasTimeOver_ = false;
};

}  // namespace zr
