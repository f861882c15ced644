/*
 * Checks the quiz records in both directions: JSON read into questions, answers and statements,
 * and the same records written back. Reading a question is the involved part, because its raw
 * answer is interpreted by the question's type and turned into actualAnswers, while userAnswers
 * holds what the student chose. Choice answers go through text clean-up first, and one that does
 * not fit its type fails the read with the question's id in the error. Other tests pin the exact
 * member order of the written JSON and check that filled records survive a write and a read.
 */
#include <gtest/gtest.h>

#include "data/records/QuizData.h"

using namespace zr;

namespace {

template <class T>
void ExpectRoundTrip(const T& original) {
    // The record is compared after one trip and its text after a second write, so a loss shows up
    // even in a member that the record's equality might not look at.
    const std::string json = ToJson(original);
    auto back = FromJson<T>(json);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, original) << json;
    EXPECT_EQ(ToJson(*back), json);
}

Result<QuizData::Question> ReadQuestion(const std::string& type, const std::string& answer) {
    // The type is placed inside quotes but the answer is inserted as raw JSON, so a text answer
    // must bring its own quotes. The fixed id q7 is what the error checks search for.
    return FromJson<QuizData::Question>(R"({"_id":"q7","type":")" + type + R"(","answer":)" +
                                        answer + "}");
}

}  // namespace

TEST(RecordsQuiz, BuildsCorrectAnswerFromAnswerByType) {
    struct Case {
        const char* type;
        const char* answer;
        const char* answerString;
    };
    // For mcms the option names are joined with commas, so A and C give "A,C" and an empty array
    // gives an empty text. An mcq answer gives just its option name, here "B" and not the value
    // "4".
    const Case cases[] = {
        {"mcq", R"({"option_name":"B","option_value":"4"})", "B"},
        {"mcms",
         R"([{"option_name":"A","option_value":"x"},{"option_name":"C","option_value":"y"}])",
         "A,C"},
        {"mcms", "[]", ""},
        // Free answers: a JSON text keeps the text it stands for, other values their JSON.
        {"subjective", R"("photosynthesis")", "photosynthesis"},
        {"subjective", R"("say \"hi\"\\n")", "say \"hi\"\\n"},  // no clean-up for free answers
        {"fill", "42", "42"},
        {"", R"({"k":[1,2]})", R"({"k":[1,2]})"},
        {"subjective", "null", ""},
    };
    for (const auto& c : cases) {
        auto q = ReadQuestion(c.type, c.answer);
        ASSERT_TRUE(q.ok()) << c.answer << ": " << q.error();
        EXPECT_EQ(q->actualAnswers.GetAnswerString(c.type), c.answerString) << c.answer;
        // Reading the correct answer must not leak into the student's own answers, which stay at
        // their defaults.
        EXPECT_EQ(q->userAnswers, QuizData::Answers{}) << c.answer;
    }
    // Index 1 is the two-option mcms case above, so a new case must not be put before it.
    auto mcms = ReadQuestion("mcms", cases[1].answer);
    ASSERT_EQ(mcms->actualAnswers.mcmsAnswer.answers.size(), 2u);
    EXPECT_EQ(mcms->actualAnswers.mcmsAnswer.answers[1], (QuizData::Answer{"C", "y"}));
}

TEST(RecordsQuiz, AnswersReadTwiceIntoTheSameQuestionAreOneSet) {
    // The second value replaces the first whole: no mcq or free answer of the
    // first read stays beside the second read's choices.
    auto quiz = FromJson<QuizData::Root>(
        R"({"questions":[{"_id":"q1","type":"mcms","answer":[{"option_name":"A"}],)"
        R"("userAnswers":{"mcqAnswer":{"option_name":"B"},"subjectiveAnswer":"b"},)"
        R"("userAnswers":{"mcmsAnswer":{"answers":[{"option_name":"A"}]}}}]})");
    ASSERT_TRUE(quiz.ok()) << quiz.error();
    ASSERT_EQ(quiz->questions.size(), 1u);
    // The braces stand for an empty mcq answer, an mcms list with the single option A without a
    // value, and an empty free answer. Merging the two reads would leave "B" or "b" behind and
    // break the comparison.
    const QuizData::Answers one{{}, {{{"A", ""}}}, ""};
    EXPECT_EQ(quiz->questions[0].userAnswers, one);
}

