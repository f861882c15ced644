/*
 * Checks the user profile, the saved learning statements and the per-question record against their
 * JSON form. Two builders, FilledUser and IslandStatement, supply filled records, which the tests
 * write, read back and compare. Default records are written too, to fix the key names and the
 * order of members. The reading tests use answers with wrong types, nulls and unknown keys, and
 * expect a successful read in which the affected members keep their defaults.
 */
#include <gtest/gtest.h>

#include "data/records/MainSavedData.h"
#include "data/records/MainUserData.h"
#include "data/records/QuestionData.h"

using namespace zr;

namespace {

template <class T>
void ExpectRoundTrip(const T& original) {
    const std::string json = ToJson(original);
    auto back = FromJson<T>(json);
    ASSERT_TRUE(back.ok()) << back.error();
    // Equality is exact, also for the floating-point members, so numbers must be written with
    // enough digits to read back as the same value.
    EXPECT_EQ(*back, original) << json;
    EXPECT_EQ(ToJson(*back), json);
}

// Values are filled several levels deep, from user to subject to chapter to topic, because a
// default user has empty lists and would leave the nested records untested.
MainUserData::Root FilledUser() {
    MainUserData::Root u;
    u.id = "u-42";
    u.migratedId = "m-1";
    u.user_token = "tok";
    u.user_batch = "B";
    u.editor_lang = "en";
    u.user_type = "student";
    // The quotes inside the name have to be escaped on writing and restored on reading.
    u.username = "Asha \"Ace\" Rao";
    u.avatar = "VII";
    u.first_name = "Asha";
    u.last_name = "Rao";
    u.user_email = "asha@example.org";
    u.country_code = "+91";
    u.user_mobile = "9876543210";
    u.lang_pref = "hindi";
    u.school_id = 12;
    u.grade_name = "VI";
    u.grade_id = 6;
    u.board_name = "CBSE";
    // The values are positional: after the logo come the activated boards, then openRegistration
    // as the text "true", not a boolean. One board has an empty grade list and one language name
    // is not ASCII.
    u.school = {"s1",
                "Green Valley",
                3,
                "yes",
                "https://x/logo.png",
                {{"CBSE", {"VI", "VII"}}, {"ICSE", {}}},
                "true",
                {"english", "हिन्दी"},
                {"learn"},
                {"quiz"},
                "hybrid"};
    // The ellipsis and the line break in the message test non-ASCII text and control characters.
    u.config = {"1", "0", "Search…", {"link", "Hi\nthere", "m"}, "no", "locked", {"home", "quiz"}};
    u.version_code = "77";
    u.knowledge_wealth = 1200;
    u.knowledge_currency = -3;
    u.learning_currency = 450;
    // The empty braces are the chapter list, filled further down, and 44 is chapter_completion. In
    // a subject that member comes last.
    MainUserData::SubjectDetail s{"physics", "sub1", "Physics", 9, 123.25, 10, 20, 30, {}, 44};
    // In a chapter the completion comes before the time, unlike in a subject, so 50 is the
    // completion and 61.5 the time.
    MainUserData::Chapter c{"motion", "ch1", "Motion", 4, 50, 61.5, 7, 8, 9, {}};
    c.topic.push_back({"speed", "Speed", "t1", 2.345, 40.0, 80, 2, 12});
    c.topic.push_back({"force", "Force", "t2", 0.1, 1e-3, 0, 1, 4});
    // The lists take copies, so topics must be in the chapter before it is added here, and the
    // subject must be complete before it goes into the user.
    s.chapter.push_back(c);
    u.subjectDetails.push_back(s);
    u.totalAssessments = 1;
    // The numbers after the title are accuracy, completion rate, score, correct and incorrect
    // responses and time spent. They agree with each other: 4 correct out of 6 is 66.67 percent.
    u.assessmentDetails.push_back({"a1", "quiz", "QUIZ", "Physics", "physics", "Unit 1", 66.67, 100,
                                   5, 4, 2, 300, "2024-03-05", "https://x/t.png", "lrs-9"});
    u.can_change_grade = true;
    u.can_change_language = true;
    return u;
}

}  // namespace

TEST(RecordsUser, RoundTripKeepsEveryField) {
    ExpectRoundTrip(FilledUser());
}

