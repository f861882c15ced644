/*
 * Runs the sound settings against in-memory doubles and compares the stored numbers, the flags in
 * the session object and the state of the audio recorder. Each test gets its own fixture, so
 * nothing carries over between tests. HandleMusicPrefs turns the settings into flags, while the
 * click test calls the play methods directly.
 */
#include <gtest/gtest.h>

#include "core/GameManagerForGame.h"
#include "core/SoundPrefs.h"
#include "support/InMemoryPreferences.h"
#include "support/RecordingAudio.h"
#include "support/RecordingLogSink.h"

namespace zr {
namespace {

class SoundPrefsTest : public ::testing::Test {
  protected:
    test::RecordingAudio audio;
    test::InMemoryPreferences prefs;
    GameManagerForGame session;
    // Declared last because members are built in declaration order and this one takes the other
    // three.
    SoundPrefs sounds{audio, prefs, session};
};

TEST_F(SoundPrefsTest, FreshInstallationStartsWithMusicAndEffectsOff) {
    sounds.HandleMusicPrefs();
    EXPECT_EQ(prefs.GetInt("GameMusic"), 0);
    EXPECT_EQ(prefs.GetInt("GameSFX"), 0);
    EXPECT_TRUE(session.isSoundClosed);
    EXPECT_TRUE(session.isSFXClosed);
    EXPECT_TRUE(audio.MusicPaused());
}

TEST_F(SoundPrefsTest, StoredSettingsDriveTheSessionFlags) {
    struct Case {
        int32_t music, sfx;
        bool soundClosed, sfxClosed;
    };
    const Case cases[] = {
        {1, 1, false, false},
        {0, 1, true, false},
        {1, 0, false, true},
        {7, 7, true, false},  // anything but 1 is music off; only 0 is effects off
    };
    // All rows share one session, so flags must be cleared as well as set: 0/1 closes the music
    // and 1/0 after it has to open it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.music << "/" << c.sfx);
        prefs.SetInt("GameMusic", c.music);
        prefs.SetInt("GameSFX", c.sfx);
        sounds.HandleMusicPrefs();
        EXPECT_EQ(session.isSoundClosed, c.soundClosed);
        EXPECT_EQ(session.isSFXClosed, c.sfxClosed);
        EXPECT_EQ(audio.MusicPaused(), c.soundClosed);
        EXPECT_EQ(prefs.GetInt("GameMusic"), c.music) << "existing values are kept";
    }
}

TEST_F(SoundPrefsTest, ClickIsNotRestartedWhilePlayingAndIgnoresTheEffectsSetting) {
    test::ScopedLogCapture log;
    session.isSFXClosed = true;
    sounds.ButtonClickSound();
    sounds.ButtonClickSound();
    EXPECT_EQ(audio.Effects(), (std::vector<std::string>{"AudioClips/Android/ButtonClick"}));
    EXPECT_TRUE(log->Contains("Sound Not Played !!!"));

    // Once the click has ended a new one may start. The list is cumulative: one click from the
    // pair above, this one, then the back sound.
    audio.FinishEffect(SoundPrefs::kClickSound);
    sounds.ButtonClickSound();
    sounds.BackAndButtonClickSound(true);
    EXPECT_EQ(audio.Effects(), (std::vector<std::string>{"AudioClips/Android/ButtonClick",
                                                         "AudioClips/Android/ButtonClick",
                                                         "AudioClips/Android/BackButton"}));
}

}  // namespace
}  // namespace zr
