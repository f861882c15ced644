/*
 * Lays out a chapter's island map and turns taps on it into scene changes, pop-ups or refusals.
 * Open comes first: it rebuilds the topic list from the ids in the shared session and sizes
 * view_.islands before PlayedDataHandler and HandleCharcterMovementForAllAspect index into those
 * slots. A tap enters through OnButtonClickIslandHandler, which writes the chosen level and topic
 * into the session, then a handler decides from recorded currency or stored keys what happens.
 * Results are written to view_ and announced through Changed, while callbacks that may fire late
 * are wrapped in Guard or GuardBool.
 */
#include "play/IslandScreen.h"

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "data/json/Record.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

IslandScreenUI* IslandScreenUI::instance = nullptr;

IslandScreenUI::IslandScreenUI(IslandServices services) : s_(services) {
    instance = this;
}

IslandScreenUI::~IslandScreenUI() {
    *alive_ = false;
    // The blocker is shown when an unlock sequence starts and hidden by its last step. Once alive_
    // is false that step no longer runs, so a map destroyed in mid-sequence has to hide it here.
    if (unlocking_) s_.overlays.HideRaycastBlocker();
    // Another map may have registered itself since, and its pointer must survive this destructor.
    if (instance == this) instance = nullptr;
}

// Wraps a callback so that it does nothing once the map is gone. It holds only a weak reference to
// the flag, so a pending timer doesn't keep it alive. The flag's value is tested too, because the
// destructor clears it before the members are destroyed.
std::function<void()> IslandScreenUI::Guard(std::function<void()> f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)] {
        const auto token = alive.lock();
        if (token && *token) f();
    };
}

std::function<void(bool)> IslandScreenUI::GuardBool(std::function<void(bool)> f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](bool value) {
        const auto token = alive.lock();
        if (token && *token) f(value);
    };
}

void IslandScreenUI::Changed() {
    if (listener_) listener_();
}

void IslandScreenUI::Focus(int point, double seconds) {
    view_.focus.point = point;
    view_.focus.seconds = seconds;
    // The serial makes two requests for the same point and duration differ, so asking for the same
    // place again still counts as a new request.
    ++view_.focus.serial;
}

void IslandScreenUI::BuildTopicList() {
    auto& session = s_.session;
    // Clearing before the lookups means an unknown subject or chapter leaves an empty list, not
    // the topics of the chapter opened before. N() is then 0 and the map has just its two closing
    // islands.
    session.topicIDAndNames.clear();
    const auto& subjects = session.currentContentData.content.subjects;
    const auto subject = std::find_if(subjects.begin(), subjects.end(), [&](const auto& s) {
        return s.subject_id == session.subjectID;
    });
    if (subject == subjects.end()) {
        Log::Error("Island map: subject " + session.subjectID + " is not in the content");
        return;
    }
    const auto chapter =
        std::find_if(subject->chapter.begin(), subject->chapter.end(),
                     [&](const auto& c) { return c.chapter_id == session.currentChapterID; });
    if (chapter == subject->chapter.end()) {
        Log::Error("Island map: chapter " + session.currentChapterID + " is not in the content");
        return;
    }
    for (const auto& topic : chapter->topic)
        session.topicIDAndNames.push_back({topic.topic_id, topic.topic_name, topic.slug});
}

void IslandScreenUI::Open() {
    auto& session = s_.session;
    BuildTopicList();
    topicCount_ = session.topicIDAndNames.size();
    const int n = N();

    view_ = {};
    view_.chapterName = HelperScript::CreateGenericText(session.currentChapterName);
    view_.subjectName = HelperScript::CreateGenericText(session.currentSubjectName);
    // Slots are 0-based and levels 1-based. With 5 topics there are 7 slots: 0 to 4 are topics, 5
    // is Revise and 6 is Treasure, with levels 1 to 7. pathPoints becomes 8, because the path has
    // one more point beyond the treasure.
    view_.islands.resize(static_cast<size_t>(n + 2));
    for (int k = 0; k < n + 2; ++k) {
        auto& island = view_.islands[static_cast<size_t>(k)];
        island.level = k + 1;
        if (k < n) {
            island.kind = "topic";
            island.name = HelperScript::CreateGenericText(
                session.topicIDAndNames[static_cast<size_t>(k)].topicName);
        } else {
            island.kind = k == n ? "revise" : "treasure";
            island.name = k == n ? "Revise" : "Treasure";
        }
    }
    view_.diamondCoinText = std::to_string(session.currentUserData.knowledge_wealth);
    view_.goldCoinText = std::to_string(session.currentUserData.knowledge_currency);
    view_.pathPoints = n + 3;
    view_.islandScreen = true;
    view_.levelPopups = view_.topicInstructions = view_.treasureInstructions = false;

    // The island states come before the character movement, since an unlock sequence draws its
    // closed lock over the state set here.
    PlayedDataHandler();
    HandleCharcterMovementForAllAspect();
    Changed();

    s_.internet.CheckInternetConnection(GuardBool([this](bool connected) {
        if (connected) {
            s_.api.SavePendingDataToServer();
        } else {
            Log::Info("Internet Not Available");
        }
    }));

    HandleAutoIslandLoad();
    TrackScreen("kriv_chapter_page_load");
}

