/*
 * Builds the home feed's feature cards and keeps one of them current, moving on by timer or swipe.
 * Open fills the cards and the view's cells as parallel lists with the same indexes, makes the
 * first cell current and starts the timer. Timer and swipe both go through SetCurrent, which moves
 * the visible and listening flags together, and Click runs a card's action only while its cell is
 * listening.
 */
#include "home/FeatureCarousel.h"

#include "home/HomeCards.h"

namespace zr {

Demo::Demo(IScheduler& scheduler, DemoActions actions)
    : scheduler_(scheduler), actions_(std::move(actions)) {}

Demo::~Demo() {
    Close();
}

std::vector<DemoData> Demo::Cards(const DemoActions& actions) {
    return {
        {"Homework",
         "Attention students! Don't forget to check for your latest assignments from your "
         "teacher.",
         "#FC787F", actions.GetToHomeworkScene},
        {"Leaderboard", "Take the lead, climb the ranks, and unlock your full potential", "#3BE298",
         actions.OnLeaderboardClick},
        {"Bookmarks", "Access your bookmarked concepts here", "#93A4F5",
         actions.LoadBookmarkFromSubjectScreen},
    };
}

void Demo::Open() {
    if (setUp_) {
        Close();
        cards_.clear();
        view_.cells.clear();
        setUp_ = false;
    }
    cards_ = Cards(actions_);
    view_.cells.assign(cards_.size(), DemoCarouselCellView{});
    for (size_t i = 0; i < cards_.size(); ++i) Refresh(i);
    view_.autoScroll = true;
    view_.autoScrollSeconds = kAutoScrollSeconds;
    ++view_.builds;
    setUp_ = true;
    // -1 differs from any real index, so SetCurrent(0) does not return early and the first cell
    // gets its flags.
    view_.currentIndex = -1;
    SetCurrent(0);
    StartTimer();
    Changed();
}

void Demo::Close() {
    if (timer_ != kNoTask) scheduler_.Cancel(timer_);
    timer_ = kNoTask;
}

void Demo::Refresh(size_t cell) {
    auto& v = view_.cells[cell];
    v.title = cards_[cell].Text;
    v.description = cards_[cell].Description;
    // A colour code that cannot be parsed leaves buttonColor empty, which means the button's own
    // colour.
    if (auto color = ParseHtmlColor(cards_[cell].ColorCode)) v.buttonColor = *color;
}

void Demo::OnVisibilityChanged(int cell, bool visible) {
    if (cell < 0 || static_cast<size_t>(cell) >= view_.cells.size()) return;
    auto& v = view_.cells[static_cast<size_t>(cell)];
    v.visible = visible;
    v.listening = visible;
    Changed();
}

void Demo::ShowCell(int index) {
    if (!setUp_ || index < 0 || static_cast<size_t>(index) >= view_.cells.size()) return;
    SetCurrent(index);
    // Restarting gives the cell just swiped to a full 4 seconds before the next advance.
    StartTimer();
    Changed();
}

void Demo::Click(int cell) {
    if (cell < 0 || static_cast<size_t>(cell) >= view_.cells.size()) return;
    if (!view_.cells[static_cast<size_t>(cell)].listening) return;
    // A copy: the action may open the carousel again, which replaces the cards.
    auto action = cards_[static_cast<size_t>(cell)].Clicked;
    if (action) action();
}

void Demo::Advance() {
    if (view_.cells.empty()) return;
    // The remainder wraps round: with three cells, index 2 gives 3 % 3 = 0.
    SetCurrent((view_.currentIndex + 1) % static_cast<int>(view_.cells.size()));
    Changed();
}

void Demo::StartTimer() {
    // Cancelling the earlier task first keeps at most one repeating timer; the task captures
    // `this`, so the destructor cancels it too.
    Close();
    timer_ = scheduler_.Every(kAutoScrollSeconds, [this] { Advance(); });
}

void Demo::SetCurrent(int index) {
    if (index == view_.currentIndex) return;
    const int previous = view_.currentIndex;
    view_.currentIndex = index;
    if (previous >= 0 && static_cast<size_t>(previous) < view_.cells.size()) {
        view_.cells[static_cast<size_t>(previous)].visible = false;
        view_.cells[static_cast<size_t>(previous)].listening = false;
    }
    view_.cells[static_cast<size_t>(index)].visible = true;
    view_.cells[static_cast<size_t>(index)].listening = true;
}

void Demo::Changed() {
    if (listener_) listener_();
}

}  // namespace zr