TEST(RecordsUser, WritesEveryFieldInDeclarationOrder) {
    // Fractional members that are zero are written as a plain 0, without a decimal point, just
    // like whole numbers.
    EXPECT_EQ(
        ToJson(MainUserData::Root{}),
        R"({"id":"","migratedId":"","user_token":"","user_batch":"","editor_lang":"","user_type":"",)"
        R"("username":"","avatar":"","first_name":"","last_name":"","user_email":"","country_code":"",)"
        R"("user_mobile":"","lang_pref":"","school_id":0,"grade_name":"","grade_id":0,"board_name":"",)"
        R"("school":{"id":"","name":"","schoolChainId":0,"whitelabelling_enabled":"","logo":"",)"
        R"("activatedBoards":[],"openRegistration":"","activatedLanguages":[],"activatedProducts":[],)"
        R"("unlockedProducts":[],"implementationModel":""},)"
        R"("config":{"allowUsage":"","searchEnable":"","searchText":"",)"
        R"("cta":{"type":"","message":"","meta":""},"reverseLayout":"","islandBehaviour":"",)"
        R"("tabSequence":[]},"version_code":"","knowledge_wealth":0,"knowledge_currency":0,)"
        R"("learning_currency":0,"subjectDetails":[],"totalAssessments":0,"assessmentDetails":[],)"
        R"("can_change_grade":false,"can_change_board":false,"can_change_language":false})");

    MainUserData::SubjectDetail s;
    // emplace_back returns the new element, so this line makes one default chapter holding one
    // default topic. Without them the chapter list would be written as empty brackets and the
    // nested keys would go unchecked.
    s.chapter.emplace_back().topic.emplace_back();
    EXPECT_EQ(
        ToJson(s),
        R"({"slug":"","subjectId":"","subjectName":"","noOfIsland":0,"time":0,"knowledge_wealth":0,)"
        R"("knowledge_currency":0,"learning_currency":0,"chapter":[{"slug":"","chapterId":"",)"
        R"("chapterName":"","noOfIsland":0,"chapter_completion":0,"time":0,"knowledge_wealth":0,)"
        R"("knowledge_currency":0,"learning_currency":0,"topic":[{"slug":"","topicName":"",)"
        R"("topicId":"","avg_time_per_question":0,"time_spend":0,"learning_currency":0,"attempt":0,)"
        R"("total_questions_attempt":0}]}],"chapter_completion":0})");

    EXPECT_EQ(
        ToJson(MainUserData::AssessmentDetail{}),
        R"({"assessementId":"","assessementType":"","type":"","subject":"","subjectSlug":"",)"
        R"("title":"","accuracy":0,"completionRate":0,"score":0,"correctResponses":0,)"
        R"("incorrectResponses":0,"timeSpent":0,"updatedAt":"","thumbnailUrl":"","LRS_ID":""})");
    EXPECT_EQ(ToJson(MainUserData::ActivatedBoard{"CBSE", {"V"}}),
              R"({"name":"CBSE","activatedGrades":["V"]})");
}

TEST(RecordsUser, ReadsServerAnswerLeniently) {
    // A new student: no progress lists, extra server keys, a few wrong types and nulls.
    auto u = FromJson<MainUserData::Root>(
        R"({"id":"u1","extra":{"a":[1,2]},"school_id":"12","grade_id":null,"user_mobile":"98",)"
        R"("school":{"name":"GV","activatedBoards":[{"name":"CBSE","activatedGrades":["V",7]}]},)"
        R"("config":null,"can_change_grade":1,"knowledge_wealth":15.0})");
    ASSERT_TRUE(u.ok()) << u.error();
    EXPECT_EQ(u->id, "u1");
    EXPECT_EQ(u->user_mobile, "98");
    EXPECT_EQ(u->school_id, 0);  // text is not a number
    EXPECT_EQ(u->grade_id, 0);
    // The value 15.0 has no fractional part and is accepted for a whole-number member.
    EXPECT_EQ(u->knowledge_wealth, 15);
    // The number 1 does not count as true; only a JSON boolean sets the flag.
    EXPECT_FALSE(u->can_change_grade);
    EXPECT_TRUE(u->subjectDetails.empty());
    // A null in place of a nested record leaves that record at its defaults.
    EXPECT_EQ(u->config, MainUserData::Config{});
    ASSERT_EQ(u->school.activatedBoards.size(), 1u);
    EXPECT_EQ(u->school.activatedBoards[0].activatedGrades,
              (std::vector<std::string>{"V", ""}));          // a non-text element keeps its default
    EXPECT_EQ(ToJson(*u).find("extra"), std::string::npos);  // unknown keys are not written back
}

namespace {

// Builds a fresh statement on each call, so tests can change their copy freely. The exact JSON
// expected below depends on these values.
MainSavedData::Root IslandStatement() {
    MainSavedData::Root r;
    r.actor = {"u1", "Asha Rao", "9876543210"};
    r.verb = "COMPLETED";
    r.learn_object = {"t1",       "QUIZ", "force",   "true_false", {"q1", "q2"},
                      {"T", "F"}, "s1",   "physics", "motion",     "c1"};
    // The empty text is board_id. The 5 after it is the numeric grade_id, while the grade name "V"
    // is a separate text.
    r.context = {"2024-03-05T10:00:00",
                 "2024-03-05T10:00:00global",
                 "2024-03-05T10:00:00learning",
                 "",
                 5,
                 "CBSE",
                 "V",
                 12};
    r.learn_object_id = "t1";
    r.learn_object_type = "Quiz";
    // The inner braces are the score, with 80 as learning_currency. The duration 3345 is the sum
    // of the two times, 2345 and 1000, and the last list, corrected_mistake, is empty.
    r.result = {{0, 0, 80, 0, 0}, {"T", "T"}, {2345, 1000}, 3345, true, {}};
    r.isSavedToserver = true;
    return r;
}

}  // namespace

