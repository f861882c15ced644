/*
 * Drives the message banner through hidden, sliding in, held and sliding out by moving a virtual
 * clock. The checks sit just before and just after a change of state, so a shifted delay fails.
 * Where a message is closed or has run its course, the tests also look at the number of pending
 * timers, since a leftover one could close a later message.
 */
#include <gtest/gtest.h>

#include "core/DialogsBanner.h"
#include "support/VirtualScheduler.h"

namespace zr {
namespace {

using State = MessageBanner::State;

class BannerTest : public ::testing::Test {
  protected:
    // Declared before the banner, which takes it at construction and must be destroyed first.
    test::VirtualScheduler clock;
    MessageBanner banner{clock};
};

TEST_F(BannerTest, SlidesInHoldsSlidesOutAndClears) {
    struct Style {
        bool dark;
        const char* panel;
        const char* text;
        bool icon;
    };
    // Both styles run on the same banner, so the second pass also checks that a finished message
    // leaves nothing behind.
    for (const Style s :
         {Style{true, "#343641", "#FFFFFF", false}, Style{false, "#FFFFFF", "#000000", true}}) {
        SCOPED_TRACE(s.dark ? "dark" : "light");
        banner.ShowErrorPopup("Saved", true, 3, s.dark);
        // A reference, so the later checks read the view as it is then, without fetching it again.
        const auto& v = banner.view();
        EXPECT_EQ(v.panelColor, s.panel);
        EXPECT_EQ(v.textColor, s.text);
        EXPECT_EQ(v.iconVisible, s.icon);
        EXPECT_TRUE(v.backdropVisible);
        EXPECT_FALSE(v.backdropInteractable);
        EXPECT_EQ(v.text, "Saved");
        EXPECT_EQ(v.panelY, 100);
        EXPECT_FLOAT_EQ(v.animationSeconds, 0.5f);

        clock.Advance(0.49);
        EXPECT_EQ(banner.state(), State::SlidingIn);
        clock.Advance(0.02);
        EXPECT_EQ(banner.state(), State::Held);
        EXPECT_TRUE(v.backdropInteractable);

        clock.Advance(2.97);  // 3.49 s in: still held for `time` seconds
        EXPECT_EQ(banner.state(), State::Held);
        clock.Advance(0.02);
        EXPECT_EQ(banner.state(), State::SlidingOut);
        EXPECT_FALSE(v.backdropInteractable);
        EXPECT_EQ(v.panelY, -250);
        EXPECT_FLOAT_EQ(v.animationSeconds, 0.5f);
        EXPECT_EQ(v.text, "Saved");  // cleared only once out of sight

        clock.Advance(0.5);
        EXPECT_EQ(banner.state(), State::Hidden);
        EXPECT_EQ(v.text, "");
        EXPECT_FALSE(v.backdropVisible);
        EXPECT_EQ(clock.Pending(), 0u);
    }
}

TEST_F(BannerTest, BackdropClosesOnlyDuringTheHold) {
    banner.ShowErrorPopup("Oops", false, 3, true);
    banner.PressBackdrop();  // still sliding in: the press is off
    EXPECT_EQ(banner.state(), State::SlidingIn);

    // Half a second of sliding plus half a second of hold, so the backdrop now takes the press.
    clock.Advance(1.0);
    banner.PressBackdrop();
    EXPECT_EQ(banner.state(), State::SlidingOut);
    clock.Advance(0.5);
    EXPECT_EQ(banner.state(), State::Hidden);
    EXPECT_EQ(clock.Pending(), 0u) << "the stopped hold must not close anything later";
}

TEST_F(BannerTest, NewMessageRestartsTheTiming) {
    banner.ShowErrorPopup("first", false, 2, false);
    clock.Advance(2.0);  // held, 0.5 s before closing
    banner.ShowErrorPopup("second", false, 2, true);
    clock.Advance(1.0);  // the first message's hold would have ended here
    EXPECT_EQ(banner.state(), State::Held);
    EXPECT_EQ(banner.view().text, "second");
    // The second message starts at 2.0 s, is held from 2.5 s and closes at 4.5 s. The clock stood
    // at 3.0 s and now reaches 4.51 s.
    clock.Advance(1.51);
    EXPECT_EQ(banner.state(), State::SlidingOut);
}

TEST_F(BannerTest, CloserIsImmediateAndHarmlessWhenHidden) {
    banner.ErrorAndSuccessMessageCloser();
    EXPECT_EQ(banner.state(), State::Hidden);
    EXPECT_EQ(clock.Pending(), 0u);

    banner.ShowErrorPopup("x", false, 3, true);
    // Still inside the 0.5 s slide, where a backdrop press would be ignored; the closer works
    // regardless.
    clock.Advance(0.2);
    banner.ErrorAndSuccessMessageCloser();  // also while sliding in
    EXPECT_EQ(banner.state(), State::SlidingOut);
    clock.Advance(0.5);
    EXPECT_EQ(banner.state(), State::Hidden);
    EXPECT_EQ(clock.Pending(), 0u);
}

TEST_F(BannerTest, FailedCallsShowTheConnectionHintDarkForThreeSeconds) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The host error is recognised inside a longer text too, as the third case shows. The HTTP
    // status and the timeout pass through unchanged.
    const Case cases[] = {
        {"Unknown Error", "Please check your internet connection"},
        {"Cannot resolve destination host", "Please check your internet connection"},
        {"Request failed: Cannot resolve destination host",
         "Please check your internet connection"},
        {"HTTP/1.1 500 Internal Server Error", "HTTP/1.1 500 Internal Server Error"},
        {"Request timeout", "Request timeout"},
    };
    for (const auto& c : cases) {
        banner.APIResponseErrorHandler(c.message);
        EXPECT_EQ(banner.view().text, c.shown);
        EXPECT_EQ(banner.view().panelColor, "#343641");
        clock.Advance(0.5 + 3.0 - 0.01);
        EXPECT_EQ(banner.state(), State::Held) << c.message;
        // From 3.49 s to 4.01 s: the hold ends at 3.5 s and the slide out at 4.0 s, both within
        // this one step.
        clock.Advance(0.02 + 0.5);
        EXPECT_EQ(banner.state(), State::Hidden) << c.message;
    }
}

}  // namespace
}  // namespace zr
