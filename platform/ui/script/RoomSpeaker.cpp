/*
 * Writes a sine tone as a 16-bit stereo WAV file into a temporary directory and hands it to an
 * external player process. A new tone first ends the one before it, since both use the same file
 * name and the same process slot. The call returns once the player has started, not when the tone
 * has ended.
 */
#include "platform/ui/script/RoomSpeaker.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace platform::ui {

namespace {
struct SndfileCloser
{
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
} // namespace

RoomSpeaker::RoomSpeaker(QObject *parent) : QObject(parent) {}

RoomSpeaker::~RoomSpeaker() { stop(); }

bool RoomSpeaker::playTone(double hz, double seconds, QString *why)
{
    stop();
    const QString path = m_dir.filePath(QStringLiteral("voice.wav"));
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndfilePtr file(sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info));
    if (!file) {
        *why = QStringLiteral("cannot write the tone: %1").arg(QString::fromLocal8Bit(sf_strerror(nullptr)));
        return false;
    }
    const auto frames = sf_count_t(std::lround(seconds * kRate));
    std::vector<short> samples(size_t(frames) * kChannels);
    for (sf_count_t i = 0; i < frames; ++i) {
        // Half of full scale: the peak rounds to 16384, well within the range of a short.
        const auto value = short(std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * hz * double(i) / kRate)));
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = value;
    }
    if (sf_writef_short(file.get(), samples.data(), frames) != frames) {
        *why = QStringLiteral("cannot write the tone");
        return false;
    }
    // Closing completes the WAV header and writes out the data, which paplay needs to find in the
    // file.
    file.reset();

    m_player = std::make_unique<QProcess>();
    m_player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_player->start(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=80"), path});
    if (!m_player->waitForStarted(5000)) {
        *why = QStringLiteral("paplay did not start: %1").arg(m_player->errorString());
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
        m_player->kill();
        // Waits up to 3 s for the killed process to end before its QProcess is destroyed.
        m_player->waitForFinished(3000);
    }
    m_player.reset();
}

} // namespace platform::ui