void IslandScreenUI::HandleAutoIslandLoad() {
    auto& session = s_.session;
    if (!session.directIslandCurrentLevelNumber) return;
    // The request is used up before the level is checked, so it works once and a later opening of
    // the map doesn't jump into the topic again.
    session.directIslandCurrentLevelNumber = false;
    const int level = session.currentLevelNumber;
    // Revise and Treasure can't be opened this way. The check also keeps SelectTopic inside the
    // topic list, which it indexes without a check of its own.
    if (level < 1 || level > N()) return;
    SelectTopic(level);
    LevelButtonClickHandler(level);
}

void IslandScreenUI::SelectTopic(int level) {
    auto& session = s_.session;
    const auto& entry = session.topicIDAndNames[static_cast<size_t>(level - 1)];
    session.currentTopicID = entry.topicID;
    session.currentTopicName = entry.topicName;
    session.currentTopicSlug = entry.slug;
    const auto& topics = session.currentChapterData.topic;
    const auto topic = std::find_if(topics.begin(), topics.end(), [&](const auto& t) {
        return t.topic_id == session.currentTopicID;
    });
    // A topic that is listed but absent from currentChapterData gets an empty Topic, so that the
    // data of the previously selected topic is not carried over.
    session.currentTopicData = topic != topics.end() ? *topic : ContentHandler::Topic{};
}

void IslandScreenUI::OnButtonClickIslandHandler(int level) {
    const int n = N();
    // Input is held while the unlock sequence runs; names outside the map are no island.
    if (unlocking_ || level < 1 || level > n + 2) return;
    auto& session = s_.session;
    session.currentLevelNumber = level;
    // Revise and Treasure have no topic id of their own, so they borrow the last topic's. With no
    // topics the id is empty, and back() must not be called on the empty list.
    const std::string lastTopicID = n > 0 ? session.topicIDAndNames.back().topicID : "";
    if (level == n + 2) {
        session.currentTopicID = lastTopicID;
        session.currentTopicName = session.currentTopicSlug = "Treasure";
        TreasureButtonClickHandler();
        Track("kriv_treasure_island_cta");
    } else if (level == n + 1) {
        session.currentTopicID = lastTopicID;
        session.currentTopicName = session.currentTopicSlug = "Revise";
        ReviseButtonClickHandler();
        Track("kriv_chapter_revise_island_cta");
    } else {
        SelectTopic(level);
        LevelButtonClickHandler(level);
        Track("kriv_chapter_page_island_cta", true);
    }
}

// Chooses between a first play and the recorded performance; -100 is the currency of a topic not
// yet played. isAlreadyPlaying outlives this screen: HandleCharcterMovementForAllAspect reads it
// when the map opens again and runs the unlock sequence only if it is false.
void IslandScreenUI::LevelButtonClickHandler(int level) {
    auto& session = s_.session;
    session.isAlreadyPlaying = false;
    if (TopicCurrency(session.currentTopicID) == -100) {
        s_.sounds.ButtonClickSound();
        // The first topic shows its instructions before the slides, and PlayTopicFromInstructions
        // continues from there. Later topics go straight to LearnScene.
        if (level == 1) {
            view_.levelPopups = true;
            view_.topicInstructions = true;
            view_.treasureInstructions = false;
            Changed();
        } else {
            s_.navigator.ChangeScene(SceneName::LearnScene, false);
        }
        return;
    }
    session.isAlreadyPlaying = true;
    s_.sounds.ButtonClickSound();
    s_.prefs.SetString(kPerformanceOrWinKey, "Performance");
    s_.navigator.ChangeScene(SceneName::PerformanceScreen, false);
}

