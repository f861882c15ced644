/*
 * Pins the arithmetic and wording of quiz results on quizzes built in memory, with no screen
 * involved. Two helpers make a quiz from a question count and a right count, and a third runs
 * ShowSummary on it, so most cases are a row of numbers set at a rounding or comparison edge. The
 * storing case goes further on one QuizSummary: ShowSummary computes the accuracy, then
 * StoreDataForServer takes it, extends the user's results, writes the preferences and hands the
 * statement to a recording upload. The remaining cases check the quiz card and the overview, which
 * work from question data and earlier results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "quiz/QuizOverview.h"
#include "quiz/QuizSummary.h"
#include "support/EngineFixtures.h"
#include "support/InMemoryPreferences.h"
#include "support/VirtualScheduler.h"
#include "sync/APIHandler.h"
#include "sync/SilentlyLogin.h"

using namespace zr;
using zr::test::Golden;
using zr::test::Minified;
using zr::test::RecordingUpload;

namespace {

// The flag `right` sets both the evaluation and the user's answer, so the two agree unless a test
// changes one afterwards. The negative mark is passed as zero or below, because it is added for a
// wrong answer.
QuizData::Question Mcq(std::string id, std::string lout, std::string skill, bool right,
                       int positive = 1, int negative = 0, int seconds = 45) {
    QuizData::Question q;
    q._id = std::move(id);
    q.type = "mcq";
    q.lout = std::move(lout);
    q.bloomLevel = std::move(skill);
    q.evaluation = right;
    q.q_question_marks = {positive, negative};
    q.q_question_duration = seconds;
    q.actualAnswers.mcqAnswer = {"B", "4"};
    if (right)
        q.userAnswers.mcqAnswer = {"B", "4"};
    else
        q.userAnswers.mcqAnswer = {"C", "5"};
    return q;
}

// n questions of one outcome and skill, the first `right` answered right.
QuizData::Root Quiz(int n, int right, const std::string& skill = "apply",
                    const std::string& lout = "Algebra") {
    QuizData::Root quiz;
    for (int i = 0; i < n; ++i) {
        // The right answers come first: Quiz(5, 4) marks q0 to q3 right and q4 wrong.
        quiz.questions.push_back(Mcq("q" + std::to_string(i), lout, skill, i < right));
        // One time per question, in milliseconds, so 10000 is ten seconds.
        quiz.timePerQuestion.push_back(10000);
    }
    return quiz;
}

// A new QuizSummary for each call keeps the figures of one quiz out of the next.
QuizSummary Summary(const QuizData::Root& quiz) {
    QuizSummary s;
    s.ShowSummary(quiz);
    return s;
}

}  // namespace

// Accuracy is the rounded percentage of right answers, and the grade follows from it. The rows
// hold both sides of two grade edges: 91 is A1 but 90 is A2, and 33 is D but 32 is E.
TEST(QuizReport, AccuracyAndGrade) {
    struct Case {
        int n, right, accuracy;
        const char* grade;
    };
    const Case cases[] = {
        {10, 7, 70, "B2"}, {10, 9, 90, "A2"},   {10, 10, 100, "A1"}, {3, 1, 33, "D"},
        {10, 0, 0, "E"},   {8, 5, 62, "B2"},  // 62.5 -> 62
        {8, 3, 38, "D"},                      // 37.5 -> 38
        {8, 1, 12, "E"},                      // 12.5 -> 12: ties to even
        {8, 7, 88, "A2"},                     // 87.5 -> 88
        {25, 8, 32, "E"},  {100, 91, 91, "A1"}, {5, 4, 80, "B1"},    {10, 5, 50, "C2"},
        {10, 6, 60, "C1"}, {0, 0, 0, "E"},  // no questions: no division by zero
    };
    for (const auto& c : cases) {
        const auto s = Summary(Quiz(c.n, c.right));
        EXPECT_EQ(s.accuracy, c.accuracy) << c.right << "/" << c.n;
        EXPECT_EQ(s.grade, c.grade) << c.right << "/" << c.n;
        EXPECT_EQ(s.accuracyField, std::to_string(c.accuracy));
    }
}

// Each quiz in the table has a single outcome and skill, so it yields one entry at most. The share
// of right answers must lie above 0.8 to be strong and below 0.2 to be weak; 2 of 3 lies between
// and gives neither.
TEST(QuizReport, StrongAndWeakSkillsInSinglePrecision) {
    struct Case {
        int n, right;
        bool strong, weak;
    };
    // 4 of 5 sums 0.2f four times to 0.800000012, which is not above 0.8f (it is above
    // the double 0.8); 8 of 10 sums 0.1f to 0.800000072, which is.
    const Case cases[] = {
        {5, 4, false, false}, {5, 5, true, false},   {5, 0, false, true}, {10, 8, true, false},
        {10, 1, false, true}, {10, 2, false, false},  // exactly 0.2f: not below it
        {3, 2, false, false},
    };
    for (const auto& c : cases) {
        const auto s = Summary(Quiz(c.n, c.right));
        EXPECT_EQ(s.strongSkills.size(), c.strong ? 1u : 0u) << c.right << "/" << c.n;
        EXPECT_EQ(s.weakSkills.size(), c.weak ? 1u : 0u) << c.right << "/" << c.n;
    }
    const auto strong = Summary(Quiz(5, 5));
    EXPECT_EQ(strong.strongSkills[0], "Strong apply skills in Algebra");
    EXPECT_EQ(strong.strongSkillsSpawn,
              (std::vector<std::string>{"1.Strong apply skills in Algebra"}));

    // Per outcome and skill, in order of first appearance.
    QuizData::Root mixed;
    // Algebra recall (a, d) and Geometry recall (e) are all right, Geometry apply (b, f) and
    // Algebra apply (c) all wrong. Algebra comes first among the weak skills although b precedes
    // c, so the order goes by outcome first and by skill within it.
    mixed.questions = {Mcq("a", "Algebra", "recall", true),  Mcq("b", "Geometry", "apply", false),
                       Mcq("c", "Algebra", "apply", false),  Mcq("d", "Algebra", "recall", true),
                       Mcq("e", "Geometry", "recall", true), Mcq("f", "Geometry", "apply", false)};
    const auto m = Summary(mixed);
    EXPECT_EQ(m.strongSkillsSpawn,
              (std::vector<std::string>{"1.Strong recall skills in Algebra",
                                        "2.Strong recall skills in Geometry"}));
    EXPECT_EQ(m.weakSkillsSpawn, (std::vector<std::string>{"1.Weak apply skills in Algebra",
                                                           "2.Weak apply skills in Geometry"}));
}

TEST(QuizReport, MarksSkillCountsAndTexts) {
    QuizData::Root quiz;
    for (int i = 0; i < 10; ++i) {
        // The first six are right at 4 marks, the other four cost 1 each.
        quiz.questions.push_back(Mcq("q" + std::to_string(i), "Algebra", "apply", i < 6, 4, -1));
    }
    // The field shows the average per question in whole seconds, not the total of 125. A half goes
    // to the even number, hence 12.5 down to 12 and 13.5 up to 14.
    quiz.timePerQuestion.assign(10, 12500);
    auto s = Summary(quiz);
    EXPECT_EQ(s.marks, 20);  // 6 * 4 - 4
    EXPECT_EQ(s.marksField, "Total marks scored - 20");
    EXPECT_EQ(s.correctAnswersField, "6/10");
    EXPECT_EQ(s.wrongAnswersField, "4/10");
    EXPECT_EQ(s.timeAnswersField, "12");  // 12.5 s -> 12
    quiz.timePerQuestion.assign(10, 13500);
    EXPECT_EQ(Summary(quiz).timeAnswersField, "14");  // 13.5 s -> 14

    QuizData::Root skills;
    // Each level gets one right question. The last three match no line of the report, since the
    // levels are compared by exact spelling and case.
    for (const char* level : {"create", "evaluate", "analysis", "apply", "understand", "recall",
                              "analyze", "Apply", ""}) {
        skills.questions.push_back(Mcq(level, "L", level, true));
    }
    // A wrong second recall question raises only the total of its line, giving 1/2.
    skills.questions.push_back(Mcq("x", "L", "recall", false));
    s = Summary(skills);
    // The padding after each label is part of the text and differs from line to line, so changing
    // it fails these comparisons.
    EXPECT_EQ(s.createField, "Create:         1/1");
    EXPECT_EQ(s.evaluateField, "Evaluate:      1/1");
    EXPECT_EQ(s.analysisField, "Analysis:       1/1");  // "analyze" counts in no line
    EXPECT_EQ(s.applyField, "Apply:            1/1");   // nor does "Apply"
    EXPECT_EQ(s.understandField, "Understand: 1/1");
    EXPECT_EQ(s.recallField, "Recall:            1/2");
    EXPECT_EQ(s.timeAnswersField, "0");  // no times recorded: 0, not NaN
}

TEST(QuizReport, StoreDataForServerRecordsTheResultAndSendsTheStatement) {
    // Keeps a copy of each statement, so its content and the number of uploads can be checked
    // after the call.
    struct RecordingQuizUpload : IQuizUpload {
        void WriteQuizDataToServer(const QuizSaveData::Root& s) override { sent.push_back(s); }
        std::vector<QuizSaveData::Root> sent;
    } upload;
    test::InMemoryPreferences preferences;
    // A fixed time keeps whatever the statement takes from the clock equal to the golden file on
    // every run.
    test::VirtualScheduler clock{IClock::FromCivil({2024, 3, 7, 1, 5, 9})};

    MainUserData::Root user;
    user.id = "u-17";
    user.first_name = "Asha";
    user.last_name = "Rao";
    user.user_mobile = "9876543210";
    user.board_name = "CBSE";
    user.grade_name = "VI";
    user.school_id = 42;
    user.lang_pref = "en";
    // This result has the same id as the quiz stored below, which shows that a new attempt is
    // appended and does not replace the old one.
    MainUserData::AssessmentDetail earlier;
    earlier.assessementId = "quiz-1";
    earlier.accuracy = 25;
    user.assessmentDetails = {earlier};

    QuizData::Root quiz;
    quiz.assessment_id = "quiz-1";
    quiz.subject = "maths";
    quiz.name = "fractions quiz";
    quiz.teacher_id = "teacher-3";
    quiz.thumbnail_url = "https://cdn/q1.png";
    quiz.updatedAt = "2024-03-01T10:00:00.000Z";
    quiz.total_ques = 4;
    quiz.questions = {Mcq("q0", "Algebra", "apply", true, 4, -1),
                      Mcq("q1", "Algebra", "recall", false, 4, -1),
                      Mcq("q2", "Geometry", "analysis", true, 2, 0, 60),
                      Mcq("q3", "Geometry", "create", false, 2, 0, 60)};
    // Mcq filled in single-choice answers, so they are cleared before the multiple-choice ones go
    // in. Copying them to the user's side keeps them in line with the evaluation, which is already
    // true.
    auto& mcms = quiz.questions[2];
    mcms.type = "mcms";
    mcms.actualAnswers = {};
    mcms.actualAnswers.mcmsAnswer.answers = {{"A", "1"}, {"C", "3"}};
    mcms.userAnswers = mcms.actualAnswers;
    // A question that ran out of time has empty user answers, a false evaluation and its full 60
    // seconds in the times below.
    auto& timedOut = quiz.questions[3];
    timedOut.type = "subjective";
    timedOut.actualAnswers = {};
    timedOut.actualAnswers.subjectiveAnswer = "photosynthesis";
    timedOut.userAnswers = {};
    quiz.timePerQuestion = {12000, 45000, 30500, 60000};

    QuizSummary summary;
    // This has to run first, because it sets the accuracy passed to StoreDataForServer: 2 of 4
    // right gives 50.
    summary.ShowSummary(quiz);
    EXPECT_EQ(summary.accuracy, 50);
    summary.StoreDataForServer(summary.accuracy, user, preferences, clock, upload);

    // Stops the test here if nothing was sent, since the next lines index the first statement.
    ASSERT_EQ(upload.sent.size(), 1u);
    EXPECT_EQ(ToJson(upload.sent[0]), Golden("quiz_statement.json"));
    EXPECT_EQ(upload.sent[0], summary.dataToBeSaved);

    ASSERT_EQ(user.assessmentDetails.size(), 2u);  // the earlier result stays first
    EXPECT_EQ(user.assessmentDetails[0], earlier);
    const auto& added = user.assessmentDetails[1];
    EXPECT_EQ(added.assessementId, "quiz-1");
    EXPECT_EQ(added.assessementType, "ASSESSEMENT_QUIZ");
    EXPECT_EQ(added.type, "ASSESSEMENT_QUIZ");
    EXPECT_EQ(added.subjectSlug, "maths");
    EXPECT_EQ(added.title, "fractions quiz");
    EXPECT_EQ(added.completionRate, 100);
    EXPECT_DOUBLE_EQ(added.accuracy, 50);
    // The stored score is the accuracy and not the marks, which would be 4 - 1 + 2 + 0 = 5.
    EXPECT_EQ(added.score, 50);
    EXPECT_EQ(added.correctResponses, 2);
    EXPECT_EQ(added.incorrectResponses, 2);
    // The sum in milliseconds: 12000 + 45000 + 30500 + 60000.
    EXPECT_EQ(added.timeSpent, 147500);
    EXPECT_EQ(added.updatedAt, "2024-03-01T10:00:00.000Z");
    EXPECT_EQ(added.LRS_ID, "quiz-1");
    // The stored text equals the user with the new result in it, so the result is added before the
    // user is written.
    EXPECT_EQ(preferences.GetString(SilentlyLogin::kCurrentUserDataKey, ""), ToJson(user));
}

// Seconds become minutes with an exact half going down: 90 s is 1.5 and gives 1, while 91 s gives
// 2. This differs from the accuracy, where a half goes to the even number.
TEST(QuizOverview, CardsAndMinutes) {
    const std::pair<int, int> minutes[] = {{450, 7}, {460, 8}, {0, 0}, {30, 0},
                                           {31, 1},  {90, 1},  {91, 2}};
    for (const auto& [seconds, expected] : minutes)
        EXPECT_EQ(QuizMinutes(seconds), expected) << seconds;

    MainUserData::Root user;
    MainUserData::AssessmentDetail first, second;
    first.assessementId = second.assessementId = "quiz-7";
    first.accuracy = 66.66;
    second.accuracy = 90;
    user.assessmentDetails = {first, second};

    QuizPreviewData::Data data;
    data._id = "quiz-7";
    data.name = "Fractions";
    data.questions.assign(10, "id");
    // The duration is per question: 10 times 46 s is 460 s, shown as 8 minutes. With 45 s below it
    // is 450 s, or 7.5 minutes, shown as 7.
    data.q_question_duration = 46;
    auto card = QuizButton::ForQuiz(data, user);
    EXPECT_EQ(card.subjectTitle, "Fractions");
    EXPECT_EQ(card.questionNumber, "No. of questions - 10");
    EXPECT_EQ(card.durationField, "Time: 8 minutes");
    EXPECT_TRUE(card.accuracyHolder);
    EXPECT_EQ(card.accuracyField, "66.7%");  // the first result counts
    EXPECT_NEAR(card.progressBar, 0.6666f, 1e-6);

    data._id = "quiz-8";  // never taken
    data.q_question_duration = 45;
    card = QuizButton::ForQuiz(data, user);
    EXPECT_FALSE(card.accuracyHolder);
    EXPECT_EQ(card.durationField, "Time: 7 minutes");
    EXPECT_TRUE(card.accuracyField.empty());
}

TEST(QuizOverview, OverviewFiguresAndOutcomes) {
    QuizData::Root quiz;
    quiz.subject = "maths";
    quiz.name = "weekly test";
    // Recall occurs twice but is listed once, so Algebra ends up with five skills. These six
    // questions bring 12 of the 16 marks; negative marks do not reduce the total.
    for (const char* skill : {"recall", "apply", "recall", "understand", "analyze", "evaluate"}) {
        quiz.questions.push_back(Mcq(skill, "Algebra", skill, true, 2, -1, 46));
    }
    quiz.questions.push_back(Mcq("g", "Geometry", "Create", true, 3, 0, 46));
    // Without an outcome the question still counts towards the number of questions, the 460
    // seconds and the marks.
    quiz.questions.push_back(Mcq("none", "", "recall", true, 1, 0, 46));
    quiz.questions.push_back(Mcq("h", "Geometry", "Create", true, 0, 0, 46));
    // Algebra and apply are both known by now, so this adds neither an outcome nor a skill.
    quiz.questions.push_back(Mcq("i", "Algebra", "apply", true, 0, 0, 46));

    const auto o = QuizOverview::SetOverview(quiz);
    EXPECT_EQ(o.subjectNameField, "Maths");
    EXPECT_EQ(o.quizNameField, "Weekly test");
    EXPECT_EQ(o.questionNumberField, "10");
    EXPECT_EQ(o.duration, 460);
    EXPECT_EQ(o.durationField, "8m");
    EXPECT_EQ(o.marks, 16);
    EXPECT_EQ(o.marksField, "16");
    ASSERT_EQ(o.outcomeData.size(), 2u);  // the question without an outcome joins none
    EXPECT_EQ(o.outcomeData[0],
              (QuizOutcome{"Algebra", {"recall", "apply", "understand", "analyze", "evaluate"}}));
    EXPECT_EQ(o.outcomeData[1], (QuizOutcome{"Geometry", {"Create"}}));

    const auto algebra = OutcomeCard::SetOutcome(o.outcomeData[0]);
    EXPECT_TRUE(algebra.large);
    // The first row takes four chips and the fifth goes to the second row.
    ASSERT_EQ(algebra.row1.size(), 4u);
    ASSERT_EQ(algebra.row2.size(), 1u);
    EXPECT_EQ(algebra.row1[0], (BloomChip{"Recall", "#879EE7"}));
    EXPECT_EQ(algebra.row1[3], (BloomChip{"Analyze", "#FFD54F"}));
    EXPECT_EQ(algebra.row2[0], (BloomChip{"Evaluate", "#FF9933"}));
    const auto geometry = OutcomeCard::SetOutcome(o.outcomeData[1]);
    EXPECT_FALSE(geometry.large);
    EXPECT_EQ(geometry.row1[0], (BloomChip{"Create", "#FF6B73"}));  // coloured by its lower case

    EXPECT_EQ(GetBloomColors("understand"), "#49C5CC");
    EXPECT_EQ(GetBloomColors("apply"), "#5CCD9B");
    EXPECT_EQ(GetBloomColors("analysis"), "#FF0000");  // the report's spelling has no colour
}
