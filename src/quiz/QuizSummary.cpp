/*
 * Turns a played quiz into report figures, display texts and records to save. ShowSummary runs
 * first: it keeps a copy of the quiz, tallies it in one pass over the questions, then derives
 * accuracy, grade, skill lists and texts from those tallies. BuildQuizStatement and
 * StoreDataForServer read the same members, so they describe whichever quiz was last summarised.
 * Saving changes the caller's user record as well as this object.
 */
#include "quiz/QuizSummary.h"

#include <algorithm>
#include <numeric>

#include "core/HelperScript.h"
#include "core/Timestamp.h"
#include "sync/SilentlyLogin.h"

namespace zr {

// Bounds are exclusive and tested from the top down, so the order of the tests matters: 91 is "A1"
// but 90 is "A2", and 33 is "D" but 32 is "E".
std::string QuizGrade(int accuracy) {
    if (accuracy > 90) return "A1";
    if (accuracy > 80) return "A2";
    if (accuracy > 70) return "B1";
    if (accuracy > 60) return "B2";
    if (accuracy > 50) return "C1";
    if (accuracy > 40) return "C2";
    if (accuracy > 32) return "D";
    return "E";
}

namespace {

// Keeps the first occurrence and the insertion order, which later becomes the numbering on the
// panel.
void AddUnique(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

}  // namespace

// Starts from a blank object because the tallies below only add; without the reset a second call
// would pile onto the first. The argument must not be this object's own quizData, which the reset
// empties before it is copied.
void QuizSummary::ShowSummary(const QuizData::Root& quiz) {
    *this = QuizSummary();
    quizData = quiz;

    // Summed in 64 bits so that many int32 times cannot overflow the total.
    int64_t totalMs = 0;
    for (int32_t ms : quiz.timePerQuestion) totalMs += ms;
    // An average over no questions is none at all, not NaN.
    avgTime = quiz.timePerQuestion.empty()
                  ? 0.0f
                  : static_cast<float>(static_cast<double>(totalMs) /
                                       static_cast<double>(quiz.timePerQuestion.size()));

    // Each question feeds three independent tallies: its outcome and skill group, the per-level
    // counters, and the overall marks and right or wrong counts.
    for (const auto& q : quiz.questions) {
        results.emplace_back(q._id, q.evaluation);

        auto data = std::find_if(skillDatas.begin(), skillDatas.end(),
                                 [&](const SkillData& s) { return s.lout == q.lout; });
        if (data == skillDatas.end()) {
            skillDatas.push_back({q.lout, {}});
            // push_back may reallocate and invalidate iterators, so the new entry is looked up
            // again from the end. The inner list below does the same.
            data = std::prev(skillDatas.end());
        }
        auto skill = std::find_if(data->bloomResults.begin(), data->bloomResults.end(),
                                  [&](const auto& entry) { return entry.first == q.bloomLevel; });
        if (skill == data->bloomResults.end()) {
            data->bloomResults.push_back({q.bloomLevel, {}});
            skill = std::prev(data->bloomResults.end());
        }
        skill->second.push_back(q.evaluation);

        const int right = q.evaluation ? 1 : 0;
        const std::string& level = q.bloomLevel;
        // The match is exact and case-sensitive. A question with another level moves none of these
        // counters, yet still counts in its skill group, the marks and the accuracy.
        if (level == "create") {
            ++totalCreate;
            create += right;
        } else if (level == "evaluate") {
            ++totalEvaluate;
            evaluate += right;
        } else if (level == "analysis") {
            ++totalAnalysis;
            analysis += right;
        } else if (level == "apply") {
            ++totalApply;
            apply += right;
        } else if (level == "understand") {
            ++totalUnderstand;
            understand += right;
        } else if (level == "recall") {
            ++totalRecall;
            recall += right;
        }
        // Only the evaluation decides. The negative mark is added as stored, so it lowers the
        // total only when it is below zero: with marks of 4 and -1, three right and one wrong give
        // 11.
        if (q.evaluation) {
            ++correctAnswers;
            marks += q.q_question_marks.positive;
        } else {
            ++wrongAnswers;
            marks += q.q_question_marks.negative;
        }
    }

    const size_t count = quiz.questions.size();
    // An empty quiz gets accuracy 0, hence grade "E", instead of dividing by zero. With 5 of 8
    // right the exact value is 62.5, which rounds to the even 62 and grades "B2".
    const float exactAccuracy =
        count == 0 ? 0.0f : static_cast<float>(correctAnswers * 100) / static_cast<float>(count);
    accuracy = HelperScript::RoundToEven(exactAccuracy);
    grade = QuizGrade(accuracy);

    for (const auto& data : skillDatas) {
        for (const auto& [skill, evaluations] : data.bloomResults) {
            float share = 0.0f;
            // A group is created only when a question is put in it, so the size is never zero
            // here.
            const float step = 1.0f / static_cast<float>(evaluations.size());
            for (bool right : evaluations) {
                if (right) share += step;
            }
            // Shares between the two limits appear in neither list: 5 of 6 right is strong, 3 of 4
            // is neither, 1 of 6 is weak. A group with a single question is always strong or weak.
            if (share > 0.8f) {
                AddUnique(strongSkills, "Strong " + skill + " skills in " + data.lout);
            } else if (share < 0.2f) {
                AddUnique(weakSkills, "Weak " + skill + " skills in " + data.lout);
            }
        }
    }

    // The texts come last because they read the finished counters, grade and skill lists.
    averageSeconds = HelperScript::RoundToEven(avgTime / 1000.0f);
    AssignStatFields();
    AssignBloomFields();
    strongSkillsSpawn = AssignSkills(strongSkills);
    weakSkillsSpawn = AssignSkills(weakSkills);
}

void QuizSummary::AssignStatFields() {
    const std::string count = std::to_string(quizData.questions.size());
    marksField = "Total marks scored - " + std::to_string(marks);
    wrongAnswersField = std::to_string(wrongAnswers) + "/" + count;
    correctAnswersField = std::to_string(correctAnswers) + "/" + count;
    timeAnswersField = std::to_string(averageSeconds);
    accuracyField = std::to_string(accuracy);
    gradeField = grade;
}

// Shows right answers over questions asked per level; a level the quiz lacks reads "0/0". The
// labels carry different amounts of padding, so changing one shifts its number on the panel.
void QuizSummary::AssignBloomFields() {
    auto text = [](const char* label, int right, int total) {
        return label + std::to_string(right) + "/" + std::to_string(total);
    };
    createField = text("Create:         ", create, totalCreate);
    evaluateField = text("Evaluate:      ", evaluate, totalEvaluate);
    analysisField = text("Analysis:       ", analysis, totalAnalysis);
    applyField = text("Apply:            ", apply, totalApply);
    understandField = text("Understand: ", understand, totalUnderstand);
    recallField = text("Recall:            ", recall, totalRecall);
}

std::vector<std::string> QuizSummary::AssignSkills(const std::vector<std::string>& skills) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < skills.size(); ++i) {
        texts.push_back(std::to_string(i + 1) + "." + skills[i]);
    }
    return texts;
}

