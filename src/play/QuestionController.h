#pragma once

// QuestionController: the island's question round. This part records a
// finished or skipped round: the learning currency, the island statement
// (stored, then sent) and the user record's topic, chapter, subject and user
// totals. The round itself is added to the class elsewhere.

#include <vector>

#include "data/records/MainUserData.h"
#include "play/QuestionHandler.h"

namespace zr {

class QuestionController : public QuestionHandler {
  public:
    using QuestionHandler::QuestionHandler;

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

  private:
    // The number of topics of the current chapter (the island map's list).
    int IslandsOfChapter() const;
};

}  // namespace zr
