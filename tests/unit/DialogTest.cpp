#include <gtest/gtest.h>

#include "core/DialogsConfirmation.h"
#include "core/GameManagerForGame.h"
#include "core/SegmentAnalytics.h"
#include "core/SoundPrefs.h"
#include "core/SupportActions.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLinkOpener.h"
#include "support/VirtualScheduler.h"

namespace zr {
namespace {

using State = ConfirmationDialog::State;
using test::RecordingAnalytics;

// Keeps the requested scenes in order and drops the second argument, so these tests say nothing
// about it.
struct FakeNavigator : INavigator {
    std::vector<SceneName> changes;
    void ChangeScene(SceneName index, bool) override { changes.push_back(index); }
};

struct FakeOverlays : IOverlays {
    bool blocker = false;
    void ShowDownloadingScreen() override {}
    void HideDownloadingScreen() override {}
    void ShowRaycastBlocker() override { blocker = true; }
    void HideRaycastBlocker() override { blocker = false; }
};

// Counts the requests instead of ending anything, so a test can go on after a sign-out or quit
// answer.
struct FakeLifecycle : IAppLifecycle {
    int signOuts = 0;
    int quits = 0;
    void SignOut() override { ++signOuts; }
    void QuitApplication() override { ++quits; }
};

class DialogTest : public ::testing::Test {
  protected:
    DialogTest() {
        // The body runs after the members below are built. The analytics object was already given
        // the session by then, so it must read these values when an event is sent; the user_id
        // check further down relies on that.
        session.currentUserData.id = "u-7";
        session.currentUserData.user_mobile = "9876543210";
        session.currentChapterName = "Light";
        session.currentTopicName = "Shadows";
    }

    // Opens and lets the slide-in finish.
    void Open(int surityCase, const std::string& details = "") {
        audio.FinishEffect(SoundPrefs::kClickSound);
        dialog.OpenSurityPopup(surityCase, details);
        // Opening takes one frame plus a 0.3 second slide, so half a second is enough.
        clock.Advance(0.5);
        // A failed ASSERT leaves this helper only, and the calling test carries on.
        ASSERT_EQ(dialog.state(), State::Open);
    }