TEST(RecordsStatement, WritesIslandStatementInDeclarationOrder) {
    EXPECT_EQ(
        ToJson(IslandStatement()),
        R"({"actor":{"id":"u1","name":"Asha Rao","mobile_number":"9876543210"},"verb":"COMPLETED",)"
        R"("learn_object":{"id":"t1","type":"QUIZ","slug":"force","interaction_type":"true_false",)"
        R"("mappedChildObjectIds":["q1","q2"],"correct_response":["T","F"],"subjectID":"s1",)"
        R"("subjectSlug":"physics","chapterSlug":"motion","topicChapterID":"c1"},)"
        R"("context":{"timestamp":"2024-03-05T10:00:00","global_session":"2024-03-05T10:00:00global",)"
        R"("learning_session":"2024-03-05T10:00:00learning","board_id":"","grade_id":5,)"
        R"("board_name":"CBSE","grade_name":"V","school_id":12},"learn_object_id":"t1",)"
        R"("learn_object_type":"Quiz","result":{"score":{"knowledge_wealth":0,"knowledge_currency":0,)"
        R"("learning_currency":80,"diamonds":0,"xp_points":0},"user_response":["T","T"],)"
        R"("time_per_question":[2345,1000],"duration":3345,"completion":true,"corrected_mistake":[]},)"
        R"("created_at":"","updated_at":"","is_migrated":0,"isSavedToserver":true})");
    // The time is a float and must be written with its own short digits, 2.3456, not with the
    // longer digits that the same value shows once widened to a double.
    EXPECT_EQ(
        ToJson(QuestionData{"q1", "T", "F", 2.3456f}),
        R"({"questionId":"q1","playerAnswer":"T","correctAnswer":"F","timeTakenPerQuestion":2.3456})");
}

TEST(RecordsStatement, RoundTripKeepsGradeIdAndEveryField) {
    // grade_id is a floating-point member, so whole, zero, fractional and negative values must all
    // come back exactly.
    for (double grade : {5.0, 0.0, 11.5, -2.0}) {
        auto r = IslandStatement();
        r.context.grade_id = grade;
        r.result.corrected_mistake = {"c9"};
        r.created_at = "2024";
        r.is_migrated = 1;
        r.isSavedToserver = false;
        ExpectRoundTrip(r);
    }
    // The second entry is a default statement, so the list holds a filled and an empty one side by
    // side.
    MainSavedData::RootBase base{200, "Records Found", {IslandStatement(), {}}};
    ExpectRoundTrip(base);
    // The id contains a quote that needs escaping, and 0.1 has no exact binary form, so the
    // written digits must lead back to the same float.
    ExpectRoundTrip(QuestionData{"q\"1", "T", "F", 0.1f});
}

TEST(RecordsStatement, ReadsStoreAnswerLeniently) {
    auto base = FromJson<MainSavedData::RootBase>(
        R"({"statusCode":200,"message":"Records Found","body":[)"
        R"({"_id":"abc","actor":{"id":"u1"},"context":{"grade_id":"5","school_id":12.0},)"
        R"("learn_object":{"slug":"force","mappedChildObjectIds":null},"learn_object_type":"Quiz",)"
        R"("result":{"time_per_question":[1,"x",2.5,3],"completion":true}},)"
        R"({"context":{"grade_id":7},"learn_object_type":"Exam"},42]})");
    // The wrong types and the bare 42 in the list must not fail the read; each is handled where it
    // occurs.
    ASSERT_TRUE(base.ok()) << base.error();
    ASSERT_EQ(base->body.size(), 3u);
    const auto& first = base->body[0];
    EXPECT_EQ(first.actor.id, "u1");
    EXPECT_EQ(first.context.grade_id, 0);  // text, not a number
    EXPECT_EQ(first.context.school_id, 12);
    EXPECT_TRUE(first.learn_object.mappedChildObjectIds.empty());
    // The elements "x" and 2.5 each become 0 in their own place and are not dropped, so the list
    // keeps its four positions. The fraction is not rounded or cut to 2.
    EXPECT_EQ(first.result.time_per_question, (std::vector<int32_t>{1, 0, 0, 3}));
    EXPECT_EQ(base->body[1].context.grade_id, 7);
    EXPECT_EQ(base->body[2], MainSavedData::Root{});  // a non-object element reads as defaults
}
