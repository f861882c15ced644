// The island map's states: what each island shows, the revise re-check, the
// first unplayed island and where the character stands.

#include <algorithm>

#include "core/GameManagerForGame.h"
#include "core/HelperScript.h"
#include "data/json/Record.h"
#include "platform/Log.h"
#include "play/IslandScreen.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {
// Currency reported for something not yet played. Zero is a real result: such an island counts as
// played and shows a badge with 0.
constexpr int kNotPlayed = -100;
}  // namespace

std::string IslandScreenUI::IslandKey(const std::string& topicSlug) const {
    return APIHandler::IslandStatementKey(s_.session.currentUserData.user_mobile,
                                          s_.session.currentChapterSlug, topicSlug);
}
std::string IslandScreenUI::ReviseKey() const {
    return APIHandler::ReviseMarkerKey(s_.session.currentUserData.user_mobile,
                                       s_.session.currentChapterSlug);
}
std::string IslandScreenUI::TreasureKey() const {
    return APIHandler::TreasureStatementKey(s_.session.currentUserData.user_mobile,
                                            s_.session.currentChapterSlug);
}

int IslandScreenUI::TopicCurrency(const std::string& topicId) const {
    return s_.api.GetCurrency(s_.session.subjectID, s_.session.currentChapterID, topicId, "topic");
}
int IslandScreenUI::TreasureCurrency() const {
    return s_.api.GetCurrency(s_.session.subjectID, s_.session.currentChapterID, "", "treasure");
}
int IslandScreenUI::LastPlayed() const {
    return s_.api.GetLastPlayedTopic(s_.session.subjectID, s_.session.currentChapterID);
}

// Draws a closed island. PlayedDataHandler applies it to Revise and Treasure first and then lifts
// it where progress allows.
void IslandScreenUI::SetLocked(IslandView& island) {
    island.enabledPicture = false;
    island.lockVisible = true;
    island.lockAnimating = false;
    island.labelColor = "disable";
    island.status = 2;
    island.badgeIcon = "silver";
    island.badgeNumber = 0;
    island.playedMark = false;
}

// Recomputes the mistakes of each topic from its stored answers and looks for one missing from
// corrected_mistake. One such concept is enough, so the search stops at the first. If a topic has
// mistakes in concepts A and B and only A is corrected, the result is true.
bool IslandScreenUI::AreConceptsYetToBeRevised() {
    for (const auto& topic : s_.session.currentChapterData.topic) {
        const auto stored = s_.prefs.GetString(IslandKey(topic.slug));
        // A topic without a readable statement has no mistakes to count; the
        // stored text is only read, never replaced.
        if (!stored) continue;
        auto statement = FromJson<MainSavedData::Root>(*stored);
        if (!statement) {
            Log::Error("Island statement of " + topic.slug + " unreadable: " + statement.error());
            continue;
        }
        const auto& lo = statement->learn_object;
        const auto mistakes = HelperScript::CalculateAllConceptMistakeLst(
            lo.correct_response, statement->result.user_response, lo.mappedChildObjectIds, topic);
        const auto& corrected = statement->result.corrected_mistake;
        for (const auto& concept_ : mistakes) {
            if (std::find(corrected.begin(), corrected.end(), concept_) == corrected.end())
                return true;
        }
    }
    return false;
}

void IslandScreenUI::PlayedDataHandler() {
    const int n = N();
    // A revise marker is withdrawn while a mistake is still uncorrected, so Revise must be played
    // again. Once a treasure statement exists the marker stays. This runs before the states are
    // drawn, because the code below reads the marker again.
    if (!s_.prefs.HasKey(TreasureKey()) && s_.prefs.HasKey(ReviseKey()) &&
        AreConceptsYetToBeRevised()) {
        s_.prefs.DeleteKey(ReviseKey());
    }

    // Each state starts from its default, so the method can run again without keeping marks from
    // an earlier pass.
    for (int k = 0; k < n + 2; ++k) {
        auto& island = view_.islands[static_cast<size_t>(k)];
        if (k < n) {
            island.enabledPicture = true;
            island.lockVisible = false;
            island.lockAnimating = false;
            island.labelColor = "next";
            island.status = 3;
            island.badgeIcon.clear();
            island.badgeNumber = 0;
            island.playedMark = false;
        } else {
            SetLocked(island);
        }
    }

    // Counts finished steps: one per played topic, one for Revise, and two when the treasure has a
    // currency, as that implies Revise as well. With 5 topics all played, c is 5 and Revise opens;
    // with the marker too it is 6 and Treasure opens; with the treasure recorded it is 7 and both
    // keep their played look.
    int c = 0;
    for (int k = 0; k < n; ++k) {
        const int currency =
            TopicCurrency(s_.session.topicIDAndNames[static_cast<size_t>(k)].topicID);
        if (currency == kNotPlayed) continue;
        auto& island = view_.islands[static_cast<size_t>(k)];
        island.labelColor = "enable";
        island.status = 1;
        island.badgeIcon = "gold";
        island.badgeNumber = currency;
        island.playedMark = true;
        ++c;
    }

    auto& revise = view_.islands[static_cast<size_t>(n)];
    auto& treasure = view_.islands[static_cast<size_t>(n + 1)];
    auto revisePlayed = [&revise] {
        revise.enabledPicture = true;
        revise.lockVisible = false;
        revise.labelColor = "enable";
        revise.status = 4;
        revise.badgeIcon.clear();
        revise.playedMark = true;
    };
    const int treasureCurrency = TreasureCurrency();
    if (treasureCurrency != kNotPlayed) {
        revisePlayed();
        treasure.enabledPicture = true;
        treasure.lockVisible = false;
        treasure.labelColor = "treasure";
        treasure.status = 1;
        treasure.badgeIcon = "gold";
        treasure.badgeNumber = treasureCurrency;
        treasure.playedMark = true;
        c += 2;
    } else if (s_.prefs.HasKey(ReviseKey())) {
        revisePlayed();
        c += 1;
    }

    if (c == n) {
        revise.enabledPicture = true;
        revise.lockVisible = false;
        revise.labelColor = "next";
        revise.status = 3;
        revise.badgeIcon.clear();
        revise.playedMark = false;
    } else if (c == n + 1) {
        treasure.enabledPicture = true;
        treasure.lockVisible = false;
        treasure.labelColor = "treasure";
        treasure.status = 3;
        treasure.badgeIcon.clear();
        treasure.playedMark = false;
    }
}

