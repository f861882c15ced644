/*
 * Covers how learning content and play history get from the server into the preferences, the
 * session and the screens. A feed download stores its text, fills the session and then fetches the
 * history, whose statements are filed under separate keys before home opens. A chapter download
 * stores its text by slug and language and opens the island screen. Readable stored chapters are
 * used without a request, local statements win over fetched ones, and a failed request shows its
 * message and opens no scene. The last test looks up progress from the user data and the revise
 * marker.
 */
#include <gtest/gtest.h>

#include "ApiTestHarness.h"

using namespace zr;
using namespace zr::test;

namespace {

constexpr const char* kFeedKey = "VI B_en_CBSE";
constexpr const char* kFeedJson =
    R"({"title":"Feed","content":{"subjects":[{"subject_id":"s1","slug":"maths","chapter":[{"chapter_id":"c1","slug":"fractions","topic":[{"slug":"halves"}]}]}]}})";
constexpr const char* kChapterJson =
    R"({"chapter_id":"c1","slug":"fractions","topic":[{"topic_id":"t1","slug":"halves"}]})";

// Builds one play record. The type decides the key it is filed under: a Quiz goes by chapter and
// slug, an Exam by chapter. The tests use the id as a tag that tells a local record from a fetched
// one.
MainSavedData::Root Statement(const std::string& type, const std::string& chapterSlug,
                              const std::string& slug, const std::string& id) {
    MainSavedData::Root s;
    s.actor.mobile_number = kMobile;
    s.learn_object_type = type;
    s.learn_object.chapterSlug = chapterSlug;
    s.learn_object.slug = slug;
    s.learn_object_id = id;
    return s;
}

}  // namespace

TEST(SyncContent, FeedIsStoredAsReceivedThenHistoryIsFiledAndHomeOpens) {
    ApiHarness h;
    // The body is filed only when the status is 200 and the message is "Records Found", so both
    // have to be in this answer.
    const std::string history = R"({"statusCode":200,"message":"Records Found","body":[)" +
                                ToJson(Statement("Quiz", "fractions", "halves", "from-server")) +
                                "]}";
    h.http.OnPrefix("https://api.test/feed/learning", ScriptedHttpClient::Ok(kFeedJson));
    h.http.OnPrefix("https://api.test/lrs", ScriptedHttpClient::Ok(history));

    h.api().WholeContentDownloadForSyllabus();
    h.Run();

    EXPECT_EQ(h.Stored(kFeedKey), kFeedJson);
    ASSERT_EQ(h.session.currentContentData.content.subjects.size(), 1u);
    EXPECT_EQ(h.session.currentContentData.content.subjects[0].chapter[0].slug, "fractions");
    // The key is the mobile number, the chapter slug, " Chapter", the topic slug and " Topic".
    // There is no space after the mobile number or after "Chapter".
    const std::string islandKey = std::string(kMobile) + "fractions Chapterhalves Topic";
    EXPECT_EQ(FromJson<MainSavedData::Root>(h.Stored(islandKey))->learn_object_id, "from-server");
    // There is one overlay pair per request, and the first is closed before the second opens. The
    // scene comes last, after both requests have ended.
    EXPECT_EQ(h.ui.events,
              (std::vector<std::string>{"overlay on", "overlay off", "overlay on", "overlay off",
                                        "scene SubjectChapterScreen closing"}));
}

TEST(SyncContent, FailedOrUnreadableFeedStoresNothingAndStays) {
    // The three ways to fail are no connection, an error status, and a 200 with text that cannot
    // be parsed. The first two show the error they came with; the third has none and shows a
    // general message. It also shows that the text is parsed before it is stored, or the HTML page
    // would end up in the cache.
    const std::pair<HttpResponse, const char*> cases[] = {
        {ScriptedHttpClient::Failure("Cannot resolve destination host"),
         "error Cannot resolve destination host"},
        {ScriptedHttpClient::Status(503), "error HTTP/1.1 503 Service Unavailable"},
        {ScriptedHttpClient::Ok("<html>maintenance</html>"),
         "error Something went wrong, please try again"},
    };
    for (const auto& [answer, shown] : cases) {
        SCOPED_TRACE(shown);
        ApiHarness h;
        h.http.Enqueue(answer);
        h.api().WholeContentDownloadForSyllabus();
        h.Run();
        EXPECT_FALSE(h.prefs.HasKey(kFeedKey));
        EXPECT_EQ(h.ui.events, (std::vector<std::string>{"overlay on", "overlay off", shown}));
        EXPECT_EQ(h.http.Requests().size(), 1u);  // no history request, no retry
    }
}

