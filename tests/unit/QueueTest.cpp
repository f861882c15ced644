/*
 * Checks how finished rounds and quizzes survive a failed or interrupted send and reach the server
 * later. A round is stored under its own key with a saved flag, which is set when it is handed
 * over and cleared if the send fails. A marker key exists while the send is outstanding, so a
 * statement cut off by a restart can be told from one that arrived. SavePendingDataToServer finds
 * rounds through the syllabus in the session, so tests that flush rounds call LoadFeed first.
 * Quizzes wait in one queue per mobile number and go out singly. Calls only start the work; Run
 * carries it on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ApiTestHarness.h"
#include "signin/SplashScreen.h"
#include "support/RecordingAudio.h"

using namespace zr;
using namespace zr::test;

namespace {

const std::string kM = kMobile;

// The flag defaults to true because a round is stored as handed over before its send is known to
// have worked. The id, such as "fractions/thirds", is what the batch checks compare.
MainSavedData::Root Island(const std::string& chapter, const std::string& topic,
                           bool savedToServer = true, int currency = 80) {
    MainSavedData::Root s;
    s.actor.mobile_number = kMobile;
    s.verb = "COMPLETED";
    s.learn_object_type = "Quiz";
    s.learn_object.type = "QUIZ";
    s.learn_object.chapterSlug = chapter;
    s.learn_object.slug = topic;
    s.learn_object_id = chapter + "/" + topic;
    s.result.score.learning_currency = currency;
    s.isSavedToserver = savedToServer;
    return s;
}

MainSavedData::Root Treasure(const std::string& chapter, bool savedToServer = true) {
    // Uses the chapter slug as the topic slug too, then replaces the type and id, so the batch
    // checks can tell it from an island.
    MainSavedData::Root s = Island(chapter, chapter, savedToServer);
    s.learn_object_type = "Exam";
    s.learn_object.type = "Exam";
    s.learn_object_id = chapter + "/treasure";
    return s;
}

ContentHandler::Chapter FeedChapter(const std::string& slug, std::vector<std::string> topics) {
    ContentHandler::Chapter c;
    c.slug = slug;
    for (auto& t : topics) {
        c.topic.emplace_back();
        c.topic.back().slug = t;
    }
    return c;
}

// Maths: fractions (halves, thirds), decimals (tenths); Science: plants (roots).
void LoadFeed(ApiHarness& h) {
    ContentHandler::Subject maths, science;
    // The order of subjects, chapters and topics here is the order the batch tests expect;
    // rearranging it changes their results.
    maths.chapter = {FeedChapter("fractions", {"halves", "thirds"}),
                     FeedChapter("decimals", {"tenths"})};
    science.chapter = {FeedChapter("plants", {"roots"})};
    h.session.currentContentData.content.subjects = {maths, science};
}

void Store(ApiHarness& h, const MainSavedData::Root& s) {
    // Takes the key from the handler itself, so a change to the key format does not have to be
    // repeated here.
    h.prefs.SetString(APIHandler::StatementKey(s), ToJson(s));
}

MainSavedData::Root StoredAt(ApiHarness& h, const std::string& key) {
    auto s = FromJson<MainSavedData::Root>(h.Stored(key));
    // A missing or unreadable statement fails the test, but a default one is returned so that the
    // remaining checks still run.
    EXPECT_TRUE(s.ok()) << key;
    return s.value_or({});
}

// Only the key is taken from `s`; its own flag plays no part. A false result does not prove that
// the server has the round, because the flag is also set while a send is under way.
bool Pending(ApiHarness& h, const MainSavedData::Root& s) {
    return !StoredAt(h, APIHandler::StatementKey(s)).isSavedToserver;
}

std::vector<std::string> BatchIds(const HttpRequest& r) {
    std::vector<std::string> ids;
    const auto batch = FromJson<std::vector<MainSavedData::Root>>(r.body).value();
    for (const auto& s : batch) {
        // Statements travel with the flag already set, even those that were pending in the store
        // until the flush.
        EXPECT_TRUE(s.isSavedToserver);
        ids.push_back(s.learn_object_id);
    }
    return ids;
}

const HttpResponse kAccepted = ScriptedHttpClient::Ok(R"({"code":1,"message":"saved"})");

// Keys that mark a send as outstanding.
size_t Markers(ApiHarness& h) {
    size_t n = 0;
    for (const auto& k : h.prefs.Keys()) n += k.ends_with(" Sending");
    return n;
}

}  // namespace

TEST(Queue, OfflineRoundStaysPendingAndGoesOutLaterInABatchOfOne) {
    ApiHarness h;
    LoadFeed(h);
    const auto round = Island("fractions", "thirds");
    Store(h, round);  // as island recording writes it
    h.ui.connected = false;
    // The round was stored as saved. Being offline has to turn the flag back, or no later flush
    // would pick it up.
    h.api().SaveDataToServer(round);
    h.Run();
    EXPECT_TRUE(h.http.Requests().empty());
    EXPECT_TRUE(Pending(h, round));
    EXPECT_TRUE(h.log->Contains("Internet Not Available"));
    EXPECT_EQ(Markers(h), 0u);

    h.ui.connected = true;
    h.http.Enqueue(kAccepted);
    h.api().SavePendingDataToServer();
    h.Run();
    ASSERT_EQ(h.http.Requests().size(), 1u);
    EXPECT_EQ(BatchIds(h.http.Requests()[0]), std::vector<std::string>{"fractions/thirds"});
    EXPECT_FALSE(Pending(h, round));
    EXPECT_EQ(Markers(h), 0u);
}

TEST(Queue, SingleSendIsQueuedUnlessTheAnswerCodeIsOne) {
    // Only code 1 counts as accepted, as a number or as a string. A missing code, a body that is
    // not JSON, an HTTP error that carries code 1 and a failed connection all leave the round
    // pending.
    const std::pair<HttpResponse, bool> cases[] = {
        {ScriptedHttpClient::Ok(R"({"code":1})"), false},
        {ScriptedHttpClient::Ok(R"({"code":"1"})"), false},
        {ScriptedHttpClient::Ok(R"({"code":0})"), true},
        {ScriptedHttpClient::Ok(R"({"message":"ok"})"), true},
        {ScriptedHttpClient::Ok("not json"), true},
        {ScriptedHttpClient::Status(500, R"({"code":1})"), true},
        {ScriptedHttpClient::Failure("Request timeout"), true},
    };
    for (const auto& [answer, queued] : cases) {
        SCOPED_TRACE(answer.body + answer.error);
        ApiHarness h;
        const auto round = Island("fractions", "halves");
        // Stored as handed over, so a pending flag afterwards can only come from the send itself.
        Store(h, round);
        h.http.Enqueue(answer);
        h.api().SaveDataToServer(round);
        h.Run();
        EXPECT_EQ(h.http.Requests().size(), 1u);
        EXPECT_EQ(Pending(h, round), queued);
        EXPECT_EQ(Markers(h), 0u);
    }
}

TEST(Queue, PendingStatementsGoInOneRequestInFeedOrder) {
    ApiHarness h;
    LoadFeed(h);
    // Stored in a scrambled order; one handed over and one of another syllabus.
    for (const auto& s : {Island("plants", "roots", false), Treasure("fractions", false),
                          Island("decimals", "tenths", false), Island("fractions", "thirds", false),
                          Island("fractions", "halves", false), Treasure("decimals", true),
                          Island("algebra", "terms", false)}) {
        Store(h, s);
    }
    h.http.Enqueue(kAccepted);
    h.api().SavePendingDataToServer();
    h.Run();
    ASSERT_EQ(h.http.Requests().size(), 1u);
    // Within a chapter the islands come first and then its treasure; chapters and subjects follow
    // the feed. The decimals treasure is left out because it was already handed over.
    EXPECT_EQ(BatchIds(h.http.Requests()[0]),
              (std::vector<std::string>{"fractions/halves", "fractions/thirds",
                                        "fractions/treasure", "decimals/tenths", "plants/roots"}));
    // This Treasure has the default flag, which does no harm: it only names the key to look up.
    EXPECT_FALSE(Pending(h, Treasure("fractions")));
    EXPECT_TRUE(Pending(h, Island("algebra", "terms")));  // waits for its syllabus
}

TEST(Queue, FailedBatchLeavesEveryStatementPendingAgain) {
    // One answer fails on the way and the other is a refusal by the server; both must undo the
    // whole batch.
    for (const auto& answer : {ScriptedHttpClient::Failure("Cannot resolve destination host"),
                               ScriptedHttpClient::Ok(R"({"code":0})")}) {
        ApiHarness h;
        LoadFeed(h);
        const auto a = Island("fractions", "halves", false);
        const auto b = Treasure("decimals", false);
        Store(h, a);
        Store(h, b);
        h.http.Enqueue(answer);
        h.api().SavePendingDataToServer();
        h.Run();
        EXPECT_TRUE(h.log->Contains("its not saved in bulk"));
        EXPECT_TRUE(Pending(h, a));
        EXPECT_TRUE(Pending(h, b));
        EXPECT_EQ(Markers(h), 0u);

        // The next flush sends them again.
        h.http.Enqueue(kAccepted);
        h.api().SavePendingDataToServer();
        h.Run();
        // The failed request is counted too, so the repeat is at index 1.
        ASSERT_EQ(h.http.Requests().size(), 2u);
        EXPECT_EQ(BatchIds(h.http.Requests()[1]),
                  (std::vector<std::string>{"fractions/halves", "decimals/treasure"}));
    }
}

TEST(Queue, NothingPendingMakesNoRequest) {
    ApiHarness h;
    LoadFeed(h);
    Store(h, Island("fractions", "halves", true));
    Store(h, Treasure("plants", true));
    h.api().SavePendingDataToServer();
    h.Run();
    EXPECT_TRUE(h.http.Requests().empty());
    EXPECT_TRUE(h.log->Contains("there is nothing on local to save the data"));
}

TEST(Queue, SecondFlushWhileTheFirstIsOutstandingSendsNothingAgain) {
    ApiHarness h;
    LoadFeed(h);
    Store(h, Island("fractions", "halves", false));
    // Both flushes are called before Run, and no answer is queued, so the first request stays open
    // throughout. Its statement is already marked as handed over, and the second flush must find
    // nothing.
    h.api().SavePendingDataToServer();
    h.api().SavePendingDataToServer();
    h.Run();
    EXPECT_EQ(h.http.Requests().size(), 1u);
    EXPECT_EQ(h.http.Outstanding(), 1u);
}

// The application closes while a send is outstanding: at the next start the
// statement, still marked as handed over, is sent again.
TEST(Queue, SendCutOffByAClosedApplicationIsSentAtTheNextStart) {
    // Each case stops a send at a different point. The first does not call Run, so no request has
    // gone out; the other two call it without an answer queued, so the request is left waiting.
    const std::pair<const char*, std::function<void(ApiHarness&, const MainSavedData::Root&)>>
        cases[] = {
            {"single send, closed during the internet check",
             [](ApiHarness& h, const MainSavedData::Root& s) { h.api().SaveDataToServer(s); }},
            {"single send, closed before the answer",
             [](ApiHarness& h, const MainSavedData::Root& s) {
                 h.api().SaveDataToServer(s);
                 h.Run();
             }},
            {"batch, closed before the answer",
             [](ApiHarness& h, const MainSavedData::Root& s) {
                 // Makes the statement pending first, so that the flush on the next line has
                 // something to put in its batch.
                 h.api().SaveDataToLocalServer(s);
                 h.api().SavePendingDataToServer();
                 h.Run();
             }},
        };
    for (const auto& [name, cutOff] : cases) {
        SCOPED_TRACE(name);
        ApiHarness h;
        LoadFeed(h);
        const auto round = Island("fractions", "halves");
        Store(h, round);
        cutOff(h, round);
        // The flag alone now looks the same as after a successful send. Only the marker shows that
        // no answer came, so it has to survive the restart.
        EXPECT_FALSE(Pending(h, round));  // handed over, as it was left

        h.Restart();
        h.http.Enqueue(kAccepted);
        h.api().SavePendingDataToServer();
        h.Run();
        ASSERT_FALSE(h.http.Requests().empty());
        // Looks at the last request, because the number before it differs: the first case sent
        // none before the restart, the others one.
        EXPECT_EQ(BatchIds(h.http.Requests().back()), std::vector<std::string>{"fractions/halves"});
        EXPECT_EQ(Markers(h), 0u);

        // Accepted now: a later start sends nothing.
        h.Restart();
        const size_t sent = h.http.Requests().size();
        h.api().SavePendingDataToServer();
        h.Run();
        EXPECT_EQ(h.http.Requests().size(), sent);
    }
}

TEST(Queue, FailedSendOfAnOlderRoundKeepsTheReplayedRound) {
    ApiHarness h;
    const auto first = Island("fractions", "halves", true, 40);
    Store(h, first);
    // Held answers arrive only when the test delivers them, which lets two sends of the same
    // island be open at once.
    h.http.Hold(true);
    h.api().SaveDataToServer(first);
    h.Run();
    const auto replay = Island("fractions", "halves", true, 90);  // replayed meanwhile
    // Overwrites the first round, as both have the same key. From here on only the replay, with
    // currency 90, is in the store.
    Store(h, replay);
    h.api().SaveDataToServer(replay);
    h.Run();
    ASSERT_EQ(h.http.Requests().size(), 2u);

    h.http.Answer(ScriptedHttpClient::Failure("Request timeout"));  // the first round's send
    h.http.DeliverAll();
    // The late failure must neither bring back the round with currency 40 nor mark the replay as
    // pending, since the replay has its own send under way.
    EXPECT_EQ(StoredAt(h, APIHandler::StatementKey(replay)), replay);
    EXPECT_EQ(Markers(h), 1u);  // the replay is still on its way

    h.http.Answer(kAccepted);
    h.http.DeliverAll();
    EXPECT_EQ(StoredAt(h, APIHandler::StatementKey(replay)), replay);
    EXPECT_EQ(Markers(h), 0u);
}

namespace {

QuizSaveData::Root Quiz(const std::string& id) {
    QuizSaveData::Root q;
    q.actor.mobile_number = kMobile;
    q.learn_object_id = id;
    q.learn_object_type = "ASSESSEMENT_QUIZ";
    return q;
}

std::vector<std::string> QueuedQuizIds(ApiHarness& h) {
    std::vector<std::string> ids;
    const std::string text = h.Stored(APIHandler::QuizStatementQueueKey(kMobile));
    // No stored text counts as an empty queue. Whether the key itself is gone has to be checked
    // separately.
    if (text.empty()) return ids;
    const auto queue = FromJson<std::vector<QuizSaveData::Root>>(text).value();
    for (const auto& q : queue) {
        ids.push_back(q.learn_object_id);
    }
    return ids;
}

}  // namespace

TEST(Queue, QuizStatementThatCannotBeSentIsKeptAndSentAloneLater) {
    ApiHarness h;
    LoadFeed(h);
    h.ui.connected = false;
    h.api().WriteQuizDataToServer(Quiz("q1"));
    h.Run();
    EXPECT_TRUE(h.log->Contains("its not saved yet cause of internet connection"));
    h.ui.connected = true;
    h.http.Enqueue(ScriptedHttpClient::Failure("Request timeout"));
    h.api().WriteQuizDataToServer(Quiz("q2"));
    h.Run();
    // The one request is for q2. q1 never got past the internet check, and sending q2 does not
    // take q1 along.
    EXPECT_EQ(h.http.Requests().size(), 1u);
    EXPECT_EQ(QueuedQuizIds(h), (std::vector<std::string>{"q1", "q2"}));

    // The next flush sends each alone, in order, as the quiz report does.
    h.http.When([](const HttpRequest&) { return true; }, kAccepted);
    h.api().SavePendingDataToServer();
    h.Run();
    ASSERT_EQ(h.http.Requests().size(), 3u);
    // The body is the bare statement and not a list of one, unlike the batch used for rounds.
    EXPECT_EQ(h.http.Requests()[1].body, ToJson(Quiz("q1")));
    EXPECT_EQ(h.http.Requests()[2].body, ToJson(Quiz("q2")));
    EXPECT_TRUE(QueuedQuizIds(h).empty());
    // An emptied queue is removed, not left behind as an empty list.
    EXPECT_FALSE(h.prefs.HasKey(APIHandler::QuizStatementQueueKey(kMobile)));

    h.api().SavePendingDataToServer();
    h.Run();
    EXPECT_EQ(h.http.Requests().size(), 3u);
}

TEST(Queue, QuizStatementOutstandingAtCloseIsSentAtTheNextStart) {
    ApiHarness h;
    h.http.Hold(true);
    h.api().WriteQuizDataToServer(Quiz("q1"));
    h.Run();
    // The quiz stays in the queue until it is answered, so this flush does see it and has to know
    // that it is already on its way.
    h.api().SavePendingDataToServer();  // while outstanding: not sent twice
    h.Run();
    EXPECT_EQ(h.http.Requests().size(), 1u);

    h.Restart();
    h.http.Hold(false);
    h.http.When([](const HttpRequest&) { return true; }, kAccepted);
    h.api().SavePendingDataToServer();
    h.Run();
    // One request from before the restart and one after it. The restart forgets that the first was
    // open, which is why the quiz may go again.
    ASSERT_EQ(h.http.Requests().size(), 2u);
    EXPECT_EQ(h.http.Requests()[1].body, ToJson(Quiz("q1")));
    EXPECT_TRUE(QueuedQuizIds(h).empty());
}

TEST(Queue, UnreadableQuizQueueIsSetAsideNotOverwritten) {
    ApiHarness h;
    const std::string key = APIHandler::QuizStatementQueueKey(kMobile);
    h.prefs.SetString(key, "[{broken");
    // Holding the answer keeps q1 in the queue for the check below. Run is not called, so both the
    // copy set aside and the new queue must be written within the call itself.
    h.http.Hold(true);
    h.api().WriteQuizDataToServer(Quiz("q1"));
    EXPECT_EQ(h.Stored(key + " Unreadable"), "[{broken");
    EXPECT_EQ(QueuedQuizIds(h), std::vector<std::string>{"q1"});

    // When even setting it aside fails, the stored text stays as it was.
    ApiHarness full;
    full.prefs.SetString(key, "[{broken");
    // With writes failing, q1 cannot be queued either; it still gets its one send, but the old
    // text must not be lost for it.
    full.prefs.FailWrites(true);
    full.api().WriteQuizDataToServer(Quiz("q1"));
    full.Run();
    EXPECT_EQ(full.Stored(key), "[{broken");
    EXPECT_EQ(full.http.Requests().size(), 1u);  // still sent once
}

TEST(Queue, AnUpdateKeepsWhatTheServerHasNotReceivedAndSendsItOnlyToItsOwnStudent) {
    ApiHarness h;
    RecordingAudio audio;
    // Starts as version 4.2 while 4.1 is stored further down; that difference is what makes this
    // start an update.
    SplashScreen splash{
        h.session, h.prefs, h.clock, audio, h.ui, h.analytics, h.api().silentlyLogin(), 4.2f};
    const auto sent = Island("fractions", "halves");
    const auto unsent = Island("fractions", "thirds", false);
    const auto interrupted = Treasure("decimals");  // handed over, never answered
    for (const auto& s : {sent, unsent, interrupted}) Store(h, s);
    const std::string marker = APIHandler::SendingMarkerKey(APIHandler::StatementKey(interrupted));
    // The flag of this treasure says saved, so the marker is the only sign that it never got an
    // answer. Dropping the marker in the update would lose the treasure.
    h.prefs.SetString(marker, "1");
    QuizSaveData::Root quiz;
    quiz.actor.mobile_number = kMobile;
    quiz.learn_object_id = "as1";
    const std::string quizQueue = APIHandler::QuizStatementQueueKey(kMobile);
    h.prefs.SetString(quizQueue, ToJson(std::vector<QuizSaveData::Root>{quiz}));
    const std::string unreadable = APIHandler::IslandStatementKey(kMobile, "plants", "roots");
    // Text cut off in the middle: it cannot be told whether the server has this round, so the
    // update has to keep it.
    h.prefs.SetString(unreadable, "{\"learn_object\":");
    h.prefs.SetString("CurrentUserData", ToJson(SampleUser()));
    h.prefs.SetString(APIHandler::ContentKey(SampleUser()), "{}");
    h.prefs.SetString(APIHandler::ReviseMarkerKey(kMobile, "fractions"), "Revised");
    h.prefs.SetInt("GameMusic", 1);
    h.prefs.SetFloat("APP_VERSION", 4.1f);
    // Nobody is signed in during the update, so what to keep has to be decided from the
    // preferences alone.
    h.session.currentUserData = {};

    splash.SceneSwitchAccordingData();
    // The round that arrived, the user, the content, the revise marker and the music setting are
    // all missing from this list: the update clears them.
    std::vector<std::string> kept = {"APP_VERSION",
                                     APIHandler::StatementKey(unsent),
                                     APIHandler::StatementKey(interrupted),
                                     marker,
                                     quizQueue,
                                     unreadable};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(h.prefs.Keys(), kept);
    EXPECT_EQ(h.prefs.GetFloat("APP_VERSION"), 4.2f);
    EXPECT_EQ(h.ui.scenes, std::vector<SceneName>{SceneName::RegistrationScreen});
    EXPECT_TRUE(h.http.Requests().empty());

    // Another student whose mobile number is a prefix of the first one's, with
    // chapters whose keys read the same, sends none of it.
    h.session.currentUserData = SampleUser();
    // Dropping the last digit and putting a 0 in front of the chapter slugs gives keys with the
    // same text. The key cannot tell the two students apart, but the mobile number inside the
    // statement can.
    h.session.currentUserData.user_mobile = std::string(kMobile).substr(0, 9);
    h.session.currentContentData.content.subjects.resize(1);
    h.session.currentContentData.content.subjects[0].chapter = {
        FeedChapter("0fractions", {"thirds"}), FeedChapter("0decimals", {})};
    h.api().SavePendingDataToServer();
    h.Run();
    EXPECT_TRUE(h.http.Requests().empty());

    // The same student signs in again: the download of the syllabus sends it.
    h.session.currentUserData = SampleUser();
    LoadFeed(h);
    // Turned into text before the session is cleared, so that the download can hand the same
    // syllabus back.
    const std::string feed = ToJson(h.session.currentContentData);
    h.session.currentContentData = {};
    h.http.OnPrefix("https://api.test/feed/learning", ScriptedHttpClient::Ok(feed));
    h.http.OnPrefix("https://api.test/lrs", ScriptedHttpClient::Ok(R"({"statusCode":200})"));
    h.http.OnPrefix("https://api.test/insert-records", kAccepted);
    h.api().WholeContentDownloadForSyllabus();
    h.Run();
    ASSERT_EQ(h.http.Requests().size(), 4u);
    // The batch is the third request. It holds the pending round and the interrupted treasure;
    // fractions/halves had arrived and was cleared by the update.
    EXPECT_EQ(BatchIds(h.http.Requests()[2]),
              (std::vector<std::string>{"fractions/thirds", "decimals/treasure"}));
    EXPECT_EQ(FromJson<QuizSaveData::Root>(h.http.Requests()[3].body)->learn_object_id, "as1");
    EXPECT_FALSE(Pending(h, unsent));
    // Once the batch is accepted, the marker kept through the update has to go, or the next start
    // would send the treasure again.
    EXPECT_FALSE(h.prefs.HasKey(marker));
    EXPECT_FALSE(h.prefs.HasKey(quizQueue));
    EXPECT_EQ(h.ui.scenes.back(), SceneName::SubjectChapterScreen);
}
