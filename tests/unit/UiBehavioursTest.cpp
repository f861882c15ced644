/*
 * Checks small UI behaviours against fakes, with time passed in as arguments or moved by a virtual
 * scheduler, so no test waits on a real clock. Input goes straight to the object under test, and
 * results are read from its return value, from a recording fake or from its view state. Each test
 * builds its own objects; the one thing shared between tests is the log sink, which has to be put
 * back after use. Tables of cases cover the limits, and longer sequences cover state carried from
 * one call to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/RecordingLogSink.h"
#include "support/VirtualScheduler.h"
#include "ui/BacKButtonHandler.h"
#include "ui/BackButtonClick.h"
#include "ui/ImageLoaderPerFrame.h"
#include "ui/InputFieldForScreenKeyboardPanelAdjuster.h"
#include "ui/LoadingDots.h"
#include "ui/SwipeManager.h"

namespace zr {
namespace {

// ---- device back key -------------------------------------------------------

class FakeTaggedElements : public ITaggedElements {
  public:
    struct Element {
        std::string name;
        bool pressable = true;
    };
    // Keyed by tag, so a tag has at most one element; the element's own name is a separate value.
    std::map<std::string, Element> byTag;
    std::vector<std::string> pressed;

    std::optional<std::string> FindTagged(const std::string& tag) override {
        auto it = byTag.find(tag);
        if (it == byTag.end()) return std::nullopt;
        return it->second.name;
    }
    // A missing element and one that cannot be pressed both return false and leave no entry in
    // pressed, so its size counts successful presses only.
    bool PressTagged(const std::string& tag) override {
        auto it = byTag.find(tag);
        if (it == byTag.end() || !it->second.pressable) return false;
        pressed.push_back(it->second.name);
        return true;
    }
};

TEST(UiBackKey, PressesTheBackButtonUnlessAPopUpBackdropIsOpen) {
    using P = BacKButtonHandler::Pressed;
    struct Case {
        const char* what;
        std::optional<bool> back, blocker;  // absent: no such element; else pressable
        P expected;
    };
    // The backdrop takes precedence, and there is no falling back: with a backdrop that cannot be
    // pressed, the result is Nothing even though the back button could be pressed.
    const Case cases[] = {
        {"back button only", true, std::nullopt, P::BackButton},
        {"back button and pop-up", true, true, P::TouchBlocker},
        {"pop-up only", std::nullopt, true, P::TouchBlocker},
        {"back button that cannot be pressed", false, std::nullopt, P::Nothing},
        {"pop-up backdrop that cannot be pressed", true, false, P::Nothing},
        {"nothing tagged", std::nullopt, std::nullopt, P::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTaggedElements elements;
        if (c.back) elements.byTag["BackButton"] = {"CloseButton", *c.back};
        if (c.blocker) elements.byTag["TouchBlocker"] = {"PopupBackdrop", *c.blocker};
        BacKButtonHandler handler(elements);
        EXPECT_EQ(handler.OnBackKey(), c.expected);
        // With both elements present, a size of 1 shows that the back button was not pressed as
        // well as the backdrop.
        EXPECT_EQ(elements.pressed.size(), c.expected == P::Nothing ? 0u : 1u);
    }
}

TEST(UiBackKey, LogsTheKeyAndWhatItPressed) {
    auto sink = std::make_shared<test::RecordingLogSink>();
    Log::SetSink(sink);
    FakeTaggedElements elements;
    elements.byTag["BackButton"] = {"CloseButton"};
    BacKButtonHandler(elements).OnBackKey();
    // The sink is global, so it is removed before the checks to keep later tests from logging into
    // it. The local pointer still owns it, so its text can be read afterwards.
    Log::SetSink(nullptr);
    EXPECT_TRUE(sink->Contains("Escape pressed"));
    // The log carries the element's name, CloseButton, not the tag it was found by.
    EXPECT_TRUE(sink->Contains("closeButtonObj ==>> CloseButton")) << sink->Text();
}

class RecordingNavigator : public INavigator {
  public:
    std::vector<SceneName> changes;
    // The second argument is ignored, so these tests say nothing about its value.
    void ChangeScene(SceneName index, bool) override { changes.push_back(index); }
};

TEST(UiBackButton, GoesToThePreviousScreenOrTheFixedOne) {
    RecordingNavigator nav;
    // The flag selects the target: false goes to the fixed screen whatever index is passed, true
    // goes to the passed index if that is a screen.
    BackButtonClick fixed{SceneName::IslandScreen, false};
    fixed.Press(nav, ToIndex(SceneName::LeaderBoard));
    BackButtonClick previous{SceneName::IslandScreen, true};
    previous.Press(nav, ToIndex(SceneName::LeaderBoard));
    previous.Press(nav, 99);  // not a screen: the fixed one
    EXPECT_EQ(nav.changes, (std::vector<SceneName>{SceneName::IslandScreen, SceneName::LeaderBoard,
                                                   SceneName::IslandScreen}));
}

// ---- swipes ----------------------------------------------------------------

TEST(UiSwipe, OnlyQuickWideHorizontalSwipesCount) {
    using S = SwipeManager::Swipe;
    struct Case {
        const char* what;
        float dx;
        double seconds;
        S expected;
    };
    // The distance must exceed 50 px, so exactly 50 is None, while a swipe at the 0.3 s limit
    // still counts.
    const Case cases[] = {
        {"60 px left in 0.2 s", -60, 0.2, S::Left},   {"60 px right in 0.2 s", 60, 0.2, S::Right},
        {"60 px left in 0.4 s", -60, 0.4, S::None},   {"40 px left", -40, 0.1, S::None},
        {"exactly the threshold", -50, 0.1, S::None}, {"exactly the time limit", -60, 0.3, S::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwipeManager swipe;
        // Starting from a position and time other than zero means the result has to come from the
        // differences between press and release.
        swipe.Press(300, 10.0);
        EXPECT_EQ(swipe.Release(300 + c.dx, 10.0 + c.seconds), c.expected);
    }
}

TEST(UiSwipe, CircularModeTurnsTheDialAgainstTheSwipe) {
    SwipeManager swipe;
    swipe.swipeMode = SwipeType::Circular;
    std::vector<std::string> turns;
    swipe.CircularSwipeRight = [&] { turns.push_back("right"); };
    swipe.CircularSwipeLeft = [&] { turns.push_back("left"); };
    swipe.Press(300, 1.0);
    swipe.Release(240, 1.2);  // finger left
    swipe.Press(300, 2.0);
    swipe.Release(360, 2.2);  // finger right
    swipe.Press(300, 3.0);
    swipe.Release(240, 3.4);                                        // too slow
    EXPECT_EQ(swipe.Release(100, 3.5), SwipeManager::Swipe::None);  // no press
    // Two entries for three pressed swipes: the slow one and the release without a press call
    // neither callback.
    EXPECT_EQ(turns, (std::vector<std::string>{"right", "left"}));
}

// ---- frame animation -------------------------------------------------------

std::vector<int> Play(ImageLoaderPerFrame& anim, int frames) {
    std::vector<int> shown;
    for (int i = 0; i < frames; ++i) {
        // Update returns a frame index only when there is a new frame to show, so the list holds
        // changes of frame, not one entry per update.
        if (auto f = anim.Update(1.0 / 60)) shown.push_back(*f);
    }
    return shown;
}

TEST(UiFrameAnimation, OnceThroughStopsOnTheLastFrameAndALoopGoesRound) {
    ImageLoaderPerFrame once;
    once.frameCount = 5;
    once.isLooping = false;
    once.canPlay = true;
    // 0.2 s per frame at 60 fps: two seconds are ample for 5 frames.
    EXPECT_EQ(Play(once, 120), (std::vector<int>{0, 1, 2, 3, 4}));

    ImageLoaderPerFrame loop;
    loop.frameCount = 3;
    loop.canPlay = true;
    // Twelve steps of 1/60 s add up to about 0.2 s; 13 updates per frame leave a step to spare, so
    // 65 updates show five frames. After frame 2 the loop starts again at 0.
    EXPECT_EQ(Play(loop, 13 * 5), (std::vector<int>{0, 1, 2, 0, 1}));

    // canPlay is left at its default, and without it no frame is ever shown.
    ImageLoaderPerFrame stopped;
    stopped.frameCount = 3;
    EXPECT_TRUE(Play(stopped, 60).empty());
}

// ---- loading dots ----------------------------------------------------------

TEST(UiLoadingDots, ThreeDotsBounceInTurnEverySecond) {
    test::VirtualScheduler scheduler;
    LoadingDots dots(scheduler);
    std::vector<double> cycles;
    // Registered before Start because the first cycle is reported at 0 seconds.
    dots.OnViewChanged([&] { cycles.push_back(scheduler.ElapsedSeconds()); });
    dots.Start();

    const auto& b = dots.view().bounces;
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i < b.size(); ++i) {
        // Delays are 0, 0.125 and 0.25 s, so each dot starts growing as the one before it starts
        // to shrink.
        EXPECT_DOUBLE_EQ(b[i].delay, 0.125 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(b[i].growSeconds, 0.125);
        EXPECT_DOUBLE_EQ(b[i].shrinkSeconds, 0.125);
        EXPECT_FLOAT_EQ(b[i].grow, 10);
    }
    scheduler.Advance(2.5);
    EXPECT_EQ(cycles, (std::vector<double>{0, 1, 2}));
    dots.Stop();
    scheduler.Advance(5);
    // Cycles ran at 0, 1 and 2 s; the count staying at 3 after five more seconds shows that Stop
    // ended the repetition.
    EXPECT_EQ(dots.view().cycle, 3);
    EXPECT_FALSE(dots.view().running);
}

TEST(UiLoadingDots, TheRepeatTimeIsNeverShorterThanEveryDotsBounce) {
    test::VirtualScheduler scheduler;
    LoadingDots dots(scheduler);
    dots.dots = 8;  // 8 x 0.25 s = 2 s > 1 s
    EXPECT_DOUBLE_EQ(dots.EffectiveRepeatTime(), 2.0);
    dots.Start();
    // A repeat time of one second would have given five cycles by now, at 0, 1, 2, 3 and 4 s.
    scheduler.Advance(4.5);
    EXPECT_EQ(dots.view().cycle, 3);  // at 0, 2 and 4 seconds
}

// ---- keyboard avoidance ----------------------------------------------------

TEST(UiKeyboardAvoidance, TheRatioIsTheKeyboardsShareOfTheDisplay) {
    using A = InputFieldForScreenKeyboardPanelAdjuster;
    // With the flag set the share is 0.4 even though the two heights are equal; without it the
    // share is measured, as in (2000 - 1200) / 2000 = 0.4.
    EXPECT_FLOAT_EQ(A::KeyboardHeightRatio(true, 2000, 2000), 0.4f);
    EXPECT_FLOAT_EQ(A::KeyboardHeightRatio(false, 2000, 1200), 0.4f);
    EXPECT_FLOAT_EQ(A::KeyboardHeightRatio(false, 2000, 2000), 0.0f);
    EXPECT_FLOAT_EQ(A::KeyboardHeightRatio(false, 2000, 2600), 0.0f);  // limited to 0..1
    EXPECT_FLOAT_EQ(A::KeyboardHeightRatio(false, std::nullopt, 1200), 0.0f);
    // A display height of zero must give 0 rather than the result of dividing by it.
    EXPECT_FLOAT_EQ(A::KeyboardHeightRatio(false, 0, 0), 0.0f);
}

TEST(UiKeyboardAvoidance, ThePanelRisesWhileTheFieldIsFocusedAndReturnsAfter) {
    const PanelOffsets laidOut{10, 0, -10, 0};
    InputFieldForScreenKeyboardPanelAdjuster adjuster(laidOut, 1000);
    // The second and fourth offsets rise by ratio times height, 0.4 x 1000 = 400; the other two
    // stay as laid out.
    EXPECT_EQ(adjuster.Update(true, 0.4f), (PanelOffsets{10, 400, -10, 400}));
    EXPECT_EQ(adjuster.Update(true, 0.4f), std::nullopt);  // unchanged ratio
    // Offsets are worked out from the laid-out position, not the last one, so this gives 300 and
    // not 700.
    EXPECT_EQ(adjuster.Update(true, 0.3f), (PanelOffsets{10, 300, -10, 300}));
    // Losing focus restores the layout although the ratio is still 0.3.
    EXPECT_EQ(adjuster.Update(false, 0.3f), laidOut);
    EXPECT_EQ(adjuster.Update(false, 0.3f), std::nullopt);
}

}  // namespace
}  // namespace zr
