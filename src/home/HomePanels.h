#pragma once

// The panels of the home screen and their fixed names. The name of the panel
// shown last is kept in the session, so that the home screen reopens it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zr {

enum class HomePanel : int32_t {
    feedScreen = 0,       // the container of the four main tabs and the navigation bar
    subjectScreen,        // the home feed
    chapterSelectScreen,  // the subject page
    profileScreen,
    dashboard,
    searchScreen,
    homeworkScreen,
    quizPreviewScreen,
    detailsFormForUserNameAndEmail,
    avatarSelectScreen,
};

inline constexpr int32_t kHomePanelCount = 10;

namespace detail {
inline constexpr std::array<std::string_view, kHomePanelCount> kHomePanelNames = {
    "Feed Screen",  "Subject Screen",      "Chapter Select Screen", "Profile Screen",
    "Dashboard",    "Search Screen",       "Homework Screen",       "Quiz Preview Screen",
    "Details Form", "Avatar Select Screen"};
}  // namespace detail

constexpr std::string_view PanelName(HomePanel panel) {
    const auto i = static_cast<int32_t>(panel);
    return i >= 0 && i < kHomePanelCount ? detail::kHomePanelNames[static_cast<size_t>(i)]
                                         : std::string_view();
}

constexpr std::optional<HomePanel> PanelFromName(std::string_view name) {
    for (int32_t i = 0; i < kHomePanelCount; ++i) {
        if (detail::kHomePanelNames[static_cast<size_t>(i)] == name)
            return static_cast<HomePanel>(i);
    }
    return std::nullopt;
}

constexpr std::optional<HomePanel> PanelFromIndex(int32_t index) {
    if (index < 0 || index >= kHomePanelCount) return std::nullopt;
    return static_cast<HomePanel>(index);
}

}  // namespace zr
