#pragma once

// QuestionHandler: what the island round and the treasure round share. This
// part holds the round's answers and counters and turns them into progress
// statements and user-record figures; the per-question machinery (timer,
// solution panel) is added to the class elsewhere.

#include <string>
#include <vector>

#include "core/HelperScript.h"
#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuestionData.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "play/ProgressUpload.h"

namespace zr {

class GameManagerForGame;

class QuestionHandler {
  public:
    QuestionHandler(GameManagerForGame& session, IPreferences& preferences, IClock& clock,
                    IProgressUpload& upload)
        : session_(session), preferences_(preferences), clock_(clock), upload_(upload) {}
    virtual ~QuestionHandler() = default;
    QuestionHandler(const QuestionHandler&) = delete;
    QuestionHandler& operator=(const QuestionHandler&) = delete;

    // ---- the round's answers -------------------------------------------------
    int rightAttemptedQuestion = 0;
    int wrongAttemptedQuestion = 0;  // timeouts included
    float timeTakenToPlay = 0;       // seconds of the whole round
    std::vector<QuestionData> questionData;

    // ---- subject counts --------------------------------------------------------
    // Topics of all chapters, and chapters, of the current subject in the feed.
    int NoOfIslandsPerSubject() const;
    int NoOfChapterssPerSubject() const;
    // Over the chapter records: topic records, plus 1 per completed treasure.
    static int CalculateSubjectCompletion(const MainUserData::SubjectDetail& sub);
    // round(CalculateSubjectCompletion / (islands + chapters) * 100); 0 when
    // the subject has no islands in the feed.
    int SubjectCompletion(const MainUserData::SubjectDetail& sub) const;

    // ---- treasure ------------------------------------------------------------
    // After every treasure answer: stores the treasure statement; at the tenth
    // answer also sends it and records the chapter's knowledge figures.
    void SavingTreasureDataAfterPlayedTreasure();
    void UpdateUserTreasureData(double timeTakenToPlay, int knowledge_currency,
                                int knowledge_wealth);

    static constexpr int kAnswersPerTreasure = 10;

  protected:
    // The answer lists of questionData, as a statement holds them.
    struct AnswerLists {
        std::vector<std::string> questionIds;
        std::vector<std::string> correctAnswers;
        std::vector<std::string> givenAnswers;
        std::vector<int32_t> milliseconds;
        std::vector<float> seconds;
        float sumOfSeconds = 0;
    };
    AnswerLists BuildAnswerLists() const;

    // A statement with every field both kinds share, written now.
    MainSavedData::Root BuildStatement(const AnswerLists& answers) const;

    // The subject record of the current subject (by slug), or nullptr.
    MainUserData::SubjectDetail* FindCurrentSubject() const;
    static MainUserData::Chapter* FindChapterBySlug(MainUserData::SubjectDetail& subject,
                                                    const std::string& slug);
    // Subject and user totals as sums of their children.
    static void SumSubjectTotals(MainUserData::SubjectDetail& subject);
    static void SumUserTotals(MainUserData::Root& user);
    void StoreUserRecord() const;

    QuestionTimeSettings TimeSettings() const;

    // Seconds to milliseconds, the fraction cut off (single precision).
    static int32_t Milliseconds(float seconds);

    GameManagerForGame& session_;
    IPreferences& preferences_;
    IClock& clock_;
    IProgressUpload& upload_;
};

}  // namespace zr
