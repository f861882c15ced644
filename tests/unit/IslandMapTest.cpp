// The island map controller on doubles: the real API client on scripted
// HTTP, preferences in memory, virtual time.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ApiTestHarness.h"
#include "core/SoundPrefs.h"
#include "data/json/Record.h"
#include "play/IslandScreen.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

using test::kMobile;
using test::RecordingAnalytics;

// Topic islands in the test chapter. The map adds Revise and Treasure after them, so it has kN + 2
// = 5 elements. Clicks count from 1 (Revise is kN + 1 = 4, Treasure kN + 2 = 5), but the view's
// list counts from 0, which puts Revise at [kN] and Treasure at [kN + 1].
constexpr int kN = 3;

// Builds the downloaded chapter with kN topics of four concepts and four questions each, 48
// questions in all. Ids nest, so t2c3q1 is question 1 of concept 3 in topic 2; Play writes the
// same ids by hand and must keep to this pattern.
ContentHandler::Chapter MakeChapter() {
    ContentHandler::Chapter c;
    c.chapter_id = "ch-1";
    c.chapter_name = "Fractions";
    c.slug = "fractions";
    c.subject_id = "sub-m";
    for (int t = 1; t <= kN; ++t) {
        ContentHandler::Topic topic;
        topic.topic_id = "t" + std::to_string(t);
        // The literal leaves two backslashes and an n in the name, which the map is expected to
        // turn into a single space, giving "Island 1".
        topic.topic_name = "Island\\\\n" + std::to_string(t);
        topic.slug = "island-" + std::to_string(t);
        for (int k = 1; k <= 4; ++k) {
            ContentHandler::Concept concept_;
            concept_.concept_id = topic.topic_id + "c" + std::to_string(k);
            for (int q = 1; q <= 4; ++q) {
                ContentHandler::Question question;
                question.questionId = concept_.concept_id + "q" + std::to_string(q);
                question.concept_id = concept_.concept_id;
                concept_.question.push_back(question);
            }
            topic.concept_.push_back(concept_);
        }
        c.topic.push_back(topic);
    }
    return c;
}

// Holds a session with one chapter open, and leaves the map itself unbuilt until Open. A test
// therefore sets up its plays, markers and session fields first and opens afterwards. Progress
// lives in two places that the helpers keep in step: the user record in the session and the
// statements in the preferences.
struct MapHarness : test::ApiHarness {
    test::RecordingAudio audio;
    SoundPrefs sounds{audio, prefs, session};
    ContentHandler::Chapter chapter = MakeChapter();
    std::unique_ptr<IslandScreenUI> map;

    MapHarness() {
        ContentHandler::Subject s;
        s.subject_id = "sub-m";
        s.subject_name = "Maths";
        s.chapter = {chapter};
        for (auto& t : s.chapter[0].topic) t.concept_.clear();  // the feed has no concepts
        session.currentContentData.content.subjects = {s};
        // The downloaded chapter keeps its concepts, unlike the feed's copy above. A clicked
        // island must take its topic from here to have anything to play.
        session.currentChapterData = chapter;
        session.subjectID = "sub-m";
        session.currentChapterID = "ch-1";
        session.currentChapterName = "Fractions";
        session.currentChapterSlug = "fractions";
        // A standing answer for statement uploads, so opening the map online does not need one
        // queued in each test.
        http.OnPrefix("https://api.test/insert-records",
                      test::ScriptedHttpClient::Ok(R"({"code":1})"));
    }

    // Statement keys are made of slugs, not ids, and the topic number counts from 1 as in
    // MakeChapter.
    std::string IslandKey(int topic) {
        return APIHandler::IslandStatementKey(kMobile, "fractions",
                                              "island-" + std::to_string(topic));
    }
    std::string ReviseKey() { return APIHandler::ReviseMarkerKey(kMobile, "fractions"); }
    std::string TreasureKey() { return APIHandler::TreasureStatementKey(kMobile, "fractions"); }