TEST(RecordsQuiz, CleansChoiceAnswersBeforeReading) {
    // In the JSON text a doubly escaped line break is backslash, backslash, n.
    auto q = ReadQuestion("mcq", R"({"option_name":"A","option_value":"x\\ny\\tz&colon 1"})");
    ASSERT_TRUE(q.ok()) << q.error();
    // Each doubly escaped n or t becomes one space and &colon becomes a colon, which turns the
    // option value into "x y z: 1".
    EXPECT_EQ(q->actualAnswers.mcqAnswer.option_value, "x y z: 1");
    auto m = ReadQuestion("mcms", R"([{"option_name":"A&colon","option_value":"p\\rq"}])");
    ASSERT_TRUE(m.ok()) << m.error();
    // Option names are cleaned as well as values, and this also holds for choices inside an array.
    EXPECT_EQ(m->actualAnswers.mcmsAnswer.answers.at(0), (QuizData::Answer{"A:", "p q"}));
}

TEST(RecordsQuiz, AnswerNotMatchingItsTypeFailsTheRead) {
    // An mcq needs one object and an mcms an array of objects, so even a single null or text
    // element is refused. In the last case three backslashes and an n are cleaned to one backslash
    // and a space, which is not a valid JSON escape.
    const std::pair<const char*, const char*> cases[] = {
        {"mcq", R"([{"option_name":"A"}])"},
        {"mcq", R"("A")"},
        {"mcq", "null"},
        {"mcq", "7"},
        {"mcms", R"({"option_name":"A"})"},
        {"mcms", R"(["A","C"])"},
        {"mcms", R"([{"option_name":"A"},null])"},
        {"mcq", R"({"option_name":"A","option_value":"\\\n"})"},  // invalid JSON once cleaned
    };
    for (const auto& [type, answer] : cases) {
        auto q = ReadQuestion(type, answer);
        ASSERT_FALSE(q.ok()) << type << " " << answer;
        EXPECT_NE(q.error().find("'q7'"), std::string::npos) << q.error();
    }
    // For an mcq a missing answer fails just as null does, unlike a question without a type, where
    // null is accepted.
    auto missing = FromJson<QuizData::Question>(R"({"_id":"q7","type":"mcq"})");
    EXPECT_FALSE(missing.ok());

    // One bad question fails the whole quiz; the next read is not affected.
    auto quiz = FromJson<QuizData::Root>(
        R"({"questions":[{"type":"mcq","answer":{"option_name":"A"}},{"_id":"q7","type":"mcms","answer":{}}]})");
    ASSERT_FALSE(quiz.ok());
    // The first question is valid, so the error has to name q7, the one that failed inside the
    // list.
    EXPECT_NE(quiz.error().find("'q7'"), std::string::npos) << quiz.error();
    // A failure must not linger into a later read. An empty object is enough for an mcq; only the
    // wrong JSON kind is refused.
    EXPECT_TRUE(FromJson<QuizData::Root>(R"({"questions":[{"type":"mcq","answer":{}}]})").ok());
}

