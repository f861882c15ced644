/*
 * Turns the answers of an island round into a score, a statement and updated user figures.
 * SavingTopicDataAfterPlayedTopic drives the work: it gathers the answers, takes the score from
 * LearningCurrency, stores the statement before handing it to the upload, then calls
 * UpdateUserData. That method updates the topic, chapter and subject records, or builds missing
 * ones with the Create methods, and works from the topic upwards because the higher totals are
 * sums over the lower ones. The answers, the counters and the session's current topic, chapter and
 * subject must still be those of the round when it runs.
 */
#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "play/QuestionController.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

namespace zr {

int QuestionController::IslandsOfChapter() const {
    return static_cast<int>(session_.topicIDAndNames.size());
}

int QuestionController::CalculateChapterCompletion(int topicLength, int noOfIsland,
                                                   int knowledge_wealth) {
    const int steps = noOfIsland + 1;
    // The extra step is the chapter's treasure. With 5 islands, 3 topic records and a positive
    // wealth, 4 of 6 steps are done, which gives 67. A count of -1 would otherwise divide by zero.
    if (steps <= 0) return 0;
    const int done = topicLength + (knowledge_wealth > 0 ? 1 : 0);
    return HelperScript::RoundToEven(static_cast<float>(done) / static_cast<float>(steps) * 100.0f);
}

int QuestionController::LearningCurrency() const {
    const AnswerLists answers = BuildAnswerLists();
    const QuestionTimeSettings settings = TimeSettings();
    const float efficiency = HelperScript::CalculateTimeEfficiency(rightAttemptedQuestion,
                                                                   answers.seconds, true, settings);
    const float accuracy = HelperScript::CalculateCorrectionaccuracy(
        wrongAttemptedQuestion, kIslandAccuracyLimit, answers.givenAnswers, answers.correctAnswers,
        true);
    // Scales the two parts so that a sum of 110 becomes 100: 55 and 33 give 80. The fraction is
    // cut off, not rounded.
    return HelperScript::Truncate((efficiency + accuracy) / 110.0f * 100.0f);
}

void QuestionController::SavingTopicDataAfterPlayedTopic() {
    const AnswerLists answers = BuildAnswerLists();
    const int learningCurrency = LearningCurrency();

    MainSavedData::Root statement = BuildStatement(answers);
    statement.learn_object.id = session_.currentTopicID;
    statement.learn_object.type = "QUIZ";
    statement.learn_object.slug = session_.currentTopicSlug;
    statement.learn_object_id = session_.currentTopicID;
    statement.learn_object_type = "Quiz";
    statement.result.score.learning_currency = learningCurrency;

    // The key is made from the user, chapter and topic, so a later round of the same island uses
    // the same key.
    preferences_.SetString(
        APIHandler::IslandStatementKey(session_.currentUserData.user_mobile,
                                       session_.currentChapterSlug, session_.currentTopicSlug),
        ToJson(statement));
    upload_.SaveDataToServer(statement);

    const size_t n = questionData.size();
    // A round always has an answer; without one the average is 0, not NaN.
    const float average = n == 0 ? 0.0f : answers.sumOfSeconds / static_cast<float>(n);
    UpdateUserData(average, timeTakenToPlay, learningCurrency, static_cast<int>(n));
}

MainUserData::Topic QuestionController::CreateNewTopic(double avgTimeTakenPerQuestion,
                                                       double timeTakenToPlayValue,
                                                       int currencyEarned,
                                                       int numberOfQuestionAttempted) const {
    MainUserData::Topic topic;
    topic.slug = session_.currentTopicSlug;
    topic.topicName = session_.currentTopicName;
    topic.topicId = session_.currentTopicID;
    topic.avg_time_per_question = avgTimeTakenPerQuestion;
    topic.time_spend = timeTakenToPlayValue;
    topic.learning_currency = currencyEarned;
    // A first record counts as one attempt; UpdateUserData adds one for each later round.
    topic.attempt = 1;
    topic.total_questions_attempt = numberOfQuestionAttempted;
    return topic;
}

MainUserData::Chapter QuestionController::CreateNewChapter(
    double timeTakenToPlayValue, int currencyEarned,
    std::vector<MainUserData::Topic> newTopicList) const {
    const int islands = IslandsOfChapter();
    MainUserData::Chapter chapter;
    chapter.slug = session_.currentChapterSlug;
    chapter.chapterId = session_.currentChapterID;
    chapter.chapterName = session_.currentChapterName;
    chapter.noOfIsland = islands;
    // One topic is done and the treasure is not, so this equals CalculateChapterCompletion for one
    // topic without wealth: 4 islands give 20. The island count comes from a list size, so the
    // divisor is at least 1.
    chapter.chapter_completion =
        HelperScript::RoundToEven(100.0f / static_cast<float>(islands + 1));
    chapter.time = timeTakenToPlayValue;
    chapter.learning_currency = currencyEarned;
    chapter.topic = std::move(newTopicList);
    return chapter;
}

MainUserData::SubjectDetail QuestionController::CreateNewSubject(
    double timeTakenToPlayValue, int currencyEarned,
    std::vector<MainUserData::Chapter> newChapterList) const {
    const int steps = NoOfIslandsPerSubject() + NoOfChapterssPerSubject();
    MainUserData::SubjectDetail subject;
    subject.slug = session_.currentSubjectSlug;
    subject.subjectId = session_.subjectID;
    subject.subjectName = session_.currentSubjectName;
    // This field holds islands plus chapters, since each chapter's treasure is a step too. With 12
    // islands in 3 chapters it is 15, and the first topic gives a completion of 7.
    subject.noOfIsland = steps;
    subject.learning_currency = currencyEarned;
    subject.time = timeTakenToPlayValue;
    // A subject missing from the feed has no steps; it counts as not started.
    subject.chapter_completion =
        steps == 0 ? 0 : HelperScript::RoundToEven(100.0f / static_cast<float>(steps));
    subject.chapter = std::move(newChapterList);
    return subject;
}

void QuestionController::UpdateUserData(double avgTimeTakenPerQuestion, double timeTakenToPlayValue,
                                        int currencyEarned, int numberOfQuestionAttempted) {
    MainUserData::Root& user = session_.currentUserData;
    const int islands = IslandsOfChapter();

    if (auto* subject = FindCurrentSubject()) {
        if (auto* chapter = FindChapterBySlug(*subject, session_.currentChapterSlug)) {
            MainUserData::Topic* topic = nullptr;
            for (auto& t : chapter->topic) {
                if (t.slug == session_.currentTopicSlug) {
                    topic = &t;
                    break;
                }
            }
            if (topic) {
                // The latest round's score and average replace the earlier ones.
                topic->learning_currency = currencyEarned;
                topic->attempt += 1;
                topic->avg_time_per_question = avgTimeTakenPerQuestion;
                // Time and question counts build up over the attempts, unlike the score and the
                // average.
                topic->time_spend += timeTakenToPlayValue;
                topic->total_questions_attempt += numberOfQuestionAttempted;
            } else {
                chapter->topic.push_back(CreateNewTopic(avgTimeTakenPerQuestion,
                                                        timeTakenToPlayValue, currencyEarned,
                                                        numberOfQuestionAttempted));
            }
            chapter->time += timeTakenToPlayValue;
            // The sum is taken afresh because a repeated island replaces its score. If one topic
            // goes from 60 to 80 beside another at 70, the chapter holds 150; adding the new score
            // to the old total would count the island twice.
            int learningCurrency = 0;
            for (const auto& t : chapter->topic) learningCurrency += t.learning_currency;
            chapter->learning_currency = learningCurrency;
            // The wealth is worked out from the completion before this round, and the completion
            // below then reads the new wealth. Swapping the two calls would change both figures.
            chapter->knowledge_wealth = HelperScript::CalculateKnowledgeWealth(
                chapter->knowledge_currency, learningCurrency, islands,
                chapter->chapter_completion);
            chapter->chapter_completion = CalculateChapterCompletion(
                static_cast<int>(chapter->topic.size()), islands, chapter->knowledge_wealth);
        } else {
            subject->chapter.push_back(
                CreateNewChapter(timeTakenToPlayValue, currencyEarned,
                                 {CreateNewTopic(avgTimeTakenPerQuestion, timeTakenToPlayValue,
                                                 currencyEarned, numberOfQuestionAttempted)}));
        }
        // Comes after the chapter changes, because the completion counts topic records and
        // finished treasures.
        subject->chapter_completion = SubjectCompletion(*subject);
        subject->time += timeTakenToPlayValue;
        SumSubjectTotals(*subject);
    } else {
        user.subjectDetails.push_back(CreateNewSubject(
            timeTakenToPlayValue, currencyEarned,
            {CreateNewChapter(timeTakenToPlayValue, currencyEarned,
                              {CreateNewTopic(avgTimeTakenPerQuestion, timeTakenToPlayValue,
                                              currencyEarned, numberOfQuestionAttempted)})}));
    }
    // The user totals are sums over the subjects, so they follow the subject update, and the
    // record is stored once they are up to date.
    SumUserTotals(user);
    StoreUserRecord();
}

}  // namespace zr
