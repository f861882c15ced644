#pragma once

// The leaderboard screen (scene LeaderBoard): the students of the signed-in
// student's school, board and grade, best first. It asks the leaderboard
// service when it opens, shows placeholders until the answer, then fills the
// podium, the list (at most 20 rows) and the student's own row.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UiServices.h"
#include "data/json/Record.h"
#include "data/records/Leaderboard.h"
#include "platform/Audio.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class SegmentAnalytics;

struct LeaderBoardServices {
    GameManagerForGame& session;
    APIHandler& api;
    SegmentAnalytics& analytics;
    IAudio& audio;
    INavigator& navigator;
    IOverlays& overlays;
};

// One podium slot, or the student's own row.
struct StudentFieldsForLeaderboard {
    std::string nameText;
    std::string scoreText;
    std::string rankText;
    int32_t picture = 0;  // avatar picture 0 to 7
    bool operator==(const StudentFieldsForLeaderboard&) const = default;
    ZR_FIELDS(StudentFieldsForLeaderboard, ZR_F(nameText), ZR_F(scoreText), ZR_F(rankText),
              ZR_F(picture))
};

// A row of the list.
struct LeaderboardElementView {
    std::string rank;
    std::string name;
    std::string points;
    int32_t avatarSprite = 0;
    bool operator==(const LeaderboardElementView&) const = default;
    ZR_FIELDS(LeaderboardElementView, ZR_F(rank), ZR_F(name), ZR_F(points), ZR_F(avatarSprite))
};

class LeaderboardElementSetter {
  public:
    static LeaderboardElementView SetElement(const std::string& rank, const std::string& name,
                                             const std::string& points, int32_t avatarSprite);
};

struct LeaderBoardView {
    std::vector<StudentFieldsForLeaderboard> topRankers;  // first place first
    StudentFieldsForLeaderboard userLeaderboardData;
    std::vector<LeaderboardElementView> rows;  // the list, at most 20
    bool filled = false;                       // an answer has filled the screen
    bool failedVisible = false;                // no answer could be shown
    std::string failedText;
    bool operator==(const LeaderBoardView&) const = default;
    ZR_FIELDS(LeaderBoardView, ZR_F(topRankers), ZR_F(userLeaderboardData), ZR_F(rows),
              ZR_F(filled), ZR_F(failedVisible), ZR_F(failedText))
};

class LeaderBoardUI {
  public:
    // The one open leaderboard, which the request's answer fills; null when
    // none is open.
    static LeaderBoardUI* instance;

    static constexpr const char* kSound = "AudioClips/Common/Leaderboard";
    static constexpr float kSoundVolume = 0.3f;
    static constexpr int kPodiumSlots = 3;
    static constexpr size_t kMaxRows = 20;
    static constexpr int kPodiumNameLength = 12;
    static constexpr const char* kFailedText =
        "The leaderboard could not be loaded. Please check your internet connection and try "
        "again.";

    explicit LeaderBoardUI(LeaderBoardServices services);
    ~LeaderBoardUI();
    LeaderBoardUI(const LeaderBoardUI&) = delete;
    LeaderBoardUI& operator=(const LeaderBoardUI&) = delete;

    // The screen opens: the request, the overlay, the looping sound.
    void Open();
    // The screen is left (by any way): the sound stops, answers still coming
    // are kept in the session only.
    void Close();

    // Fills the screen from the session's leaderboard.
    void HandleLeaderboardElements();
    void BackButtonClick();
    // After a failure: asks again.
    void TryAgain();

    // The name a list entry shows: its username, or its id when that is blank.
    static std::string DisplayName(const LeaderboardHandler::AllRank& entry);
    static std::string RankText(int32_t rank);

    const LeaderBoardView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Request();
    void Failed();
    void ResetPlaceholders();
    void Track(const std::string& name, bool screen);
    void Changed();

    LeaderBoardServices s_;
    LeaderBoardView view_;
    std::function<void()> listener_;
};

}  // namespace zr
