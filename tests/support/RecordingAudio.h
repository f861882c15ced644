/*
 * Stands in for the audio player by logging each request and tracking what would be sounding.
 * Effects, loops and music have separate state, so a running loop does not make IsPlaying true.
 * The log and that state are independent: the queries about playing never read the log.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace zr::test {

// Audio that only keeps what was asked of it. An effect counts as playing
// from PlayEffect until Stop or FinishEffect.
class RecordingAudio : public IAudio {
  public:
    struct Call {
        std::string what;  // "effect", "stop", "loop", "stopLoop", "music", "pause", "resume"
        std::string name;
        float volume = 0;
        // Compares volume exactly, so an expected call needs the very same float.
        bool operator==(const Call&) const = default;
    };

    void PlayEffect(const std::string& name, float volume) override {
        calls_.push_back({"effect", name, volume});
        // A set, so an effect started twice is logged twice but a single Stop or FinishEffect ends
        // it.
        playing_.insert(name);
    }
    bool IsPlaying(const std::string& name) const override { return playing_.count(name) > 0; }
    void Stop(const std::string& name) override {
        // Logged even if the effect was not playing.
        calls_.push_back({"stop", name, 0});
        playing_.erase(name);
    }
    void PlayLoop(const std::string& name, float volume) override {
        calls_.push_back({"loop", name, volume});
        loops_.insert(name);
    }
    void StopLoop(const std::string& name) override {
        calls_.push_back({"stopLoop", name, 0});
        loops_.erase(name);
    }
    void PlayMusic(const std::string& name, float volume) override {
        calls_.push_back({"music", name, volume});
        music_ = name;
        // Starting music lifts an earlier pause.
        musicPaused_ = false;
    }
    void PauseAllMusic() override {
        calls_.push_back({"pause", "", 0});
        // The name in music_ stays, so Music() still answers while paused.
        musicPaused_ = true;
    }
    void ResumeAllMusic() override {
        calls_.push_back({"resume", "", 0});
        musicPaused_ = false;
    }

    // The effect has played to its end.
    void FinishEffect(const std::string& name) { playing_.erase(name); }

    const std::vector<Call>& Calls() const { return calls_; }
    // Names of the effects started, in order.
    std::vector<std::string> Effects() const {
        // Built from the log, so Clear empties this list too.
        std::vector<std::string> out;
        for (const auto& c : calls_) {
            if (c.what == "effect") out.push_back(c.name);
        }
        return out;
    }
    bool LoopPlaying(const std::string& name) const { return loops_.count(name) > 0; }
    const std::string& Music() const { return music_; }
    bool MusicPaused() const { return musicPaused_; }
    // Forgets the calls only; effects, loops and music carry on as they were.
    void Clear() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
    std::set<std::string> playing_;
    std::set<std::string> loops_;
    std::string music_;
    bool musicPaused_ = false;
};

}  // namespace zr::test