    // Island `topic` played: in the user record, and its statement on the
    // device with the given answers (all right when none are given).
    void Play(int topic, int currency, std::vector<std::string> user = {},
              std::vector<std::string> corrected = {}) {
        // The first play creates the subject and chapter records, and later plays append to them.
        // Records therefore stand in the order played, not in map order, and playing a topic twice
        // would leave two entries.
        auto& subjects = session.currentUserData.subjectDetails;
        if (subjects.empty()) {
            subjects.emplace_back();
            subjects[0].subjectId = "sub-m";
            subjects[0].chapter.emplace_back();
            subjects[0].chapter[0].chapterId = "ch-1";
            subjects[0].chapter[0].slug = "fractions";
            subjects[0].chapter[0].noOfIsland = kN;
        }
        MainUserData::Topic t;
        t.topicId = "t" + std::to_string(topic);
        t.learning_currency = currency;
        subjects[0].chapter[0].topic.push_back(t);

        MainSavedData::Root s;
        s.learn_object_type = "Quiz";
        const std::string id = "t" + std::to_string(topic);
        // One question from each concept, in concept order, so the position of an answer names its
        // concept: the third answer belongs to c3.
        s.learn_object.mappedChildObjectIds = {id + "c1q1", id + "c2q1", id + "c3q1", id + "c4q1"};
        s.learn_object.correct_response = {"T", "T", "T", "T"};
        // Copied from correct_response, which has to be filled in by now; an earlier copy would be
        // empty and leave the statement without answers.
        s.result.user_response = user.empty() ? s.learn_object.correct_response : user;
        s.result.corrected_mistake = std::move(corrected);
        prefs.SetString(IslandKey(topic), ToJson(s));
    }
    // Writes just the marker on the device. The user record has no entry for Revise.
    void Revised() { prefs.SetString(ReviseKey(), "Revised"); }
    // Call Play first: this indexes the subject and chapter that Play creates, and both lists are
    // empty before it. The currency is what the Treasure badge shows, and the number of answers
    // decides whether the game counts as finished.
    void TreasurePlayed(int currency, int answers = 10) {
        auto& c = session.currentUserData.subjectDetails[0].chapter[0];
        c.knowledge_wealth = 60;
        c.knowledge_currency = currency;
        MainSavedData::Root s;
        s.learn_object_type = "Exam";
        s.result.user_response.assign(static_cast<size_t>(answers), "T");
        prefs.SetString(TreasureKey(), ToJson(s));
    }

    // The old map is destroyed before the new one is built, so two controllers are not alive on
    // the same session and clock. The returned reference ends with the next call.
    IslandScreenUI& Open() {
        map.reset();
        map = std::make_unique<IslandScreenUI>(
            IslandServices{session, api(), prefs, analytics, sounds, audio, ui, ui, ui, ui, clock});
        map->Open();
        return *map;
    }
    const IslandScreenView& view() const { return map->view(); }
    // Lists statuses in map order: the topics, then Revise, then Treasure.
    std::vector<int> Statuses() const {
        std::vector<int> out;
        for (const auto& i : view().islands) out.push_back(i.status);
        return out;
    }
};

// ---- the state table -------------------------------------------------------------