TEST(RecordsQuiz, ReadsWholeQuizAroundTheAnswers) {
    // Keys after each answer and after the question list must still be read: the
    // answers are parsed while the quiz itself is being read.
    auto quiz = FromJson<QuizData::Root>(
        R"({"name":"Unit 1","sequence":3,"questions":[)"
        R"({"_id":"q1","type":"mcq","answer":{"option_name":"B","option_value":"2"},)"
        R"("additional_info":{"has_latex":"1","topic_name":["Motion"]},"bloomLevel":"Recall",)"
        R"("q_question_marks":{"positive":4,"negative":-1},"actualAnswers":{"subjectiveAnswer":"stale"}},)"
        R"({"_id":"q2","type":"mcms","answer":[{"option_name":"A"},{"option_name":"D"}],"lout":"L2",)"
        R"("data":{"options":[{"option_name":"A","option_value":"$x^2$","option_type":"text"}]}},)"
        R"({"_id":"q3","type":"subjective","answer":"free","image":"i.png"}],)"
        R"("data":[1,{"a":null},"x"],"assessment_id":"as1","total_ques":3,"unknown":true})");
    ASSERT_TRUE(quiz.ok()) << quiz.error();
    EXPECT_EQ(quiz->name, "Unit 1");
    EXPECT_EQ(quiz->assessment_id, "as1");
    EXPECT_EQ(quiz->total_ques, 3);
    ASSERT_EQ(quiz->data.size(), 3u);
    // Elements of the quiz's data list can be any JSON, so each one is kept as its own JSON text
    // instead of being converted to a fixed type.
    EXPECT_EQ(quiz->data[1].text, R"({"a":null})");
    ASSERT_EQ(quiz->questions.size(), 3u);
    const auto& q1 = quiz->questions[0];
    EXPECT_EQ(q1.additional_info.topic_name, (std::vector<std::string>{"Motion"}));
    EXPECT_EQ(q1.bloomLevel, "Recall");
    EXPECT_EQ(q1.q_question_marks.negative, -1);
    EXPECT_EQ(q1.actualAnswers, (QuizData::Answers{{"B", "2"}, {}, ""}));  // rebuilt, not read
    EXPECT_EQ(quiz->questions[1].lout, "L2");
    // The option text under data is kept as it came, including the math markup.
    EXPECT_EQ(quiz->questions[1].data.options.at(0).option_value, "$x^2$");
    EXPECT_EQ(quiz->questions[1].actualAnswers.GetAnswerString("mcms"), "A,D");
    EXPECT_EQ(quiz->questions[2].actualAnswers.subjectiveAnswer, "free");
    EXPECT_EQ(quiz->questions[2].image, "i.png");

    // During play the student's answers are kept through a write and read.
    auto played = *quiz;
    // The student's choice goes into userAnswers only. Since actualAnswers is rebuilt from answer
    // on reading, the round trip below can succeed only if the raw answer is written out as well.
    played.questions[1].userAnswers.mcmsAnswer.answers = {{"A", ""}};
    played.questions[1].evaluation = true;
    played.timePerQuestion = {1200, 0, 60000};
    ExpectRoundTrip(played);
}

TEST(RecordsQuiz, QuestionWritesEveryFieldInDeclarationOrder) {
    // This is the text of a default set of answers. It is used twice below, for actualAnswers and
    // for userAnswers, which share one type.
    const std::string empty =
        R"({"mcqAnswer":{"option_name":"","option_value":""},"mcmsAnswer":{"answers":[]},"subjectiveAnswer":""})";
    const std::string expected =
        R"({"_id":"","questionText":"","sequence":0,"grade_id":"","subject_id":"","assessment_id":"",)"
        R"("grade":"","type":"","is_public":false,"data":{"options":[]},"answer":null,)"
        R"("additional_info":{"has_latex":"","topic_name":[]},"question_release_date":"",)"
        R"("created_by":"","updated_by":"","created_at":"","updated_at":"","isDelete":0,)"
        R"("asset_type":0,"bloomLevel":"","difficultyLevel":"","methods":"","lout":"","board_id":"",)"
        R"("board":"","base_question_id":"","subject":"","school_id":0,"teacher_id":"",)"
        R"("q_question_duration":0,"q_question_marks":{"positive":0,"negative":0},)"
        R"("actualAnswers":)" +
        empty + R"(,"userAnswers":)" + empty + R"(,"evaluation":false,"image":""})";
    // The whole text is compared, so adding, renaming or moving a member of the question has to be
    // matched in the expected text.
    EXPECT_EQ(ToJson(QuizData::Question{}), expected);
    auto back = FromJson<QuizData::Question>(expected);  // a null answer reads as absent
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, QuizData::Question{});
    EXPECT_EQ(ToJson(QuizData::Option{"A", "1", "text", ""}),
              R"({"option_name":"A","option_value":"1","option_type":"text","option_image":""})");
}