TEST(SyncContent, ChapterOpenedASecondTimeMakesNoRequestEvenOffline) {
    ApiHarness h;
    h.http.Enqueue(ScriptedHttpClient::Ok(kChapterJson));
    h.api().WholeChapterDownloadForSyllabus("fractions");
    h.Run();
    EXPECT_EQ(h.Stored("fractions_en"), kChapterJson);
    EXPECT_EQ(h.session.currentChapterData.chapter_id, "c1");

    // With the session emptied, the topic checked below can come only from the stored text. Every
    // further request would fail, so a second visit that went to the network would open no scene
    // and raise the count to 2.
    h.session.currentChapterData = {};
    h.http.When([](const HttpRequest&) { return true; },
                ScriptedHttpClient::Failure("Cannot resolve destination host"));
    h.api().WholeChapterDownloadForSyllabus("fractions");
    h.Run();
    EXPECT_EQ(h.http.Requests().size(), 1u);
    EXPECT_EQ(h.session.currentChapterData.topic.at(0).slug, "halves");
    EXPECT_EQ(h.ui.scenes,
              (std::vector<SceneName>{SceneName::IslandScreen, SceneName::IslandScreen}));
}

TEST(SyncContent, ChapterFailureStaysAndAnUnreadableCachedChapterIsFetchedAgain) {
    ApiHarness h;
    // Text that cannot be parsed counts as missing, so a request goes out. When that fails, the
    // old text stays where it is; the good answer in the second half replaces it.
    h.prefs.SetString("fractions_en", "{truncated");
    h.http.Enqueue(ScriptedHttpClient::Failure("Request timeout"));
    h.api().WholeChapterDownloadForSyllabus("fractions");
    h.Run();
    EXPECT_TRUE(h.ui.scenes.empty());
    EXPECT_EQ(h.ui.events.back(), "error Request timeout");
    EXPECT_EQ(h.Stored("fractions_en"), "{truncated");

    h.http.Enqueue(ScriptedHttpClient::Ok(kChapterJson));
    h.api().WholeChapterDownloadForSyllabus("fractions");
    h.Run();
    EXPECT_EQ(h.Stored("fractions_en"), kChapterJson);
    EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::IslandScreen});
}

TEST(SyncContent, HistoryWithAnotherStatusFilesNothingButOpensHome) {
    // Each answer breaks the filing rule in its own way: the right status with another message,
    // the right message with another status, and text that is no JSON. The requests themselves
    // succeeded, so home opens with nothing filed.
    for (const char* answer :
         {R"({"statusCode":200,"message":"No Records","body":[{}]})",
          R"({"statusCode":404,"message":"Records Found","body":[{}]})", "not json"}) {
        SCOPED_TRACE(answer);
        ApiHarness h;
        h.http.Enqueue(ScriptedHttpClient::Ok(answer));
        h.api().GetLRSContentDataForTheUser();
        h.Run();
        EXPECT_EQ(h.prefs.Size(), 0u);
        EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::SubjectChapterScreen});
    }
    // A request that fails outright is treated differently: the error is shown and home does not
    // open.
    ApiHarness h;
    h.http.Enqueue(ScriptedHttpClient::Failure("Unknown Error"));
    h.api().GetLRSContentDataForTheUser();
    h.Run();
    EXPECT_TRUE(h.ui.scenes.empty());
    EXPECT_EQ(h.ui.events.back(), "error Unknown Error");
}

