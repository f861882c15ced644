/*
 * Checks the records behind the leaderboard, homework, bookmarks and search screens. Leaderboard
 * and homework answers first pass through ReplaceNullWithEmptyQuotes and are then parsed, so a
 * null reaches the reader as an empty text, and the tests fix what each kind of member makes of
 * that. Bookmarks and search data are read directly. Each group also writes its records and
 * compares either the exact JSON or its beginning and end, so key names and order are part of what
 * is checked.
 */
#include <gtest/gtest.h>

#include "data/TextCleanup.h"
#include "data/records/Bookmarks.h"
#include "data/records/Homework.h"
#include "data/records/Leaderboard.h"
#include "data/records/Search.h"
#include "home/SearchBar.h"

using namespace zr;

namespace {

template <class T>
void ExpectRoundTrip(const T& original) {
    // T may also be a plain vector, as with the recent searches, where the JSON is an array at the
    // top level.
    const std::string json = ToJson(original);
    auto back = FromJson<T>(json);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, original) << json;
    EXPECT_EQ(ToJson(*back), json);
}

}  // namespace

TEST(RecordsLeaderboard, ReadsAnswerWithNullsReplaced) {
    const std::string answer =
        R"({"status":"success","final":{"userRank":null,"allRank":[)"
        R"({"user_id":7,"score":90,"username":null,"rank":0,"time":null,"avatar":"II","x":1},)"
        R"({"user_id":null,"score":80,"username":"Annulla","rank":2,"time":5,"avatar":null}]}})";
    auto lb = FromJson<LeaderboardHandler::Root>(ReplaceNullWithEmptyQuotes(answer));
    ASSERT_TRUE(lb.ok()) << lb.error();
    EXPECT_EQ(lb->status, "success");
    // The null became an empty text before parsing. That is not an object, so the optional rank
    // stays unset and the read does not fail.
    EXPECT_FALSE(lb->final.userRank.has_value());
    ASSERT_EQ(lb->final.allRank.size(), 2u);
    // The null time also arrives as an empty text, which is not a number, so it stays 0. The
    // unknown key x is skipped.
    EXPECT_EQ(lb->final.allRank[0], (LeaderboardHandler::AllRank{7, 90, "", 0, 0, "II"}));
    // The clean-up replaces only null values, so the letters "null" inside the name "Annulla"
    // survive.
    EXPECT_EQ(lb->final.allRank[1], (LeaderboardHandler::AllRank{0, 80, "Annulla", 2, 5, ""}));

    auto missing = FromJson<LeaderboardHandler::Root>(R"({"status":"success","final":{}})");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->final.userRank.has_value());
}

TEST(RecordsLeaderboard, WritesAndReadsBack) {
    LeaderboardHandler::Root lb{"success", {std::nullopt, {{7, 90, "Asha", 1, 30, "III"}}}};
    // An unset userRank is still written, as null; the key is not dropped.
    EXPECT_EQ(ToJson(lb),
              R"({"status":"success","final":{"userRank":null,"allRank":[{"user_id":7,"score":90,)"
              R"("username":"Asha","rank":1,"time":30,"avatar":"III"}]}})");
    ExpectRoundTrip(lb);
    // The order differs from the entries of allRank: time and avatar come before rank here. The
    // user_id is a text in this record but a number in the list.
    lb.final.userRank = LeaderboardHandler::UserRank{"Asha", "7", 90, 30, "III", 1};
    EXPECT_NE(ToJson(lb).find(R"("userRank":{"username":"Asha","user_id":"7","score":90,"time":30,)"
                              R"("avatar":"III","rank":1})"),
              std::string::npos);
    ExpectRoundTrip(lb);
}

TEST(RecordsHomework, ReadsAnswerAndKeepsIgnoredMembers) {
    // The null values sit at several depths: a plain member, an element of the topic array and a
    // whole chapter list. The name "Ms. Null" must come through unchanged.
    const std::string answer =
        R"({"statusCode":200,"body":[{"homework_type":"topics","teacher_name":"Ms. Null",)"
        R"("dueDate_time":"2024-03-05T10:00:00","subject_id":"s1","_id":"h1","is_published":1,)"
        R"("schedule_time":null,"chapters":[{"chapter_id":"c1","chapter_name":"Motion",)"
        R"("image_url":"u","subject_id":"s1","slug":"motion","topic":[{"topic_id":"t1"},null],)"
        R"("translated_chapter_name":"गति"}],"topics":[{"topic_id":"t1","topic_name":"Speed",)"
        R"("chapter_id":"c1","blob_id":null}]},{"homework_type":"chapters","chapters":null}]})";
    auto hw = FromJson<Homework::Root>(ReplaceNullWithEmptyQuotes(answer));
    ASSERT_TRUE(hw.ok()) << hw.error();
    EXPECT_EQ(hw->statusCode, 200);
    ASSERT_EQ(hw->body.size(), 2u);
    const auto& item = hw->body[0];
    EXPECT_EQ(item.teacher_name, "Ms. Null");
    EXPECT_EQ(item.is_published, 1);
    EXPECT_EQ(item.schedule_time, "");
    ASSERT_EQ(item.chapters.size(), 1u);
    EXPECT_EQ(item.chapters[0].translated_chapter_name, "गति");
    ASSERT_EQ(item.chapters[0].topic.size(), 2u);
    EXPECT_EQ(item.chapters[0].topic[0].text, R"({"topic_id":"t1"})");
    // Topic elements are kept as raw JSON text. The null was replaced before parsing, so what is
    // stored is a pair of quotes, two characters and not an empty string.
    EXPECT_EQ(item.chapters[0].topic[1].text, R"("")");
    EXPECT_EQ(item.topics.at(0).topic_name, "Speed");
    // The list was null and became an empty text; as that is not an array, the list stays empty.
    EXPECT_TRUE(hw->body[1].chapters.empty());
    ExpectRoundTrip(*hw);
}