// Changes nothing in this object, and takes the time as an argument, so the same summary, user and
// timestamp give the same statement.
QuizSaveData::Root QuizSummary::BuildQuizStatement(const MainUserData::Root& user,
                                                   const std::string& timestamp) const {
    QuizSaveData::Root s;
    s.actor = {user.id, user.first_name + " " + user.last_name, user.user_mobile, "student"};
    s.verb = "COMPLETED";

    auto& lo = s.learn_object;
    lo.id = quizData.assessment_id;
    lo.type = "ASSESSEMENT_QUIZ";
    lo.interaction_type = "true_false";
    // The lists grow together, so one index means the same question in each, and in user_response
    // below. The mark limits are plain sums: the score with every answer right, and with every
    // answer wrong.
    for (const auto& q : quizData.questions) {
        lo.mappedChildObjectIds.push_back(q._id);
        lo.bloom_responses.push_back(q.bloomLevel);
        lo.maximum_duration += q.q_question_duration;
        lo.maximum_marks += q.q_question_marks.positive;
        lo.minimum_marks += q.q_question_marks.negative;
        lo.correct_responses.push_back(q.actualAnswers.GetAnswerString(q.type));
    }
    lo.subjectSlug = quizData.subject;
    lo.teacher_id = quizData.teacher_id;
    lo.thumbnail_url = quizData.thumbnail_url;
    lo.title = quizData.name;
    lo.subject = quizData.subject;
    lo.typeExam = "quiz";

    auto& c = s.context;
    c.timestamp = timestamp;
    // Both session ids are the timestamp plus a suffix, so equal timestamps yield equal ids.
    c.global_session = timestamp + "global";
    c.learning_session = timestamp + "learning";
    c.board_name = user.board_name;
    c.grade_name = user.grade_name;
    c.school_id = user.school_id;
    c.language = user.lang_pref;
    c.powerups.status = "off";

    s.learn_object_id = quizData.assessment_id;
    s.learn_object_type = "ASSESSEMENT_QUIZ";

    auto& r = s.result;
    r.score = marks;
    r.incorrect_responses = wrongAnswers;
    r.correct_responses = correctAnswers;
    for (const auto& q : quizData.questions) {
        r.user_response.push_back(q.userAnswers.GetAnswerString(q.type));
    }
    r.time_per_question = quizData.timePerQuestion;
    r.rightRecallCount = recall;
    // Wrong counts are not tallied separately; each is the level's total minus its right answers.
    r.wrongRecallCount = totalRecall - recall;
    r.rightUnderstandCount = understand;
    r.wrongUnderstandCount = totalUnderstand - understand;
    r.rightAnalyseCount = analysis;
    r.wrongAnalyseCount = totalAnalysis - analysis;
    r.rightApplyCount = apply;
    r.wrongApplyCount = totalApply - apply;
    r.rightEvaluateCount = evaluate;
    r.wrongEvaluateCount = totalEvaluate - evaluate;
    r.rightCreateCount = create;
    r.wrongCreateCount = totalCreate - create;
    // The average is cut to whole milliseconds before multiplying, so this can fall below the real
    // sum: times of 1000, 1001 and 1001 average 1000.67 and give 3000, not 3002.
    r.duration = HelperScript::Truncate(static_cast<double>(HelperScript::Truncate(avgTime)) *
                                        static_cast<double>(quizData.questions.size()));
    r.completion = true;
    return s;
}

