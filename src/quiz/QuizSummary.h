#pragma once

// The quiz report: totals, accuracy and grade, right answers per thinking
// skill, strong and weak skills per learning outcome, and recording the
// result in the user record and as a quiz statement. Screen views and events
// are the screen's.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "sync/ProgressUpload.h"

namespace zr {

// The grade band of a rounded accuracy, "A1" to "E".
std::string QuizGrade(int accuracy);

class QuizSummary {
  public:
    // The questions of one learning outcome, by skill, in order of first appearance.
    struct SkillData {
        std::string lout;
        std::vector<std::pair<std::string, std::vector<bool>>> bloomResults;
    };

    // Computes every figure and text from the quiz after play (steps before
    // recording); StoreDataForServer records the result.
    void ShowSummary(const QuizData::Root& quiz);

    // Builds the quiz statement, appends the result to the user record,
    // stores the record under CurrentUserData and sends the statement.
    void StoreDataForServer(int accuracy, MainUserData::Root& user, IPreferences& preferences,
                            IClock& clock, IQuizUpload& upload);

    // The statement alone, for the given UTC time.
    QuizSaveData::Root BuildQuizStatement(const MainUserData::Root& user,
                                          const std::string& timestamp) const;

    QuizData::Root quizData;
    std::vector<std::pair<std::string, bool>> results;  // question id, evaluation
    std::vector<SkillData> skillDatas;
    QuizSaveData::Root dataToBeSaved;
    int32_t marks = 0, wrongAnswers = 0, correctAnswers = 0;
    int32_t create = 0, totalCreate = 0, evaluate = 0, totalEvaluate = 0, analysis = 0,
            totalAnalysis = 0, apply = 0, totalApply = 0, understand = 0, totalUnderstand = 0,
            recall = 0, totalRecall = 0;
    float avgTime = 0;  // milliseconds per question
    int accuracy = 0;   // rounded, ties to even
    std::string grade;
    int averageSeconds = 0;
    std::vector<std::string> strongSkills;
    std::vector<std::string> weakSkills;

    // Texts of the panel.
    std::string marksField, wrongAnswersField, correctAnswersField, timeAnswersField, accuracyField,
        gradeField;
    std::string createField, evaluateField, analysisField, applyField, understandField, recallField;
    std::vector<std::string> strongSkillsSpawn;  // "1.Strong apply skills in Algebra"
    std::vector<std::string> weakSkillsSpawn;

  private:
    void AssignStatFields();
    void AssignBloomFields();
    static std::vector<std::string> AssignSkills(const std::vector<std::string>& skills);
};

}  // namespace zr
