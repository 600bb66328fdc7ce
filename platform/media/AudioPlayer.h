#pragma once

#include "platform/media/AudioEngine.h"

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// Plays one sound file (anything libsndfile decodes: MP3, CAF, WAV) through the audio
// engine, like the phone's file player: volume, a number of loops, play, pause, stop
// (which keeps the position), and the file's duration. Every call returns at once; the
// sound is decoded once per file and shared by every player of it.
class AudioPlayer : public QObject, private AudioVoiceListener
{
    Q_OBJECT
public:
    // Null when there is no sound file at the path.
    static std::unique_ptr<AudioPlayer> create(const QString &path);
    ~AudioPlayer() override; // cuts the sound off

    bool play();
    void stop();
    void pause();
    bool isPlaying() const { return m_playing; }
    void setVolume(float volume);
    float volume() const { return m_volume; }
    // -1 loops for ever, 0 plays once (as on the phone).
    void setNumberOfLoops(int loops);
    int numberOfLoops() const { return m_loops; }
    // Moves the play position; 0 starts the sound over.
    void setCurrentTime(double seconds);
    double duration() const; // seconds
    QString path() const { return m_path; }

signals:
    void finishedPlaying(bool successfully);

private:
    AudioPlayer(const QString &path, std::shared_ptr<CachedSound> sound);
    void voiceFinished(bool successfully) override;
    void send(MixerCommand::Kind kind);

    QString m_path;
    std::shared_ptr<CachedSound> m_sound;
    std::uint64_t m_voice = 0;
    bool m_playing = false;
    float m_volume = 1.0f;
    int m_loops = 0;
};

} // namespace platform
