#pragma once

// The island map of a chapter (scene IslandScreen): one island per topic,
// then Revise and Treasure, on a vertical path. It decides which islands can
// be played, shows what was recorded on each, stands the character where the
// student is and plays the unlock animation of an island that has just
// become playable.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "data/records/MainSavedData.h"
#include "platform/Audio.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class SegmentAnalytics;
class SoundPrefs;

struct IslandServices {
    GameManagerForGame& session;
    APIHandler& api;
    IPreferences& prefs;
    SegmentAnalytics& analytics;
    SoundPrefs& sounds;
    IAudio& audio;
    INavigator& navigator;
    IOverlays& overlays;
    IMessages& messages;
    IInternetCheck& internet;
    IScheduler& scheduler;
};

// One island slot as drawn.
struct IslandView {
    int32_t level = 0;  // 1-based; the label button's name
    std::string name;
    std::string kind;  // "topic", "revise", "treasure"
    bool enabledPicture = true;
    bool lockVisible = false;
    bool lockAnimating = false;  // the lock's opening frames are playing
    // "enable", "disable", "next" (next to play) or "treasure".
    std::string labelColor = "next";
    int32_t status = 3;     // 1 badge, 2 padlock, 3 play, 4 tick
    std::string badgeIcon;  // "gold", "silver" or empty
    int32_t badgeNumber = 0;
    bool playedMark = false;
    bool operator==(const IslandView&) const = default;
    ZR_FIELDS(IslandView, ZR_F(level), ZR_F(name), ZR_F(kind), ZR_F(enabledPicture),
              ZR_F(lockVisible), ZR_F(lockAnimating), ZR_F(labelColor), ZR_F(status),
              ZR_F(badgeIcon), ZR_F(badgeNumber), ZR_F(playedMark))
};

// The map shows path point `point` (the character's, usually) where the
// student can see it when `serial` changes; over `seconds` when above 0.
struct MapFocusRequest {
    int32_t point = 0;
    double seconds = 0;
    int32_t serial = 0;
    bool operator==(const MapFocusRequest&) const = default;
    ZR_FIELDS(MapFocusRequest, ZR_F(point), ZR_F(seconds), ZR_F(serial))
};

struct IslandScreenView {
    bool islandScreen = false;  // shown once the map is laid out
    std::string chapterName;
    std::string subjectName;
    std::string diamondCoinText;  // total knowledge wealth
    std::string goldCoinText;     // total knowledge currency
    std::vector<IslandView> islands;
    // Path points, one per island and one past the treasure island.
    int32_t pathPoints = 0;
    int32_t characterPoint = 0;
    MapFocusRequest focus;
    float parallaxFactor = 0.2f;  // the background moves by this part of the content
    bool levelPopups = false;
    bool topicInstructions = false;
    bool treasureInstructions = false;
    bool operator==(const IslandScreenView&) const = default;
    ZR_FIELDS(IslandScreenView, ZR_F(islandScreen), ZR_F(chapterName), ZR_F(subjectName),
              ZR_F(diamondCoinText), ZR_F(goldCoinText), ZR_F(islands), ZR_F(pathPoints),
              ZR_F(characterPoint), ZR_F(focus), ZR_F(parallaxFactor), ZR_F(levelPopups),
              ZR_F(topicInstructions), ZR_F(treasureInstructions))
};

class IslandScreenUI {
  public:
    // The map while it exists; null otherwise.
    static IslandScreenUI* instance;

    static constexpr const char* kPerformanceOrWinKey = "PerformanceOrWin";
    static constexpr const char* kUnlockSound = "AudioClips/Android/UnlockLevel";
    static constexpr const char* kLockedSound = "AudioClips/Android/LockedIslandClick";
    static constexpr double kScrollSeconds = 0.5;
    static constexpr double kUnlockSeconds = 1.25;

    explicit IslandScreenUI(IslandServices services);
    ~IslandScreenUI();
    IslandScreenUI(const IslandScreenUI&) = delete;
    IslandScreenUI& operator=(const IslandScreenUI&) = delete;

    // The map opens.
    void Open();

    // An island's label button, by its level number (its name).
    void OnButtonClickIslandHandler(int level);
    // The play button of the topic instructions.
    void PlayTopicFromInstructions();
    // Its close button (and the backdrop): the pop-up goes.
    void TopicInstructionCloseButtonClick();
    void LoadTreasureDataForGame();
    void TreasureInstructionCloseButtonClick();
    void BackButtonClick();
    void ChangeToLeaderBoard();
    void DownloadInternetConectionPopup();

    // ---- steps of the opening, public for their tests ---------------------------

    void PlayedDataHandler();
    // A mistake concept of a topic of the chapter is not yet corrected.
    bool AreConceptsYetToBeRevised();
    // The position of the first topic without a statement; N + 1 when all
    // have one and the revise marker is absent, 100 with the treasure
    // statement, else N + 2.
    int FirstUnplayedElement();
    // "Chapter", "Revise", or the name of the next topic to play.
    std::string lastPlayedItemName();

    int N() const { return static_cast<int>(topicCount_); }
    // True while the unlock sequence runs.
    bool unlocking() const { return unlocking_; }

    const IslandScreenView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void BuildTopicList();
    void HandleCharcterMovementForAllAspect();
    void SetCharacterPositionInitially();
    void HandleCharacterMovement(int level);
    void TweenLevelNameButton(int slot, std::function<void()> done);
    void HandleAutoIslandLoad();
    void LevelButtonClickHandler(int level);
    void ReviseButtonClickHandler();
    void TreasureButtonClickHandler();
    void SelectTopic(int level);

    int TopicCurrency(const std::string& topicId) const;
    int TreasureCurrency() const;
    int LastPlayed() const;
    std::string IslandKey(const std::string& topicSlug) const;
    std::string ReviseKey() const;
    std::string TreasureKey() const;

    void SetLocked(IslandView& island);
    void Focus(int point, double seconds);
    void Track(const std::string& name, bool island = false);
    void TrackScreen(const std::string& name);
    std::function<void()> Guard(std::function<void()> f);
    std::function<void(bool)> GuardBool(std::function<void(bool)> f);
    void Changed();

    IslandServices s_;
    IslandScreenView view_;
    size_t topicCount_ = 0;
    bool unlocking_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> listener_;
};

}  // namespace zr
