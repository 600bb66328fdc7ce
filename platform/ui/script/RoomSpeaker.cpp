/*
 * Plays a sine tone by writing its samples to a file in a temporary directory and leaving an
 * external player process to read it. At most one player runs, and playTone() returns once it has
 * started, not when the tone ends.
 */
#include "platform/ui/script/RoomSpeaker.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <vector>

namespace platform::ui {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
} // namespace

RoomSpeaker::RoomSpeaker(QObject *parent) : QObject(parent) {}

RoomSpeaker::~RoomSpeaker() { stop(); }

bool RoomSpeaker::playTone(double hz, double seconds, QString *why)
{
    // Each tone reuses the same file, so the last player has to end before it is overwritten.
    stop();
    // Raw 16-bit little-endian samples, which pacat plays as they are told to be.
    const QString path = m_dir.filePath(QStringLiteral("voice.raw"));
    // Half a second is 22050 frames, which is 44100 samples over two channels, or 88200 bytes.
    const auto frames = qsizetype(std::lround(seconds * kRate));
    std::vector<qint16> samples(size_t(frames) * kChannels);
    for (qsizetype i = 0; i < frames; ++i) {
        // Half of full scale: peaks stay near 16384, well inside 16 bits.
        const auto value = qint16(std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * hz * double(i) / kRate)));
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = qToLittleEndian(value);
    }
    QFile file(path);
    const auto bytes = qint64(samples.size() * sizeof(qint16));
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(samples.data()), bytes) != bytes) {
        *why = QStringLiteral("cannot write the tone: %1").arg(file.errorString());
        return false;
    }
    file.close();

    m_player = std::make_unique<QProcess>();
    m_player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_player->start(QStringLiteral("pacat"),
                    {QStringLiteral("--playback"), QStringLiteral("--latency-msec=80"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=%1").arg(kChannels), path});
    if (!m_player->waitForStarted(5000)) {
        *why = QStringLiteral("pacat did not start: %1").arg(m_player->errorString());
        m_player.reset();
        return false;
    }
    return true;
}

void RoomSpeaker::stop()
{
    if (!m_player)
        return;
    if (m_player->state() != QProcess::NotRunning) {
        // Waiting lets the process end before its QProcess is destroyed; this blocks the caller
        // for up to three seconds.
        m_player->kill();
        m_player->waitForFinished(3000);
    }
    m_player.reset();
}

} // namespace platform::ui
