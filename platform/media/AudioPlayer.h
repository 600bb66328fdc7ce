#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace platform {

// Plays one sound file (any format GStreamer decodes: MP3, CAF, WAV) on the default output.
// A file that cannot be played plays nothing; playing never blocks the caller.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    // Null when there is no readable file at the path.
    static std::unique_ptr<AudioPlayer> create(const QString &path);
    ~AudioPlayer() override;

    bool play();
    void stop();
    void pause();
    bool isPlaying() const;
    void setVolume(float volume);
    float volume() const;
    // -1 loops for ever, 0 plays once (as on the phone).
    void setNumberOfLoops(int loops);
    double duration() const; // seconds, 0 until known
    QString path() const { return m_path; }

signals:
    void finishedPlaying(bool successfully);

private:
    explicit AudioPlayer(const QString &path);
    QString m_path;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace platform
