/*
 * Numbers the screens and the question modes and converts between number, enumerator and name. The
 * name tables also set the valid range, since the counts come from their sizes and the range
 * checks use those counts. An enumerator, its number and its place in the table therefore have to
 * change together.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zr {

// The screens, loaded one at a time by number.
enum class SceneName : int32_t {
    SplashScreen = 0,
    RegistrationScreen = 1,
    SubjectChapterScreen = 2,
    LeaderBoard = 3,
    IslandScreen = 4,
    LearnScene = 5,
    GameScene = 6,
    PerformanceScreen = 7,
    TreasureCompletionScreen = 8,
    ReviseScreen = 9,
    Bookmarks = 10,
    QuizScene = 11,
};

// The modes in which the question screen opens.
enum class Screens : int32_t {
    GameScreen = 0,
    TreasureScreen = 1,
    RetestScreen = 2,
    RelearnScreen = 3,
};

namespace detail {
// Entry i names the scene numbered i, so the order has to follow the enumeration; two swapped
// entries would still compile and give wrong names.
inline constexpr std::array<std::string_view, 12> kSceneNames = {
    "SplashScreen", "RegistrationScreen", "SubjectChapterScreen",
    "LeaderBoard",  "IslandScreen",       "LearnScene",
    "GameScene",    "PerformanceScreen",  "TreasureCompletionScreen",
    "ReviseScreen", "Bookmarks",          "QuizScene"};
inline constexpr std::array<std::string_view, 4> kScreensNames = {"GameScreen", "TreasureScreen",
                                                                  "RetestScreen", "RelearnScreen"};
}  // namespace detail

// A scene numbered 12 without a thirteenth name would count as out of range: ToString would give
// an empty view and SceneNameFromIndex no value.
inline constexpr int32_t kSceneCount = static_cast<int32_t>(detail::kSceneNames.size());
inline constexpr int32_t kScreensCount = static_cast<int32_t>(detail::kScreensNames.size());

// The value's name; empty for a number outside the enumeration.
constexpr std::string_view ToString(SceneName scene) {
    const auto i = static_cast<int32_t>(scene);
    return i >= 0 && i < kSceneCount ? detail::kSceneNames[static_cast<size_t>(i)]
                                     : std::string_view();
}

constexpr std::string_view ToString(Screens mode) {
    const auto i = static_cast<int32_t>(mode);
    return i >= 0 && i < kScreensCount ? detail::kScreensNames[static_cast<size_t>(i)]
                                       : std::string_view();
}

// A stored or passed number back to the enumeration; absent when out of range.
constexpr std::optional<SceneName> SceneNameFromIndex(int32_t index) {
    // Tested before the cast, because the cast alone would accept 12 or -1 and give a value that
    // matches no screen; 11 gives QuizScene.
    if (index < 0 || index >= kSceneCount) return std::nullopt;
    return static_cast<SceneName>(index);
}

constexpr std::optional<Screens> ScreensFromIndex(int32_t index) {
    if (index < 0 || index >= kScreensCount) return std::nullopt;
    return static_cast<Screens>(index);
}

constexpr int32_t ToIndex(SceneName scene) {
    return static_cast<int32_t>(scene);
}
constexpr int32_t ToIndex(Screens mode) {
    return static_cast<int32_t>(mode);
}

}  // namespace zr