TEST(IslandMap, StatesFollowTheRecordsInAnyOrder) {
    // In the rows below, 1 is played, 2 is locked and 3 is open but not yet played; Revise shows 4
    // once it is done. characterPoint equals the number of elements played, with Revise and
    // Treasure counted, so islands 3 and 1 give 2 although island 2 is still open between them.
    struct Case {
        const char* name;
        std::vector<int> played;
        bool revised;
        int treasure;  // its currency, -1 unplayed
        std::vector<int> statuses;
        int characterPoint;
    };
    const Case cases[] = {
        {"new chapter", {}, false, -1, {3, 3, 3, 2, 2}, 0},
        {"islands 3 and 1", {3, 1}, false, -1, {1, 3, 1, 2, 2}, 2},
        {"all, out of order: Revise next", {3, 1, 2}, false, -1, {1, 1, 1, 3, 2}, 3},
        {"revised: Treasure next", {2, 1, 3}, true, -1, {1, 1, 1, 4, 3}, 4},
        {"treasure played", {1, 2, 3}, true, 55, {1, 1, 1, 4, 1}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapHarness h;
        // The currency is ten times the island number, so a badge that took its value from the
        // wrong record would show: island 3 must read 30 even when it was played first.
        for (int t : c.played) h.Play(t, 10 * t);
        if (c.revised) h.Revised();
        if (c.treasure >= 0) h.TreasurePlayed(c.treasure);
        h.Open();
        EXPECT_EQ(h.Statuses(), c.statuses);
        EXPECT_EQ(h.view().characterPoint, c.characterPoint);
        for (int t : c.played) {
            const auto& island = h.view().islands[static_cast<size_t>(t - 1)];
            EXPECT_EQ(island.badgeNumber, 10 * t);
            EXPECT_EQ(island.labelColor, "enable");
            EXPECT_TRUE(island.playedMark);
        }
        const auto& revise = h.view().islands[kN];
        const auto& treasure = h.view().islands[kN + 1];
        // The lock and the enabled picture are checked against the status in each row, so picture
        // and status cannot drift apart.
        EXPECT_EQ(revise.lockVisible, revise.status == 2);
        EXPECT_EQ(treasure.enabledPicture, treasure.status != 2);
        if (treasure.status == 2) {
            EXPECT_EQ(treasure.badgeIcon, "silver");
        }
        if (treasure.status == 1) {
            EXPECT_EQ(treasure.badgeNumber, c.treasure);
        }
        if (treasure.status == 3) {
            EXPECT_EQ(treasure.labelColor, "treasure");
        }
        if (revise.status == 3) {
            EXPECT_EQ(revise.labelColor, "next");
        }
    }
}

TEST(IslandMap, OpeningLabelsTheIslandsAndReportsTheScreen) {
    MapHarness h;
    h.session.currentUserData.knowledge_wealth = 42;
    h.session.currentUserData.knowledge_currency = 17;
    h.Open();
    // The suffix makes the sum unsigned to match size(), avoiding a comparison of signed with
    // unsigned.
    ASSERT_EQ(h.view().islands.size(), kN + 2u);
    EXPECT_EQ(h.view().islands[0].name, "Island 1");  // names are cleaned
    EXPECT_EQ(h.view().islands[kN].name, "Revise");
    EXPECT_EQ(h.view().islands[kN + 1].name, "Treasure");
    EXPECT_EQ(h.view().diamondCoinText, "42");
    EXPECT_EQ(h.view().goldCoinText, "17");
    // The session's list covers the topics alone; Revise and Treasure are elements of the map, not
    // topics.
    ASSERT_EQ(h.session.topicIDAndNames.size(), size_t{kN});
    EXPECT_EQ(h.session.topicIDAndNames[1].slug, "island-2");
    const auto& load = h.analyticsClient.Last("kriv_chapter_page_load");
    EXPECT_EQ(load.kind, "screen");
    // The lists are compared in order, so a property added, dropped or moved makes this fail.
    EXPECT_EQ(RecordingAnalytics::Keys(load.properties),
              (std::vector<std::string>{"platform", "timestamp", "subject_id", "subject_name",
                                        "chapter_name", "chapter_id", "chapter_slug",
                                        "subject_slug", "login_code", "user_id"}));
}

TEST(IslandMap, OpeningSendsQueuedStatementsOnlyWhenOnline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        MapHarness h;
        h.Play(1, 50);
        // Reads back the statement that Play stored, to turn it into one still waiting for upload.
        // value() throws if it cannot be read, which would end the test here.
        auto pending = FromJson<MainSavedData::Root>(h.Stored(h.IslandKey(1))).value();
        // This flag is what queues the statement. The number and slugs set next are the same parts
        // its storage key is built from.
        pending.isSavedToserver = false;
        pending.actor.mobile_number = kMobile;
        pending.learn_object.chapterSlug = "fractions";
        pending.learn_object.slug = "island-1";
        h.prefs.SetString(h.IslandKey(1), ToJson(pending));
        // Set before opening, because the connection is looked at while the map opens.
        h.ui.connected = online;
        h.Open();
        h.Run();
        EXPECT_EQ(h.http.CountTo("https://api.test/insert-records"), online ? 1u : 0u);
        EXPECT_EQ(h.log->Contains("Internet Not Available"), !online);
        // The statement is still on the device either way.
        EXPECT_TRUE(h.prefs.HasKey(h.IslandKey(1)));
    }
}

