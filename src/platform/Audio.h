/*
 * Plays one-shot effects, loops and music through one abstract interface, with a sound picked by
 * its name alone, so callers get no handle back and have none to keep.
 */
#pragma once

#include <string>

namespace zr {

// Sounds by resource name, for example "AudioClips/Android/ButtonClick".
class IAudio {
public:
    virtual ~IAudio() = default;
    virtual void PlayEffect(const std::string& name, float volume = 1.0f) = 0;
    virtual bool IsPlaying(const std::string& name) const = 0;
    virtual void Stop(const std::string& name) = 0;
    virtual void PlayLoop(const std::string& name, float volume) = 0;
    virtual void StopLoop(const std::string& name) = 0;
    virtual void PlayMusic(const std::string& name, float volume) = 0;
    virtual void PauseAllMusic() = 0;
    virtual void ResumeAllMusic() = 0;
};

}  // namespace zr
