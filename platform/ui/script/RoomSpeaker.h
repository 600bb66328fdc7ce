#pragma once

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace platform::ui {

// A voice in the room for scripts: a tone written to a file of raw samples and played with pacat into
// the default PulseAudio sink (in the demo and the tests, the null sink whose monitor is the
// microphone). Whatever still plays stops when the speaker goes.
class RoomSpeaker : public QObject
{
    Q_OBJECT
public:
    explicit RoomSpeaker(QObject *parent = nullptr);
    ~RoomSpeaker() override;

    // Starts playing; false (with the reason) when the file cannot be written or pacat not started.
    bool playTone(double hz, double seconds, QString *why);
    void stop();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_player;
};

} // namespace platform::ui