// Goes by stored statements and not by currency. With 5 topics and statements for the first three
// it returns 4; with all five it returns 6 until the revise marker exists, then 7. The value 100
// means that nothing is left to play.
int IslandScreenUI::FirstUnplayedElement() {
    const auto& topics = s_.session.topicIDAndNames;
    for (size_t i = 0; i < topics.size(); ++i) {
        if (!s_.prefs.HasKey(IslandKey(topics[i].slug))) return static_cast<int>(i) + 1;
    }
    if (!s_.prefs.HasKey(ReviseKey())) return N() + 1;
    if (s_.prefs.HasKey(TreasureKey())) return 100;
    return N() + 2;
}

std::string IslandScreenUI::lastPlayedItemName() {
    const int v = LastPlayed();
    if (v == -1) return "Chapter";
    if (v == -2 || v >= N()) return "Revise";
    // Other negative values must not reach the index below. A value from 0 to N() - 1 is a 0-based
    // position in the topic list.
    if (v < 0) return "Revise";
    return HelperScript::CreateGenericText(
        s_.session.topicIDAndNames[static_cast<size_t>(v)].topicName);
}

void IslandScreenUI::HandleCharcterMovementForAllAspect() {
    const int level = s_.session.currentLevelNumber;
    const int first = FirstUnplayedElement();
    // The unlock sequence runs only when the level last chosen is the one just before the first
    // unplayed island, and it wasn't a replay. After a first play of level 3, first is 4 and the
    // difference is 1, so the character walks on. If level 3 was left unfinished, first is still 3
    // and the character is simply placed.
    if (first - level == 1 && !s_.session.isAlreadyPlaying && level > 0 && level <= N() + 1) {
        HandleCharacterMovement(level);
    } else {
        SetCharacterPositionInitially();
    }
}

void IslandScreenUI::SetCharacterPositionInitially() {
    const int v = LastPlayed();
    // Maps the two special values to the points after the topics. With 5 topics, -2 gives point 6,
    // the treasure island, and -1 gives point 7, past it. The clamp keeps other values on the
    // path.
    int point = v == -2 ? N() + 1 : v == -1 ? N() + 2 : v;
    point = std::clamp(point, 0, view_.pathPoints - 1);
    view_.characterPoint = point;
    Focus(point, 0);
}

void IslandScreenUI::HandleCharacterMovement(int level) {
    unlocking_ = true;
    s_.overlays.ShowRaycastBlocker();
    view_.characterPoint = level - 1;
    Focus(level - 1, 0);
    // Both focus requests use the same field, so the jump to the old island has to be announced
    // before the scroll replaces it. Otherwise the listener would see only the second request.
    Changed();
    // The map scrolls on to the island that opens, then it unlocks.
    Focus(level, kScrollSeconds);
    Changed();
    // The island opens only after the scroll has had its time. The level just played is 1-based,
    // so used as a 0-based slot it names the next island: level 5 of 5 topics gives slot 5,
    // Revise.
    s_.scheduler.After(kScrollSeconds, Guard([this, level] {
                           TweenLevelNameButton(level, Guard([this, level] {
                                                    // The explorer walks on to the
                                                    // island that has opened.
                                                    view_.characterPoint = level;
                                                    // Input returns only at this point, so a path
                                                    // through TweenLevelNameButton that didn't call done
                                                    // would leave the map blocked.
                                                    unlocking_ = false;
                                                    s_.overlays.HideRaycastBlocker();
                                                    Changed();
                                                }));
                       }));
}

void IslandScreenUI::TweenLevelNameButton(int slot, std::function<void()> done) {
    const int n = N();
    // Topic islands have no lock to open, so the sequence finishes at once and done runs before
    // this call returns. The same test keeps the slot inside view_.islands.
    if (slot != n && slot != n + 1) {
        done();
        return;
    }
    auto& island = view_.islands[static_cast<size_t>(slot)];
    island.status = 3;
    island.labelColor = slot == n ? "next" : "treasure";
    island.badgeIcon.clear();
    // The island shows locked while its lock opens.
    island.enabledPicture = false;
    island.lockVisible = true;
    island.lockAnimating = true;
    s_.audio.PlayEffect(kUnlockSound);
    Changed();
    s_.scheduler.After(kUnlockSeconds, Guard([this, slot, done = std::move(done)] {
                           // The island is looked up again by slot, because a reference held
                           // through the delay would dangle if Open rebuilt the list meanwhile.
                           auto& opened = view_.islands[static_cast<size_t>(slot)];
                           opened.lockVisible = false;
                           opened.lockAnimating = false;
                           opened.enabledPicture = true;
                           done();
                       }));
}

}  // namespace zr