    // Members are built in the order declared, so each object comes after those passed to its
    // constructor. The dialog is last and is therefore destroyed first, while everything it was
    // given still exists.
    test::VirtualScheduler clock;
    GameManagerForGame session;
    RecordingAnalytics client;
    SegmentAnalytics analytics{client, session, clock};
    test::RecordingAudio audio;
    test::InMemoryPreferences prefs;
    SoundPrefs sounds{audio, prefs, session};
    FakeOverlays overlays;
    test::RecordingLinkOpener links;
    SupportActions support{{"+911234567890", "help@zozurud.example",
                            "https://store.example/details?id=", "app.zozurud"},
                           analytics,
                           overlays,
                           clock,
                           links};
    FakeNavigator navigator;
    FakeLifecycle lifecycle;
    // The final 480 is the panelY the panel slides to when it opens; closing sends it back to 0.
    ConfirmationDialog dialog{clock, navigator, analytics, sounds, support, lifecycle, 480};
};

TEST_F(DialogTest, CasesSetTextsAndSlideInAFrameLater) {
    struct Case {
        int surityCase;
        const char* text;
        const char* yes;
        const char* no;
        bool exitIsBack;
    };
    // Row order matters. The dialog is not closed between rows, so each one opens over the one
    // before, and unknown case 3 keeps the description left by case 5 while its labels return to
    // YES and NO.
    const Case cases[] = {
        {0, "Are you sure you want to exit?", "YES", "NO", false},
        {2, "Are you sure you want to sign out?", "YES", "NO", false},
        {4, "Are you sure you want to exit?", "YES", "NO", false},
        {11, "Are you sure you want to exit?", "YES", "NO", false},
        {5, "Help & Support", "Call us", "Send us an email", true},
        {3, "Help & Support", "YES", "NO", false},  // unknown case: the text stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surityCase);
        dialog.OpenSurityPopup(c.surityCase, "");
        // Bound once and read again after the clock moves, so view() has to return a reference to
        // the live view; a copy would still hold the old panelY.
        const auto& v = dialog.view();
        EXPECT_TRUE(v.visible);
        EXPECT_EQ(v.description, c.text);
        EXPECT_EQ(v.yesLabel, c.yes);
        EXPECT_EQ(v.noLabel, c.no);
        EXPECT_TRUE(v.yesVisible && v.noVisible);
        EXPECT_FALSE(v.extraButtonVisible);
        EXPECT_EQ(v.exitButtonIsBackButton, c.exitIsBack);
        // The exit button can be pressed in help and support alone, the same case in which it acts
        // as a back button.
        EXPECT_EQ(v.exitButtonInteractable, c.exitIsBack);
        EXPECT_EQ(dialog.state(), State::SlidingIn);

        clock.Advance(test::VirtualScheduler::kFrameSeconds);
        // panelY is the target of the slide and animationSeconds its length: both are set when the
        // slide begins, while the state is still SlidingIn.
        EXPECT_EQ(v.panelY, 480);
        EXPECT_FLOAT_EQ(v.animationSeconds, 0.3f);
        // Counted from the first frame, 0.29 seconds is just short of the 0.3 second slide, and
        // the next 0.02 takes it to 0.31, just past the end.
        clock.Advance(0.29);
        EXPECT_EQ(dialog.state(), State::SlidingIn);
        clock.Advance(0.02);
        EXPECT_EQ(dialog.state(), State::Open);
    }
}

TEST_F(DialogTest, YesSlidesOutThenRunsTheCasesAction) {
    struct Case {
        int surityCase;
        std::vector<SceneName> scenes;
        int signOuts, quits;
        std::vector<std::string> events;
    };
    // Case 7 is unknown: its yes answer still closes the dialog but does nothing else. Case 5
    // opens a link, which is checked after the loop.
    const Case cases[] = {
        {0, {SceneName::IslandScreen}, 0, 0, {}},  // no whatIsPlaying: no event
        {2, {}, 1, 0, {"kriv_profile_page_sign_out_yes_cta"}},
        {4, {}, 0, 1, {}},
        {11, {SceneName::SubjectChapterScreen}, 0, 0, {}},
        {5, {}, 0, 0, {"kriv_profile_page_call_us_cta"}},
        {7, {}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surityCase);
        navigator.changes.clear();
        // This resets the counters inside the same object, so the dialog, which was given that
        // object, keeps working with it.
        lifecycle = {};
        client.Clear();
        Open(c.surityCase);

        dialog.PressYes();
        dialog.PressYes();  // a second press while it slides out does nothing
        EXPECT_EQ(dialog.state(), State::SlidingOut);
        // Closing does not wait a frame as opening does: the target 0 and the slide length are set
        // by the press itself.
        EXPECT_EQ(dialog.view().panelY, 0);
        EXPECT_FLOAT_EQ(dialog.view().animationSeconds, 0.3f);
        clock.Advance(0.29);
        EXPECT_TRUE(navigator.changes.empty() && lifecycle.signOuts == 0 && lifecycle.quits == 0)
            << "the action waits for the slide";
        clock.Advance(0.02);
        EXPECT_FALSE(dialog.view().visible);
        EXPECT_EQ(navigator.changes, c.scenes);
        EXPECT_EQ(lifecycle.signOuts, c.signOuts);
        EXPECT_EQ(lifecycle.quits, c.quits);
        EXPECT_EQ(client.Names(), c.events);
        clock.Advance(1);  // let a support link open
    }
    // The recorder is not cleared between rows, so a single entry shows that no case other than 5
    // opened a link.
    EXPECT_EQ(links.Opened(), (std::vector<std::string>{"tel:+911234567890"}));
}

TEST_F(DialogTest, ExitFromAQuestionRoundReportsTheSlideAndQuestion) {
    // whatIsPlaying is what makes case 0 send an event; with empty details, as in the test above,
    // the same answer sends none. The two ids must come back as event properties.
    const std::string details = R"({"whatIsPlaying":true,"question_id":"q-9","slide_id":"c-3"})";
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        client.Clear();
        navigator.changes.clear();
        Open(0, details);
        yes ? dialog.PressYes() : dialog.PressNo();
        // Exactly 0.3 seconds completes the slide-out, with no extra frame.
        clock.Advance(0.3);

        ASSERT_EQ(client.Calls().size(), 1u);
        const auto& call = client.Calls()[0];
        EXPECT_EQ(call.name, yes ? "kriv_concept_question_confirm_exit_yes_cta"
                                 : "kriv_concept_question_confirm_exit_no_cta");
        // Lists are compared, so the order of the properties is checked too: moving one fails the
        // test even when the set is the same.
        EXPECT_EQ(RecordingAnalytics::Keys(call.properties),
                  (std::vector<std::string>{
                      "platform", "timestamp", "subject_id", "subject_name", "chapter_name",
                      "chapter_id", "chapter_slug", "subject_slug", "island_name", "island_slug",
                      "island_id", "slide_id", "question_id", "login_code", "user_id"}));
        EXPECT_EQ(RecordingAnalytics::Value(call.properties, "slide_id"), "c-3");
        EXPECT_EQ(RecordingAnalytics::Value(call.properties, "question_id"), "q-9");
        EXPECT_EQ(RecordingAnalytics::Value(call.properties, "user_id"), "u-7");
        EXPECT_EQ(navigator.changes.size(), yes ? 1u : 0u);
    }
}

TEST_F(DialogTest, HelpAndSupportEmailAndCloseCross) {
    Open(5);
    dialog.PressNo();  // "Send us an email"
    // The first 0.3 seconds close the dialog and start the support action; the rest gives the link
    // time to open.
    clock.Advance(0.3 + 0.25);
    EXPECT_EQ(links.Opened(), (std::vector<std::string>{"mailto:help@zozurud.example"}));
    EXPECT_EQ(client.Names(), (std::vector<std::string>{"kriv_profile_page_email_cta"}));

    client.Clear();
    Open(5);
    // Earlier clicks are still in the recorder, so the check below compares against this count.
    const size_t clicks = audio.Effects().size();
    dialog.PressExit();  // the close cross, also the device back key
    clock.Advance(1);
    EXPECT_FALSE(dialog.view().visible);
    // The one link is the email opened in the first half of the test.
    EXPECT_EQ(links.Opened().size(), 1u) << "closing opens nothing";
    EXPECT_TRUE(client.Calls().empty());
    EXPECT_EQ(audio.Effects().size(), clicks + 1);

    Open(4);
    dialog.PressExit();  // outside help and support the cross has no action
    EXPECT_EQ(dialog.state(), State::Open);
}

TEST_F(DialogTest, NoAnswersOnlyCloseExceptSignOut) {
    for (int c : {2, 4, 11, 0}) {
        client.Clear();
        Open(c);
        dialog.PressNo();
        clock.Advance(0.3);
        EXPECT_FALSE(dialog.view().visible);
        // Just the sign-out question reports a no. Case 0 is opened without details here, so it
        // sends nothing.
        EXPECT_EQ(client.Names(),
                  c == 2 ? std::vector<std::string>{"kriv_profile_page_sign_out_no_cta"}
                         : std::vector<std::string>{});
    }
    EXPECT_TRUE(navigator.changes.empty());
    EXPECT_EQ(lifecycle.signOuts + lifecycle.quits, 0);
    // The whole list is compared, so four dialogs give four clicks and opening a dialog must add
    // none.
    EXPECT_EQ(audio.Effects(), std::vector<std::string>(4, SoundPrefs::kClickSound))
        << "each answer plays the click sound";
}

TEST_F(DialogTest, TheBackKeyAnswersTheDialogOnShow) {
    // Every case: the no answer, or the close cross of help and support.
    for (int c : {0, 2, 4, 11, 5}) {
        SCOPED_TRACE(c);
        client.Clear();
        Open(c);
        dialog.PressBackKey();
        dialog.PressBackKey();  // again while it slides out: nothing more
        // The extra 0.25 seconds would let a support link open, which gives the empty list of
        // links below its meaning: in case 5 the back key must close the dialog and not choose the
        // email answer, as a no would.
        clock.Advance(0.3 + 0.25);
        EXPECT_FALSE(dialog.view().visible);
        EXPECT_EQ(client.Names(),
                  c == 2 ? std::vector<std::string>{"kriv_profile_page_sign_out_no_cta"}
                         : std::vector<std::string>{});
    }
    EXPECT_TRUE(navigator.changes.empty());
    EXPECT_EQ(lifecycle.signOuts + lifecycle.quits, 0);
    EXPECT_TRUE(links.Opened().empty());
}

TEST_F(DialogTest, ReopeningWhileClosingReplacesTheAction) {
    Open(2);
    dialog.PressYes();
    clock.Advance(0.1);
    dialog.OpenSurityPopup(11, "");
    // The first slide-out would have ended 0.2 seconds into this step. If it were still pending,
    // it would sign the user out or hide the dialog that has just been reopened.
    clock.Advance(1);
    EXPECT_EQ(lifecycle.signOuts, 0);
    EXPECT_EQ(dialog.state(), State::Open);
    EXPECT_EQ(dialog.view().description, "Are you sure you want to exit?");
}

}  // namespace
}  // namespace zr
