/*
 * Runs the leaderboard screen from opening to leaving. Open makes the object the current
 * `instance`, hooks it to the API's two leaderboard callbacks, sends the request and puts up the
 * waiting overlay. A good answer rebuilds the view from the session's leaderboard, first as
 * placeholders and then with the entries that exist, while a failure takes the overlay away and
 * may show a message. Close gives up the callbacks and the sound, and the destructor calls it too.
 */
#include "home/LeaderBoardUI.h"

#include <algorithm>
#include <cctype>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "core/SegmentAnalytics.h"
#include "sync/APIHandler.h"

namespace zr {

LeaderBoardUI* LeaderBoardUI::instance = nullptr;

namespace {

constexpr const char* kPlaceholder = "--";
constexpr const char* kDefaultAvatar = "Doctor";

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

LeaderboardElementView LeaderboardElementSetter::SetElement(const std::string& rank,
                                                            const std::string& name,
                                                            const std::string& points,
                                                            int32_t avatarSprite) {
    return {rank, name, points, avatarSprite};
}

LeaderBoardUI::LeaderBoardUI(LeaderBoardServices services) : s_(services) {
    ResetPlaceholders();
}

LeaderBoardUI::~LeaderBoardUI() {
    Close();
}

// A user without a visible name is shown by number: user_id 42 with a name of spaces gives "42".
std::string LeaderBoardUI::DisplayName(const LeaderboardHandler::AllRank& entry) {
    return Blank(entry.username) ? std::to_string(entry.user_id) : entry.username;
}

std::string LeaderBoardUI::RankText(int32_t rank) {
    return rank == 0 ? "N/A" : std::to_string(rank);
}

void LeaderBoardUI::Open() {
    instance = this;
    // The callbacks capture nothing and go through `instance`, so an answer that comes after the
    // screen has closed reaches no dead object. Opening a second screen makes that one the
    // receiver.
    s_.api.OnLeaderboardData = [] {
        if (instance) instance->HandleLeaderboardElements();
    };
    s_.api.OnLeaderboardFailed = [] {
        if (instance) instance->Failed();
    };
    Request();
    s_.audio.PauseAllMusic();
    s_.audio.PlayLoop(kSound, kSoundVolume);
    Changed();
}

void LeaderBoardUI::Request() {
    view_.failedVisible = false;
    view_.failedText.clear();
    // A request already in flight sends nothing; its answer fills this screen.
    s_.api.GettingStudentLeaderboard();
    s_.overlays.ShowDownloadingScreen();
}

void LeaderBoardUI::Close() {
    // Only the current screen may clean up. Without this test, an older screen being destroyed
    // would remove the callbacks and stop the sound of the one that replaced it. It also makes the
    // destructor's call harmless after the back button has already closed the screen.
    if (instance != this) return;
    instance = nullptr;
    s_.api.OnLeaderboardData = nullptr;
    s_.api.OnLeaderboardFailed = nullptr;
    s_.audio.StopLoop(kSound);
}

void LeaderBoardUI::ResetPlaceholders() {
    const auto& user = s_.session.currentUserData;
    const int32_t doctor = HelperScript::AssignSpriteAccordingToName(kDefaultAvatar);
    view_.topRankers.assign(kPodiumSlots, StudentFieldsForLeaderboard{});
    for (size_t i = 0; i < view_.topRankers.size(); ++i) {
        auto& slot = view_.topRankers[i];
        slot.picture = doctor;
        slot.nameText = kPlaceholder;
        slot.scoreText = kPlaceholder;
        slot.rankText = std::to_string(i + 1);  // the slot's place on the podium
    }
    auto& own = view_.userLeaderboardData;
    own.nameText = user.username;
    own.rankText = kPlaceholder;
    own.scoreText = kPlaceholder;
    own.picture = HelperScript::AssignSpriteAccordingToName(user.avatar);
}

void LeaderBoardUI::HandleLeaderboardElements() {
    Track("kriv_leaderboard_page_load", true);
    // Starting from placeholders clears what an earlier answer left, so podium slots without an
    // entry show "--" again.
    ResetPlaceholders();
    view_.rows.clear();
    const auto& board = s_.session.leaderboradData.final;
    // Entries are taken in the order they arrive, without sorting. The podium below uses the start
    // of the same list, so its students can appear in both places.
    for (const auto& entry : board.allRank) {
        if (view_.rows.size() >= kMaxRows) break;
        view_.rows.push_back(LeaderboardElementSetter::SetElement(
            RankText(entry.rank), DisplayName(entry), std::to_string(entry.score),
            HelperScript::AssignSpriteAccordingToName(entry.avatar)));
    }
    // Without an own rank, the user's row keeps the record's name and avatar, with "--" for rank
    // and score.
    if (board.userRank) {
        const auto& mine = *board.userRank;
        auto& own = view_.userLeaderboardData;
        own.scoreText = std::to_string(mine.score);
        own.rankText = RankText(mine.rank);
        // A blank name keeps the record's.
        if (!Blank(mine.username)) own.nameText = mine.username;
        own.picture = HelperScript::AssignSpriteAccordingToName(mine.avatar);
    }
    const size_t podium = std::min(view_.topRankers.size(), board.allRank.size());
    for (size_t i = 0; i < podium; ++i) {
        const auto& entry = board.allRank[i];
        auto& slot = view_.topRankers[i];
        // The name is cut for the podium only; the rows show it whole. The slot's rank text stays
        // the place set by ResetPlaceholders and is not taken from the entry.
        slot.nameText = HelperScript::TakeFirstGivenNumberOfCharacterFromString(DisplayName(entry),
                                                                                kPodiumNameLength);
        slot.scoreText = std::to_string(entry.score);
        slot.picture = HelperScript::AssignSpriteAccordingToName(entry.avatar);
    }
    view_.filled = true;
    view_.failedVisible = false;
    view_.failedText.clear();
    s_.overlays.HideDownloadingScreen();
    Changed();
}

void LeaderBoardUI::Failed() {
    // The placeholders stay; the overlay must not hide the way back.
    s_.overlays.HideDownloadingScreen();
    // After one good answer the old board stays on view and a later failure shows no message.
    if (!view_.filled) {
        view_.failedVisible = true;
        view_.failedText = kFailedText;
    }
    Changed();
}

void LeaderBoardUI::TryAgain() {
    if (instance != this) return;
    // Request clears the failure message without telling the listener, so Changed has to follow.
    Request();
    Changed();
}

void LeaderBoardUI::BackButtonClick() {
    Track("kriv_leaderboard_page_back", false);
    Close();
    // Hides the overlay of a request still in flight once home is shown.
    s_.navigator.ChangeScene(SceneName::SubjectChapterScreen, true);
}

void LeaderBoardUI::Track(const std::string& name, bool screen) {
    const JsonObject properties = s_.analytics.CommonWithUser();
    if (screen) {
        s_.analytics.TrackScreen(name, properties);
    } else {
        s_.analytics.TrackEvent(name, properties);
    }
}

void LeaderBoardUI::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