void IslandScreenUI::ReviseButtonClickHandler() {
    const int n = N();
    if (s_.prefs.HasKey(ReviseKey())) {
        s_.sounds.ButtonClickSound();
        s_.messages.ShowErrorPopup("Already played <b> Revise </b>.", false, 3, true);
        return;
    }
    // Having a stored statement for the last topic is what opens Revise. With no topics there is
    // no last entry to look up, so the tap falls through to the locked message.
    if (n > 0 && s_.prefs.HasKey(IslandKey(s_.session.topicIDAndNames.back().slug))) {
        s_.sounds.ButtonClickSound();
        s_.navigator.ChangeScene(SceneName::ReviseScreen, false);
        return;
    }
    s_.audio.PlayEffect(kLockedSound);
    s_.messages.ShowErrorPopup("Cannot play Revise island. Play " + lastPlayedItemName() +
                                   " to unlock the islands further.",
                               false, 3, true);
}

void IslandScreenUI::TreasureButtonClickHandler() {
    auto& session = s_.session;
    if (TreasureCurrency() != -100) {
        s_.sounds.ButtonClickSound();
        size_t answers = 0;
        if (const auto stored = s_.prefs.GetString(TreasureKey())) {
            auto statement = FromJson<MainSavedData::Root>(*stored);
            if (statement) {
                // The count stays 0 when the statement is absent or unreadable, which sends the
                // student to the game and not to the completion screen.
                answers = statement->result.user_response.size();
            } else {
                Log::Error("Treasure statement unreadable: " + statement.error());
            }
        }
        // Exactly 10 answers count as a finished treasure. With 7 stored answers, for example, the
        // tap opens GameScene again.
        if (answers == 10) {
            s_.navigator.ChangeScene(SceneName::TreasureCompletionScreen, false);
        } else {
            session.screenNameForGameScreen = Screens::TreasureScreen;
            s_.navigator.ChangeScene(SceneName::GameScene, false);
        }
        return;
    }
    // The revise marker is what opens Treasure. PlayedDataHandler can delete that marker, which
    // closes this path again until the marker is back.
    if (!s_.prefs.HasKey(ReviseKey())) {
        s_.audio.PlayEffect(kLockedSound);
        s_.messages.ShowErrorPopup("Cannot play Treasure island. Play " + lastPlayedItemName() +
                                       " to unlock the islands further.",
                                   false, 3, true);
        return;
    }
    s_.sounds.ButtonClickSound();
    view_.levelPopups = true;
    view_.treasureInstructions = true;
    view_.topicInstructions = false;
    Changed();
    TrackScreen("kriv_treasure_island_Instruction");
}

void IslandScreenUI::PlayTopicFromInstructions() {
    // The play buttons act only while their own instructions are showing, so a stray call can't
    // start a scene.
    if (!view_.topicInstructions) return;
    s_.navigator.ChangeScene(SceneName::LearnScene, false);
    Track("kriv_Island_page_Instruction_play_the_island_cta", true);
}

void IslandScreenUI::TopicInstructionCloseButtonClick() {
    view_.levelPopups = view_.topicInstructions = false;
    Changed();
}

void IslandScreenUI::LoadTreasureDataForGame() {
    if (!view_.treasureInstructions) return;
    Track("kriv_treasure_island_play_the_treasure_cta");
    // GameScene also serves topic rounds, so the kind of round is put in the session before the
    // scene changes.
    s_.session.screenNameForGameScreen = Screens::TreasureScreen;
    s_.navigator.ChangeScene(SceneName::GameScene, false);
}

void IslandScreenUI::TreasureInstructionCloseButtonClick() {
    Track("kriv_treasure_island_Instruction_cross_cta");
    view_.levelPopups = view_.treasureInstructions = false;
    Changed();
}

void IslandScreenUI::BackButtonClick() {
    Track("kriv_chapter_page_back");
    s_.navigator.ChangeScene(SceneName::SubjectChapterScreen, false);
}

void IslandScreenUI::ChangeToLeaderBoard() {
    s_.navigator.ChangeScene(SceneName::LeaderBoard, false);
}

void IslandScreenUI::DownloadInternetConectionPopup() {
    s_.internet.CheckForInternetConnection(GuardBool([this](bool online) {
        s_.messages.ShowErrorPopup(
            online ? "Topic Data Not Yet Downloaded. \n Please wait...."
                   : "Internet Not Connected. \n Please Login Again With Internet Connected.",
            false, 3, true);
    }));
}

void IslandScreenUI::Track(const std::string& name, bool island) {
    auto& a = s_.analytics;
    JsonObject properties = a.ChapterProperties();
    if (island) properties.Append(a.IslandProperties());
    a.TrackEvent(name, properties.Append(a.User()));
}

void IslandScreenUI::TrackScreen(const std::string& name) {
    auto& a = s_.analytics;
    a.TrackScreen(name, a.ChapterProperties().Append(a.User()));
}

}  // namespace zr
