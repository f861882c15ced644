#pragma once

#include "platform/Audio.h"
#include "platform/Preferences.h"

namespace zr {

class GameManagerForGame;

// Click sounds and the stored music and sound-effect settings.
class SoundPrefs {
  public:
    static constexpr const char* kClickSound = "AudioClips/Android/ButtonClick";
    static constexpr const char* kBackSound = "AudioClips/Android/BackButton";
    static constexpr const char* kMusicKey = "GameMusic";  // 1 on, 0 off
    static constexpr const char* kSfxKey = "GameSFX";

    SoundPrefs(IAudio& audio, IPreferences& preferences, GameManagerForGame& session);

    // The click sound, unless it is still playing. Always plays: the
    // sound-effect setting silences only the answer feedback sounds.
    void ButtonClickSound();
    // The back sound for a back button, the click sound otherwise, by the
    // same rule.
    void BackAndButtonClickSound(bool isBackButton);
    // Applies the stored settings; missing keys are stored as 0 first, so a
    // fresh installation starts with music and sound effects off.
    void HandleMusicPrefs();

  private:
    void PlayUnlessPlaying(const char* sound);

    IAudio& audio_;
    IPreferences& preferences_;
    GameManagerForGame& session_;
};

}  // namespace zr