// ---- revise re-check ---------------------------------------------------------------

TEST(IslandMap, ReviseMarkerGoesWhileAMistakeIsUncorrected) {
    struct Case {
        const char* name;
        std::vector<std::string> corrected;
        bool treasure;
        bool markerKept;
    };
    // The marker goes when a wrong answer has no correction and Treasure is still unplayed. Naming
    // the concept t2c3 as corrected saves it, and so does a played Treasure even with the mistake
    // left open.
    const Case cases[] = {
        {"mistake uncorrected", {}, false, false},
        {"mistake corrected", {"t2c3"}, false, true},
        {"treasure already played", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapHarness h;
        h.Play(1, 80);
        // The third answer differs from the expected "T" and sits at t2c3q1, so the mistake is on
        // concept t2c3, the id the second case lists as corrected.
        h.Play(2, 60, {"T", "T", "F", "T"}, c.corrected);  // wrong on concept t2c3
        h.Play(3, 90);
        h.Revised();
        if (c.treasure) h.TreasurePlayed(40);
        h.Open();
        EXPECT_EQ(h.prefs.HasKey(h.ReviseKey()), c.markerKept);
        // Without the marker the Revise island must be played again.
        if (!c.markerKept) {
            // All topics are still played, so Revise falls back to open and not to locked.
            EXPECT_EQ(h.view().islands[kN].status, 3);
        }
    }
}

TEST(IslandMap, AnUnreadableStatementCountsNoMistakeAndStaysStored) {
    MapHarness h;
    h.Play(1, 80);
    h.Play(2, 60);
    h.Play(3, 90);
    // Replaces the statement Play stored with broken JSON. The user record still holds the topic,
    // which is why island 2 keeps status 1 below.
    h.prefs.SetString(h.IslandKey(2), "{\"result\": [broken");
    h.Revised();
    h.Open();
    EXPECT_TRUE(h.prefs.HasKey(h.ReviseKey()));
    // Compared as raw text, so neither deleting nor rewriting the broken statement would pass.
    EXPECT_EQ(h.Stored(h.IslandKey(2)), "{\"result\": [broken");
    EXPECT_EQ(h.Statuses(), (std::vector<int>{1, 1, 1, 4, 3}));
}

// ---- first unplayed island and the unlock sequence -----------------------------------

TEST(IslandMap, FirstUnplayedElementFollowsTheDevicesStatements) {
    // The map is opened once and each later play is seen without opening it again, so the answer
    // is worked out at the call. The result counts from 1, and a gap wins over later plays: with
    // islands 1 and 3 done it is 2.
    MapHarness h;
    h.Open();
    EXPECT_EQ(h.map->FirstUnplayedElement(), 1);
    h.Play(1, 10);
    h.Play(3, 10);
    EXPECT_EQ(h.map->FirstUnplayedElement(), 2);
    h.Play(2, 10);
    EXPECT_EQ(h.map->FirstUnplayedElement(), kN + 1);
    h.Revised();
    EXPECT_EQ(h.map->FirstUnplayedElement(), kN + 2);
    h.TreasurePlayed(30);
    // With everything played the result is 100, well outside the map's 1 to 5, so it cannot be
    // taken for an element.
    EXPECT_EQ(h.map->FirstUnplayedElement(), 100);
}

// Follows the unlock in virtual time. Input is blocked and the map scrolls to Revise, then the
// lock opens with its sound, and at the end the blocker is lifted and the explorer walks on.
TEST(IslandMap, ReturningFromTheLastTopicUnlocksReviseWithItsSound) {
    MapHarness h;
    for (int t = 1; t <= kN; ++t) h.Play(t, 50);
    // The level the student comes back from. Together with the finished topics it tells the map
    // that Revise has just become available.
    h.session.currentLevelNumber = kN;
    h.Open();
    EXPECT_TRUE(h.map->unlocking());
    EXPECT_EQ(h.ui.events.front(), "blocker on");
    // The explorer starts at 2, the island just left counted from 0, while the view already
    // scrolls to 3, the Revise island.
    EXPECT_EQ(h.view().characterPoint, kN - 1);
    EXPECT_EQ(h.view().focus.point, kN);
    EXPECT_DOUBLE_EQ(h.view().focus.seconds, IslandScreenUI::kScrollSeconds);
    // Islands cannot be pressed while it runs.
    h.map->OnButtonClickIslandHandler(2);
    EXPECT_TRUE(h.ui.scenes.empty());

    h.clock.Advance(IslandScreenUI::kScrollSeconds);
    // Kept as a reference so the checks further down read the live element after more time has
    // passed.
    const auto& revise = h.view().islands[kN];
    EXPECT_TRUE(revise.lockAnimating);
    // The status is open as soon as the lock starts moving, but the lock goes and the picture
    // changes when the animation ends.
    EXPECT_EQ(revise.status, 3);
    EXPECT_EQ(h.audio.Effects(), (std::vector<std::string>{IslandScreenUI::kUnlockSound}));

    // Stops 0.01 s short of the end and then steps 0.01 s past it, so the check does not hang on
    // exact floating-point sums.
    h.clock.Advance(IslandScreenUI::kUnlockSeconds - 0.01);
    EXPECT_TRUE(h.map->unlocking());
    h.clock.Advance(0.02);
    EXPECT_FALSE(h.map->unlocking());
    EXPECT_FALSE(revise.lockVisible);
    EXPECT_TRUE(revise.enabledPicture);
    EXPECT_EQ(h.ui.events.back(), "blocker off");
    EXPECT_EQ(h.view().characterPoint, kN) << "the explorer walks on to the Revise island";
}

TEST(IslandMap, UnlockDecision) {
    struct Case {
        const char* name;
        int played;
        bool revised;
        int level;
        bool alreadyPlaying;
        bool animates;  // an island's lock opens
    };
    // A lock opens when the element after the one just left was locked until then. Coming back
    // from level 3 opens Revise and from level 4 opens Treasure; after island 1 the next is a
    // topic, which has no lock. Coming from a report or from the chapters list unlocks nothing,
    // even with the same plays.
    const Case cases[] = {
        {"back from island 1 of 3", 1, false, 1, false, false},
        {"back from the last island", kN, false, kN, false, true},
        {"back from the Revise island", kN, true, kN + 1, false, true},
        {"back from a report of a played island", kN, false, kN, true, false},
        {"opened from the chapters", kN, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapHarness h;
        for (int t = 1; t <= c.played; ++t) h.Play(t, 50);
        if (c.revised) h.Revised();
        h.session.currentLevelNumber = c.level;
        h.session.isAlreadyPlaying = c.alreadyPlaying;
        h.Open();
        h.clock.Advance(IslandScreenUI::kScrollSeconds);
        // The lock's sound stands for the animation here. It starts after the scroll, so the clock
        // has to be moved that far first.
        EXPECT_EQ(!h.audio.Effects().empty(), c.animates);
        h.clock.Advance(IslandScreenUI::kUnlockSeconds);
        EXPECT_FALSE(h.map->unlocking());
        EXPECT_FALSE(h.ui.events.empty() && c.animates);
    }
}

// ---- clicks ---------------------------------------------------------------------------

TEST(IslandMap, TopicClicks) {
    MapHarness h;
    h.Play(2, 70);
    h.Open();
    // Drops the events of opening the map, so the full list compared below holds just what the
    // clicks sent.
    h.analyticsClient.Clear();

    // Island 1, not played: the instructions, then their play button.
    h.map->OnButtonClickIslandHandler(1);
    EXPECT_TRUE(h.view().levelPopups);
    EXPECT_TRUE(h.view().topicInstructions);
    EXPECT_TRUE(h.ui.scenes.empty());
    EXPECT_EQ(h.session.currentTopicData.topic_id, "t1");
    EXPECT_EQ(h.session.currentTopicData.concept_.size(), 4u) << "the downloaded chapter's topic";
    h.map->PlayTopicFromInstructions();
    EXPECT_EQ(h.ui.scenes.back(), SceneName::LearnScene);
    EXPECT_EQ(h.analyticsClient.Names(),
              (std::vector<std::string>{"kriv_chapter_page_island_cta",
                                        "kriv_Island_page_Instruction_play_the_island_cta"}));
    EXPECT_EQ(RecordingAnalytics::Value(
                  h.analyticsClient.Last("kriv_chapter_page_island_cta").properties, "island_slug"),
              "island-1");

    // Island 2, played: its report.
    h.map->OnButtonClickIslandHandler(2);
    EXPECT_EQ(h.ui.scenes.back(), SceneName::PerformanceScreen);
    EXPECT_TRUE(h.session.isAlreadyPlaying);
    EXPECT_EQ(h.Stored(IslandScreenUI::kPerformanceOrWinKey), "Performance");

    // Island 3, not played: its slides at once.
    h.map->OnButtonClickIslandHandler(3);
    EXPECT_EQ(h.ui.scenes.back(), SceneName::LearnScene);
    // The report of island 2 set this flag, so the click on an unplayed island has to clear it;
    // left on, it would hold back the unlock animation after the play.
    EXPECT_FALSE(h.session.isAlreadyPlaying);
    EXPECT_EQ(h.session.currentTopicSlug, "island-3");
    EXPECT_EQ(h.session.currentLevelNumber, 3);

    // Names outside the map are no island.
    const size_t scenes = h.ui.scenes.size();
    // Valid numbers are 1 to 5, so 0 and 6 are the nearest ones outside on each side.
    h.map->OnButtonClickIslandHandler(0);
    h.map->OnButtonClickIslandHandler(kN + 3);
    EXPECT_EQ(h.ui.scenes.size(), scenes);
}

TEST(IslandMap, ReviseAndTreasureClicks) {
    // The banner names the first unplayed element, not the one just before the locked island: with
    // island 1 done, Revise asks for Island 2.
    const std::string reviseLocked =
        "banner Cannot play Revise island. Play Island 2 to unlock the islands further. | 3s dark";
    const std::string treasureLockedByRevise =
        "banner Cannot play Treasure island. Play Revise to unlock the islands further. | 3s dark";
    {
        SCOPED_TRACE("island 2 of 3 next");
        MapHarness h;
        h.Play(1, 50);
        h.Open();
        h.map->OnButtonClickIslandHandler(kN + 1);
        EXPECT_EQ(h.ui.events.back(), reviseLocked);
        EXPECT_EQ(h.audio.Effects().back(), IslandScreenUI::kLockedSound);
        // Even a refused click moves the session on to Revise, which borrows the id of the last
        // topic.
        EXPECT_EQ(h.session.currentTopicName, "Revise");
        EXPECT_EQ(h.session.currentTopicID, "t3");
    }
    {
        SCOPED_TRACE("every topic played, Revise not");
        MapHarness h;
        for (int t = 1; t <= kN; ++t) h.Play(t, 50);
        h.Open();
        h.map->OnButtonClickIslandHandler(kN + 2);
        EXPECT_EQ(h.ui.events.back(), treasureLockedByRevise);
        // With every topic played, the same map that refuses Treasure lets Revise open.
        h.map->OnButtonClickIslandHandler(kN + 1);
        EXPECT_EQ(h.ui.scenes.back(), SceneName::ReviseScreen);
        EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_chapter_revise_island_cta");
    }
    {
        // Islands 1 and 2 are unplayed, so Revise is drawn as locked, yet the click goes through:
        // the last topic's play is enough for it.
        SCOPED_TRACE("only the last topic's statement on the device");
        MapHarness h;
        h.Play(kN, 50);
        h.Open();
        EXPECT_EQ(h.view().islands[kN].status, 2);
        h.map->OnButtonClickIslandHandler(kN + 1);
        EXPECT_EQ(h.ui.scenes.back(), SceneName::ReviseScreen);
    }
    {
        SCOPED_TRACE("revised: the treasure instructions");
        MapHarness h;
        for (int t = 1; t <= kN; ++t) h.Play(t, 50);
        h.Revised();
        h.Open();
        // A finished Revise is answered with a banner and does not open again.
        h.map->OnButtonClickIslandHandler(kN + 1);
        EXPECT_EQ(h.ui.events.back(), "banner Already played <b> Revise </b>. | 3s dark");
        h.map->OnButtonClickIslandHandler(kN + 2);
        EXPECT_TRUE(h.view().treasureInstructions);
        EXPECT_EQ(h.analyticsClient.Calls().back().name, "kriv_treasure_island_cta");
        h.map->TreasureInstructionCloseButtonClick();
        EXPECT_FALSE(h.view().levelPopups);
        // Closing took the popup away, so the instructions are opened a second time before
        // playing. That is why their event is counted twice below.
        h.map->OnButtonClickIslandHandler(kN + 2);
        h.map->LoadTreasureDataForGame();
        EXPECT_EQ(h.ui.scenes.back(), SceneName::GameScene);
        EXPECT_EQ(h.session.screenNameForGameScreen, Screens::TreasureScreen);
        const auto names = h.analyticsClient.Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "kriv_treasure_island_Instruction"), 2);
        EXPECT_EQ(names.back(), "kriv_treasure_island_play_the_treasure_cta");
    }
    // Ten answers make a finished Treasure and lead to its completion screen. With nine the click
    // returns to the game, although the currency and the user record are the same.
    for (int answers : {9, 10}) {
        SCOPED_TRACE(answers);
        MapHarness h;
        for (int t = 1; t <= kN; ++t) h.Play(t, 50);
        h.Revised();
        h.TreasurePlayed(30, answers);
        h.Open();
        h.map->OnButtonClickIslandHandler(kN + 2);
        EXPECT_EQ(h.ui.scenes.back(),
                  answers == 10 ? SceneName::TreasureCompletionScreen : SceneName::GameScene);
    }
}

