/*
 * Plays effects and loops from two separate caches of clips, each filled when a name is first
 * asked for, and music through one player that changes its source. Effect builds a clip and
 * measures its length from the WAV header; PlayEffect starts the clip's clock, and IsPlaying
 * compares that clock with the length. Pausing music sets a flag that PlayMusic respects, so a
 * track can be chosen while music is off and heard on resuming.
 */
#include "platform/QtAudio.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include "platform/Log.h"

namespace zr::qt {

namespace {

// Least significant byte first: the bytes 10 27 00 00 (hex) give 0x2710, or 10000. Too few bytes
// left give 0.
uint32_t Le32(const QByteArray& b, qsizetype at) {
    if (at + 4 > b.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

QtAudio::QtAudio(QObject* parent) : QObject(parent) {}

QtAudio::~QtAudio() = default;

QString QtAudio::ResourcePath(const std::string& name) {
    return QStringLiteral(":/assets/sounds/") + QString::fromStdString(name) +
           QStringLiteral(".wav");
}

double QtAudio::ClipSeconds(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // Only the start of the file is read, so the header of the data chunk has to lie within these
    // 4096 bytes; otherwise the length is 0 and IsPlaying answers false for the clip.
    const QByteArray head = file.read(4096);
    if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return 0;
    uint32_t byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length.
    for (qsizetype at = 12; at + 8 <= head.size();) {
        const QByteArray id = head.mid(at, 4);
        const uint32_t size = Le32(head, at + 4);
        // The byte rate follows the 8-byte chunk header, two 2-byte fields and the 4-byte sample
        // rate, hence 16.
        if (id == "fmt ") byteRate = Le32(head, at + 16);
        // 88200 bytes at 176400 bytes a second make 0.5 seconds. The format chunk must come first,
        // or the rate is still 0 and so is the answer.
        if (id == "data") return byteRate ? static_cast<double>(size) / byteRate : 0;
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<qsizetype>(size) + (size & 1);
    }
    return 0;
}

// The returned pointer stays good while other clips are added, as a std::map does not move its
// elements. A missing sound is not cached, so each request looks for it and logs it again.
QtAudio::Clip* QtAudio::Effect(std::map<std::string, Clip>& clips, const std::string& name) {
    auto it = clips.find(name);
    if (it != clips.end()) return &it->second;
    const QString path = ResourcePath(name);
    if (!QFile::exists(path)) {
        Log::Error("No sound " + name);
        return nullptr;
    }
    Clip clip;
    clip.effect = new QSoundEffect(this);
    clip.effect->setSource(QUrl(QStringLiteral("qrc") + path));
    clip.seconds = ClipSeconds(path);
    return &clips.emplace(name, std::move(clip)).first->second;
}

void QtAudio::PlayEffect(const std::string& name, float volume) {
    Clip* clip = Effect(effects_, name);
    if (!clip) return;
    clip->effect->setLoopCount(1);
    clip->effect->setVolume(volume);
    clip->effect->play();
    clip->started.start();
}

// Looks at effects only; a loop started by PlayLoop does not count as playing here.
bool QtAudio::IsPlaying(const std::string& name) const {
    auto it = effects_.find(name);
    if (it == effects_.end() || !it->second.started.isValid()) return false;
    return static_cast<double>(it->second.started.elapsed()) / 1000.0 < it->second.seconds;
}

void QtAudio::Stop(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) return;
    it->second.effect->stop();
    it->second.started.invalidate();
}

void QtAudio::PlayLoop(const std::string& name, float volume) {
    Clip* clip = Effect(loops_, name);
    if (!clip) return;
    clip->effect->setLoopCount(QSoundEffect::Infinite);
    clip->effect->setVolume(volume);
    // A loop already running takes the new volume without starting over.
    if (!clip->effect->isPlaying()) clip->effect->play();
}

void QtAudio::StopLoop(const std::string& name) {
    auto it = loops_.find(name);
    if (it != loops_.end()) it->second.effect->stop();
}

void QtAudio::PlayMusic(const std::string& name, float volume) {
    const QString path = ResourcePath(name);
    if (!QFile::exists(path)) {
        Log::Error("No music " + name);
        return;
    }
    if (!music_) {
        music_ = new QMediaPlayer(this);
        musicOutput_ = new QAudioOutput(this);
        music_->setAudioOutput(musicOutput_);
        music_->setLoops(QMediaPlayer::Infinite);
    }
    musicOutput_->setVolume(volume);
    // Asking for the current track again changes its volume but does not restart it from the
    // beginning.
    if (name != musicName_) {
        // The player reads from musicFile_, so it is stopped before that file is deleted.
        music_->stop();
        delete musicFile_;
        musicFile_ = new QFile(path, this);
        musicFile_->open(QIODevice::ReadOnly);
        music_->setSourceDevice(musicFile_, QUrl(QStringLiteral("qrc") + path));
        musicName_ = name;
    }
    // Music switched off stays off until it is resumed.
    if (!musicPaused_) music_->play();
}

// The flag is set even when no player exists yet, so music first asked for later stays silent too.
void QtAudio::PauseAllMusic() {
    musicPaused_ = true;
    if (music_) music_->pause();
}

void QtAudio::ResumeAllMusic() {
    musicPaused_ = false;
    if (music_ && !musicName_.empty()) music_->play();
}

}  // namespace zr::qt