TEST(RecordsHomework, WritesMembersInOrder) {
    EXPECT_EQ(ToJson(Homework::Topic{"t1", "Speed", "c1", "r", "s", "sh", "cs", "b"}),
              R"({"topic_id":"t1","topic_name":"Speed","chapter_id":"c1","ref_id":"r","slug":"s",)"
              R"("sheetId":"sh","chapter_slug":"cs","blob_id":"b"})");
    EXPECT_EQ(ToJson(Homework::Chapter{}),
              R"({"chapter_id":"","chapter_name":"","image_url":"","subject_id":"","sheetId":"",)"
              R"("slug":"","subject_name":"","subject_slug":"","blob_id":"","topic":[],)"
              R"("translated_chapter_name":""})");
    const std::string body = ToJson(Homework::Body{});
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with these members. Members between this part and the ending checked below are
    // not compared.
    EXPECT_EQ(body.rfind(R"({"homework_type":"","chapters":[],"topics":[],"teacher_name":"",)"
                         R"("dueDate_time":"","subject_id":"","_id":"","type":"",)",
                         0),
              0u)
        << body;
    EXPECT_NE(body.find(R"("is_published":0,"schedule_time":"","createdAt":"","updatedAt":""})"),
              std::string::npos)
        << body;
}

TEST(RecordsBookmarks, KeepsTheWholeConcept) {
    BookmarkedConcept bc;
    bc.concept_.concept_id = "k1";
    // The outer record and the slide text inside it are both named concept_, and both are written
    // under the key "concept", without the underscore.
    bc.concept_.concept_ = "<p>slide</p>";
    bc.concept_.question.push_back({});
    bc.concept_.question[0].questionId = "q1";
    bc.concept_.question[0].answer = "T";
    bc.chapterName = "Motion";
    // The store mixes a filled concept, a default one and a subject without concepts, so the round
    // trip covers empty levels too.
    BookmarkDataWrapper store{{{"Physics", "physics", {bc, {}}}, {"Maths", "maths", {}}}};
    ExpectRoundTrip(store);
    const std::string json = ToJson(store);
    EXPECT_EQ(json.rfind(R"({"bookmarks":[{"subjectName":"Physics","subjectSlug":"physics",)"
                         R"("concepts":[{"concept":{"concept_id":"k1",)",
                         0),
              0u)
        << json;
    EXPECT_NE(json.find(R"("concept":"<p>slide</p>")"), std::string::npos);
    // The brackets close the question and its list and then the concept, which shows that the
    // questions come last inside it and that chapterName follows outside.
    EXPECT_NE(json.find(R"(}]},"chapterName":"Motion"})"), std::string::npos) << json;

    auto partial = FromJson<BookmarkDataWrapper>(R"({"bookmarks":[{"subjectSlug":"maths"}]})");
    ASSERT_TRUE(partial.ok());
    EXPECT_TRUE(partial->bookmarks.at(0).concepts.empty());
}

TEST(RecordsSearch, RecentListAndFilters) {
    const std::vector<SearchBar::Searches> recent{{true, "s1", "c1", "Newton's Laws"},
                                                  {false, "s1", "c1", "Force"}};
    EXPECT_EQ(
        ToJson(recent),
        R"([{"isChapter":true,"subjectID":"s1","chapterID":"c1","searchName":"Newton's Laws"},)"
        R"({"isChapter":false,"subjectID":"s1","chapterID":"c1","searchName":"Force"}])");
    ExpectRoundTrip(recent);
    // The two differ only in isChapter, so equality has to take the flag into account.
    EXPECT_NE(recent[0], (SearchBar::Searches{false, "s1", "c1", "Newton's Laws"}));

    EXPECT_EQ(ToJson(SearchBar::Filters{}),
              R"({"islandFilter":false,"chapterFilter":false,"bothIslandChapterFilter":true})");
    ExpectRoundTrip(SearchBar::Filters{true, false, false});
    // chapterFilter is absent and keeps its default of false. The 0 is a number, not a boolean, so
    // the last filter keeps its default of true.
    auto stored =
        FromJson<SearchBar::Filters>(R"({"islandFilter":true,"bothIslandChapterFilter":0})");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(*stored, (SearchBar::Filters{true, false, true}));  // wrong type keeps the default
    // Leniency stops at the outermost value: an object where a list is expected fails the read
    // instead of giving an empty list.
    EXPECT_FALSE(FromJson<std::vector<SearchBar::Searches>>(R"({"isChapter":true})").ok());
}
