/*
 * Checks scene changes and the back button against fakes that finish nothing by themselves. The
 * fake loader stores the callback of each load, so a test decides when and in which order loads
 * end and can inspect the navigation state in between. The fixture's session is shared with
 * Navigation, which records there the scene being left. For the back button, one fake accepts or
 * refuses a tagged press and another records which dialog case was opened.
 */
#include <gtest/gtest.h>

#include "core/GameManagerForGame.h"
#include "core/Navigation.h"
#include "core/SoundPrefs.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAudio.h"

namespace zr {
namespace {

struct FakeLoader : ISceneLoader {
    std::vector<SceneName> requested;
    std::vector<std::function<void()>> pending;
    void LoadScene(SceneName index, std::function<void()> loaded) override {
        requested.push_back(index);
        pending.push_back(std::move(loaded));
    }
    // The index is the order of the requests, from 0. at() throws for a load that was never asked
    // for instead of reading past the end.
    void Complete(size_t i) { pending.at(i)(); }
};

class NavigationTest : public ::testing::Test {
  protected:
    FakeLoader loader;
    GameManagerForGame session;
    // Declared after the loader and the session because it is constructed from both.
    Navigation nav{loader, session, SceneName::SubjectChapterScreen};
};

TEST_F(NavigationTest, InputOffAtOnceAndOverlayHiddenOnlyWhenAskedAfterLoading) {
    for (bool shouldClosed : {true, false}) {
        SCOPED_TRACE(shouldClosed);
        // The current scene must keep this value until the load completes, while
        // previousSceneIndex takes it at once.
        const int32_t before = nav.view().currentScene;
        nav.ShowDownloadingScreen();
        nav.ChangeScene(SceneName::IslandScreen, shouldClosed);

        EXPECT_FALSE(nav.view().inputEnabled);
        EXPECT_EQ(session.previousSceneIndex, before);
        EXPECT_EQ(loader.requested.back(), SceneName::IslandScreen);
        EXPECT_TRUE(nav.view().downloadingScreenVisible) << "still loading";
        EXPECT_EQ(nav.view().currentScene, before);

        loader.Complete(loader.pending.size() - 1);
        EXPECT_TRUE(nav.view().inputEnabled);
        EXPECT_EQ(nav.view().currentScene, ToIndex(SceneName::IslandScreen));
        EXPECT_EQ(nav.view().downloadingScreenVisible, !shouldClosed);
        // Returns to the starting scene so that the second pass again begins somewhere other than
        // IslandScreen; otherwise its check for an unchanged scene would prove nothing.
        nav.ChangeScene(SceneName::SubjectChapterScreen, false);
        loader.Complete(loader.pending.size() - 1);
    }
}

TEST_F(NavigationTest, LaterChangeWinsOverAnEarlierOneStillLoading) {
    nav.ChangeScene(SceneName::LeaderBoard, false);
    nav.ChangeScene(SceneName::Bookmarks, true);
    // The previous scene is the one last reached. LeaderBoard was asked for but never loaded, so
    // it does not count.
    EXPECT_EQ(session.previousSceneIndex, ToIndex(SceneName::SubjectChapterScreen));
    nav.ShowDownloadingScreen();

    loader.Complete(0);  // the first one finishes late: nothing changes
    EXPECT_FALSE(nav.view().inputEnabled);
    EXPECT_TRUE(nav.view().downloadingScreenVisible);
    EXPECT_TRUE(nav.loading());

    // The second load was asked for with true, so its completion also hides the overlay; it is
    // this one that turns input back on.
    loader.Complete(1);
    EXPECT_EQ(nav.view().currentScene, ToIndex(SceneName::Bookmarks));
    EXPECT_TRUE(nav.view().inputEnabled);
    EXPECT_FALSE(nav.view().downloadingScreenVisible);
    EXPECT_FALSE(nav.loading());
}

struct FakeButtons : ITaggedButtons {
    bool pressable = false;
    std::vector<std::string> pressed;
    // Returning false makes the caller fall back to the dialog, and a refused press is not
    // recorded.
    bool PressTagged(const std::string& tag) override {
        if (!pressable) return false;
        pressed.push_back(tag);
        return true;
    }
};

struct FakeDialog : IConfirmationDialog {
    std::vector<int> opened;
    void OpenSurityPopup(int surityCase, const std::string&) override {
        opened.push_back(surityCase);
    }
};

TEST_F(NavigationTest, BackButtonPressesTheScreensBackButtonOrAsksToExit) {
    test::RecordingAudio audio;
    test::InMemoryPreferences prefs;
    SoundPrefs sounds(audio, prefs, session);
    FakeButtons buttons;
    FakeDialog dialog;

    buttons.pressable = true;
    BackButton(sounds, buttons, dialog);
    EXPECT_EQ(buttons.pressed, (std::vector<std::string>{"BackButton"}));
    EXPECT_TRUE(dialog.opened.empty());

    buttons.pressable = false;  // none, or one that cannot be pressed
    // Ends the first click sound before the second press. The two effects counted below are one
    // for each BackButton call.
    audio.FinishEffect(SoundPrefs::kClickSound);
    BackButton(sounds, buttons, dialog);
    // With no button taking the press, the back button opens dialog case 4, and just once.
    EXPECT_EQ(dialog.opened, (std::vector<int>{4}));
    EXPECT_EQ(audio.Effects().size(), 2u);
}

}  // namespace
}  // namespace zr