// Every call appends another entry to the user's assessmentDetails, so call it once per finished
// attempt, after ShowSummary. The accuracy passed in fills both accuracy and score of that entry;
// the statement carries the marks instead.
void QuizSummary::StoreDataForServer(int accuracyValue, MainUserData::Root& user,
                                     IPreferences& preferences, IClock& clock,
                                     IQuizUpload& upload) {
    dataToBeSaved =
        BuildQuizStatement(user, FormatUtc(clock.NowUnixMillis(), "yyyy-MM-ddTHH:mm:ss"));

    MainUserData::AssessmentDetail result;
    result.assessementId = quizData.assessment_id;
    result.assessementType = "ASSESSEMENT_QUIZ";
    result.type = "ASSESSEMENT_QUIZ";
    result.subject = quizData.subject;
    result.subjectSlug = quizData.subject;
    result.title = quizData.name;
    result.completionRate = 100;
    result.accuracy = accuracyValue;
    result.score = accuracyValue;
    result.correctResponses = correctAnswers;
    result.incorrectResponses = quizData.total_ques - correctAnswers;
    int64_t spent = 0;
    // Adds up the recorded times themselves, unlike the statement's duration, which is rebuilt
    // from the average.
    for (int32_t ms : quizData.timePerQuestion) spent += ms;
    result.timeSpent = HelperScript::Truncate(static_cast<double>(spent));
    result.updatedAt = quizData.updatedAt;
    result.thumbnailUrl = quizData.thumbnail_url;
    result.LRS_ID = quizData.assessment_id;
    user.assessmentDetails.push_back(std::move(result));

    // Serialised only after the new result is appended, so the stored record includes it.
    preferences.SetString(SilentlyLogin::kCurrentUserDataKey, ToJson(user));
    upload.WriteQuizDataToServer(dataToBeSaved);
}

}  // namespace zr