TEST(RecordsQuiz, StatementWritesMembersInOrder) {
    // A default record writes every member, with empty texts, zeros and empty lists, and none is
    // left out for being empty. This fixes both the key names and their order.
    EXPECT_EQ(
        ToJson(QuizSaveData::Root{}),
        R"({"actor":{"id":"","name":"","mobile_number":"","userType":""},"verb":"",)"
        R"("learn_object":{"id":"","type":"","interaction_type":"","mappedChildObjectIds":[],)"
        R"("bloom_responses":[],"maximum_duration":0,"maximum_marks":0,"minimum_marks":0,)"
        R"("correct_responses":[],"subjectSlug":"","teacher_id":"","teacher_code":"",)"
        R"("thumbnail_url":"","title":"","subject":"","typeExam":""},)"
        R"("context":{"timestamp":"","global_session":"","learning_session":"","board_name":"",)"
        R"("grade_name":"","school_id":0,"language":"","powerups":{"status":""}},)"
        R"("learn_object_id":"","learn_object_type":"",)"
        R"("result":{"score":0,"incorrect_responses":0,"correct_responses":0,"user_response":[],)"
        R"("time_per_question":[],"rightRecallCount":0,"wrongRecallCount":0,)"
        R"("rightUnderstandCount":0,"wrongUnderstandCount":0,"rightAnalyseCount":0,)"
        R"("wrongAnalyseCount":0,"rightApplyCount":0,"wrongApplyCount":0,"rightEvaluateCount":0,)"
        R"("wrongEvaluateCount":0,"rightCreateCount":0,"wrongCreateCount":0,"duration":0,)"
        R"("completion":false}})");
}

TEST(RecordsQuiz, RoundTrips) {
    QuizSaveData::Root s;
    s.actor = {"u1", "Asha Rao", "98", "student"};
    s.verb = "COMPLETED";
    // The values fill the members by position, in the order of the JSON in the test above: 120 is
    // maximum_duration, 8 and -2 are the maximum and minimum marks. Swapping two texts here would
    // still compile.
    s.learn_object = {"as1",
                      "ASSESSEMENT_QUIZ",
                      "true_false",
                      {"q1", "q2"},
                      {"Recall", "Apply"},
                      120,
                      8,
                      -2,
                      {"B", "A,C"},
                      "physics",
                      "t9",
                      "",
                      "https://x",
                      "Unit 1",
                      "Physics",
                      "quiz"};
    s.context = {"2024-03-05T10:00:00", "a", "b", "CBSE", "VI", 12, "english", {"off"}};
    s.learn_object_id = "as1";
    s.learn_object_type = "ASSESSEMENT_QUIZ";
    // The values start with score 3, then one incorrect and one correct response. Of the twelve
    // counts after the times, the first 1 is rightRecallCount and the second wrongUnderstandCount;
    // 65 is the duration.
    s.result = {3, 1, 1, {"B", "A"}, {4000, 61000}, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 65, true};
    ExpectRoundTrip(s);

    QuizPreviewData::Root list;
    list.title = "Quizzes";
    // The reference points into the rails list, so no other rail may be added before the last use
    // of it; growing the list could move the element.
    auto& rail = list.rails.emplace_back();
    // This assignment replaces the whole rail, including its data list, so the cards have to be
    // set after it.
    rail = {"r1", "quiz", "sub", "Physics", "d", true, "grid", "card", 2, {}};
    QuizPreviewData::Data card;
    card._id = "as1";
    card.school_id = 12;
    card.teacher_id = -1;
    card.grade = 6;
    card.name = "Unit 1";
    card.questions = {"q1", "q2"};
    card.q_question_marks = {4, -1};
    card.q_question_duration = 30;
    card.multiplayer_active = true;
    // The second card is left at its defaults, so the round trip covers an untouched record next
    // to a filled one.
    rail.data = {card, {}};
    ExpectRoundTrip(list);
}