TEST(SyncContent, FetchedStatementsNeverReplaceLocalOnes) {
    ApiHarness h;
    const std::string m = kMobile;
    const auto localIsland = Statement("Quiz", "fractions", "halves", "local");
    const auto localTreasure = Statement("Exam", "decimals", "decimals", "local");
    h.prefs.SetString(m + "fractions Chapterhalves Topic", ToJson(localIsland));
    h.prefs.SetString(m + "decimals Treasure", ToJson(localTreasure));

    // The Revise marker is written only along with a newly filed Exam. "fractions" has no Treasure
    // entry yet and gets both; "decimals" already has one, so its record stays and no marker is
    // added.
    h.api().SaveLRSContentDataOnLocal({
        Statement("Quiz", "fractions", "halves", "server"),     // local one stays
        Statement("Quiz", "fractions", "thirds", "server"),     // new
        Statement("Exam", "fractions", "fractions", "server"),  // new, with the revise marker
        Statement("Exam", "decimals", "decimals", "server"),    // local one stays, no marker
        Statement("QUIZ", "ratios", "parts", "server"),         // another type
    });

    EXPECT_EQ(h.Stored(m + "fractions Chapterhalves Topic"), ToJson(localIsland));
    EXPECT_EQ(FromJson<MainSavedData::Root>(h.Stored(m + "fractions Chapterthirds Topic"))
                  ->learn_object_id,
              "server");
    EXPECT_EQ(FromJson<MainSavedData::Root>(h.Stored(m + "fractions Treasure"))->learn_object_id,
              "server");
    EXPECT_EQ(h.Stored(m + "fractions Revise"), "Revised");
    EXPECT_EQ(h.Stored(m + "decimals Treasure"), ToJson(localTreasure));
    EXPECT_FALSE(h.prefs.HasKey(m + "decimals Revise"));
    // Two local records, the "thirds" topic, the "fractions" Treasure and its marker make 5. The
    // "QUIZ" statement adds nothing, because the type is matched with its letter case.
    EXPECT_EQ(h.prefs.Size(), 5u);
}

TEST(SyncLookup, LastPlayedTopicAndCurrency) {
    ApiHarness h;
    auto topic = [](const char* id, int currency) {
        MainUserData::Topic t;
        t.topicId = id;
        t.learning_currency = currency;
        return t;
    };
    MainUserData::Chapter partial;  // 1 of 3 islands
    partial.chapterId = "c1";
    partial.slug = "fractions";
    partial.noOfIsland = 3;
    partial.knowledge_currency = 55;  // recorded, but the treasure is not complete
    partial.topic = {topic("t1", 70)};
    // Each chapter starts as a copy of the one before it, so noOfIsland 3 and knowledge_currency
    // 55 carry through to the last, and the finished chapter also keeps the slug "ratios".
    MainUserData::Chapter allIslands = partial;  // every island, revise unplayed
    allIslands.chapterId = "c2";
    allIslands.slug = "decimals";
    // The record for t2 holds 0 and still counts as an island, which brings this chapter to 3 of
    // 3.
    allIslands.topic = {topic("t1", 70), topic("t2", 0), topic("t3", 90)};
    MainUserData::Chapter revised = allIslands;
    revised.chapterId = "c3";
    revised.slug = "ratios";
    MainUserData::Chapter finished = revised;
    finished.chapterId = "c4";
    finished.knowledge_wealth = 61;
    MainUserData::SubjectDetail subject;
    subject.subjectId = "s1";
    subject.chapter = {partial, allIslands, revised, finished};
    h.session.currentUserData.subjectDetails = {subject};
    // The marker lives in the preferences and not in the user data, and is found by mobile number
    // and chapter slug. It therefore applies to c3 and c4 alike.
    h.prefs.SetString(std::string(kMobile) + "ratios Revise", "Revised");

    // A positive result is the number of islands with a record: 1 for c1 and 3 for c2. c3 has all
    // its islands and the marker, which gives -2. c4 has the marker too, but its knowledge_wealth
    // of 61 takes precedence and gives -1. An unknown chapter or subject gives 0.
    const std::tuple<const char*, const char*, int> lastPlayed[] = {
        {"s1", "c1", 1},  {"s1", "c2", 3}, {"s1", "c3", -2},
        {"s1", "c4", -1}, {"s1", "c9", 0}, {"s9", "c1", 0},
    };
    for (const auto& [s, c, expected] : lastPlayed) {
        EXPECT_EQ(h.api().GetLastPlayedTopic(s, c), expected) << s << " " << c;
    }

    // -100 means that there is no result, which keeps it apart from a real 0 such as t2 in c2. c1
    // has 55 recorded for its treasure but has not completed it, so it gives -100, while c4
    // returns the same 55. A treasure lookup needs no topic id.
    const std::tuple<const char*, const char*, const char*, const char*, int> currency[] = {
        {"s1", "c1", "t1", "topic", 70},   {"s1", "c2", "t2", "topic", 0},
        {"s1", "c1", "t2", "topic", -100}, {"s1", "c1", "", "treasure", -100},
        {"s1", "c4", "", "treasure", 55},  {"s9", "c4", "", "treasure", -100},
        {"s1", "c9", "t1", "topic", -100},
    };
    for (const auto& [s, c, t, type, expected] : currency) {
        EXPECT_EQ(h.api().GetCurrency(s, c, t, type), expected) << s << c << t << type;
    }
}
