#pragma once

// IAudio on QtMultimedia. Sounds are WAV resources under
// :/assets/sounds/<name>.wav ("AudioClips/Android/ButtonClick" ...). Effects
// and looping sounds play through QSoundEffect; background music through a
// media player, made when music is first asked for.
//
// "Is playing" is measured from the clip's own length, so it answers the same
// with or without a sound device.

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>
#include <string>

#include "platform/Audio.h"

class QSoundEffect;
class QMediaPlayer;
class QAudioOutput;
class QFile;

namespace zr::qt {

class QtAudio : public QObject, public IAudio {
    Q_OBJECT
  public:
    explicit QtAudio(QObject* parent = nullptr);
    ~QtAudio() override;

    static QString ResourcePath(const std::string& name);
    // The clip's length in seconds from its WAV header; 0 when it cannot be read.
    static double ClipSeconds(const QString& resourcePath);

    void PlayEffect(const std::string& name, float volume) override;
    bool IsPlaying(const std::string& name) const override;
    void Stop(const std::string& name) override;
    void PlayLoop(const std::string& name, float volume) override;
    void StopLoop(const std::string& name) override;
    void PlayMusic(const std::string& name, float volume) override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;

  private:
    struct Clip {
        QSoundEffect* effect = nullptr;
        double seconds = 0;
        QElapsedTimer started;  // invalid while not playing
    };
    Clip* Effect(std::map<std::string, Clip>& clips, const std::string& name);

    std::map<std::string, Clip> effects_;
    std::map<std::string, Clip> loops_;
    QMediaPlayer* music_ = nullptr;
    QAudioOutput* musicOutput_ = nullptr;
    QFile* musicFile_ = nullptr;
    std::string musicName_;
    bool musicPaused_ = false;
};

}  // namespace zr::qt
