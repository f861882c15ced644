#pragma once

// The feature carousel of the home feed: three cards leading to homework, the
// leaderboard and bookmarks. It advances by itself and can be swiped; a card
// answers a tap only while it is in view.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/json/Record.h"
#include "platform/Scheduler.h"

namespace zr {

// One card.
struct DemoData {
    std::string Text;
    std::string Description;
    std::string ColorCode;
    std::function<void()> Clicked;
};

// One cell of the carousel view.
struct DemoCarouselCellView {
    std::string title;
    std::string description;
    std::string buttonColor;  // empty: the button's own colour
    bool visible = false;
    bool listening = false;  // the button has its click handler
    bool operator==(const DemoCarouselCellView&) const = default;
    ZR_FIELDS(DemoCarouselCellView, ZR_F(title), ZR_F(description), ZR_F(buttonColor),
              ZR_F(visible), ZR_F(listening))
};

struct DemoCarouselView {
    bool autoScroll = false;
    double autoScrollSeconds = 0;
    int32_t currentIndex = 0;  // the cell in view
    int32_t builds = 0;        // how many times the cards were handed to the view
    std::vector<DemoCarouselCellView> cells;
    bool operator==(const DemoCarouselView&) const = default;
    ZR_FIELDS(DemoCarouselView, ZR_F(autoScroll), ZR_F(autoScrollSeconds), ZR_F(currentIndex),
              ZR_F(builds), ZR_F(cells))
};

// The actions of the three cards, on the home screen.
struct DemoActions {
    std::function<void()> GetToHomeworkScene;
    std::function<void()> OnLeaderboardClick;  // with false: from the home feed
    std::function<void()> LoadBookmarkFromSubjectScreen;
};

class Demo {
  public:
    static constexpr double kAutoScrollSeconds = 4;

    Demo(IScheduler& scheduler, DemoActions actions);
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // The three cards, in order.
    static std::vector<DemoData> Cards(const DemoActions& actions);

    // The carousel opens (with the home feed): cells of an earlier opening are
    // cleaned up, then the cards are set up once, scrolling by themselves.
    void Open();
    // The carousel stops advancing (the home screen goes).
    void Close();

    // The carousel view scrolled a cell in or out of view.
    void OnVisibilityChanged(int cell, bool visible);
    // A swipe brought cell `index` into view; the automatic advance restarts.
    void ShowCell(int index);
    // A press on the button of a cell.
    void Click(int cell);

    bool isSetUp() const { return setUp_; }
    const DemoCarouselView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    void Refresh(size_t cell);
    void Advance();
    void StartTimer();
    void SetCurrent(int index);
    void Changed();

    IScheduler& scheduler_;
    DemoActions actions_;
    std::vector<DemoData> cards_;
    bool setUp_ = false;
    TaskId timer_ = kNoTask;
    DemoCarouselView view_;
    std::function<void()> listener_;
};

}  // namespace zr