// The homework panel sets this flag and the level when an island is opened from there. Opening the
// map must go straight to island 2 with no click, and clear the flag so that the next opening
// shows the map as usual.
TEST(IslandMap, DirectOpeningPlaysTheNamedIslandOnce) {
    MapHarness h;
    h.session.directIslandCurrentLevelNumber = true;
    h.session.currentLevelNumber = 2;
    h.Open();
    // The whole list is compared, so a second scene change would fail as well as a wrong one.
    EXPECT_EQ(h.ui.scenes, (std::vector<SceneName>{SceneName::LearnScene}));
    EXPECT_EQ(h.session.currentTopicID, "t2");
    EXPECT_FALSE(h.session.directIslandCurrentLevelNumber);
}

TEST(IslandMap, BackGoesToTheChapters) {
    MapHarness h;
    h.Open();
    h.map->BackButtonClick();
    EXPECT_EQ(h.ui.scenes.back(), SceneName::SubjectChapterScreen);
    EXPECT_EQ(h.analyticsClient.Names().back(), "kriv_chapter_page_back");
}

// The islands come from the feed, so a chapter that is absent there has no topics, even though the
// downloaded chapter is still in the session. Revise and Treasure then become elements 1 and 2
// instead of 4 and 5.
TEST(IslandMap, AChapterMissingFromTheFeedShowsOnlyLockedIslands) {
    MapHarness h;
    h.session.currentChapterID = "gone";
    h.Open();
    // With no topics, none is left unplayed, so Revise reads as open (3) and Treasure as locked
    // (2). Both clicks must still open no scene.
    EXPECT_EQ(h.Statuses(), (std::vector<int>{3, 2}));
    h.map->OnButtonClickIslandHandler(1);  // Revise
    h.map->OnButtonClickIslandHandler(2);  // Treasure
    EXPECT_TRUE(h.ui.scenes.empty());
}

}  // namespace
}  // namespace zr
