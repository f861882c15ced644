/*
 * Routes each click effect through one guard that skips a sound still playing, and turns the two
 * stored settings into session flags and into paused or resumed music.
 */
#include "core/SoundPrefs.h"

#include "core/GameManagerForGame.h"
#include "platform/Log.h"

namespace zr {

SoundPrefs::SoundPrefs(IAudio& audio, IPreferences& preferences, GameManagerForGame& session)
    : audio_(audio), preferences_(preferences), session_(session) {}

void SoundPrefs::PlayUnlessPlaying(const char* sound) {
    if (audio_.IsPlaying(sound)) {
        Log::Debug("Sound Not Played !!!");
        return;
    }
    audio_.PlayEffect(sound);
}

void SoundPrefs::ButtonClickSound() {
    PlayUnlessPlaying(kClickSound);
}

void SoundPrefs::BackAndButtonClickSound(bool isBackButton) {
    PlayUnlessPlaying(isBackButton ? kBackSound : kClickSound);
}

void SoundPrefs::HandleMusicPrefs() {
    for (const char* key : {kMusicKey, kSfxKey}) {
        // Only an absent key is written, so a choice already stored survives every later call.
        if (!preferences_.HasKey(key)) preferences_.SetInt(key, 0);
    }
    // Only 1 resumes the music; the effects flag below closes only on 0.
    if (preferences_.GetInt(kMusicKey, 0) == 1) {
        session_.isSoundClosed = false;
        audio_.ResumeAllMusic();
    } else {
        session_.isSoundClosed = true;
        audio_.PauseAllMusic();
    }
    session_.isSFXClosed = preferences_.GetInt(kSfxKey, 0) == 0;
}

}  // namespace zr
