/*
 * Plays a decoded sound file into an audio input session at real-time pace. The public object only
 * posts calls to a worker that lives on the audio input thread, so starting, stopping and deletion
 * run there in the order they were posted. While a session is set, a timer hands it the frames
 * that have fallen due by an elapsed-time clock, looping over the file.
 */
#include "platform/media/SoundFileInput.h"

#include "platform/media/AudioInputThread.h"
#include "platform/media/SoundFile.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace platform {

// Lives on the audio input thread; every member runs there.
class SoundFileWorker : public QObject
{
    Q_OBJECT
public:
    // The timer is made a child of the worker so that moveToThread() takes it along; it has to be
    // started on the thread it lives in.
    explicit SoundFileWorker(QString path) : m_path(std::move(path)), m_timer(this)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { deliverDue(); });
    }

    void begin(std::shared_ptr<AudioInputSession> session)
    {
        m_session = std::move(session);
        if (!m_sound)
            m_sound = decodeSoundFile(m_path);
        if (!m_sound || m_sound->frameCount() == 0) {
            m_session->fail(QStringLiteral("cannot read the sound file %1").arg(m_path));
            m_session.reset();
            return;
        }
        m_position = 0;
        m_delivered = 0;
        m_clock.start();
        m_timer.start();
    }

    void end()
    {
        // The last tick may be some milliseconds old, so the frames due since then go out before
        // the session is let go.
        if (m_session)
            deliverDue();
        m_timer.stop();
        m_session.reset();
    }

private:
    // As many frames as a microphone would have heard since the start.
    void deliverDue()
    {
        if (!m_session)
            return;
        // Due frames are the total since the start less those already handed over, so late ticks
        // and rounding do not add up. A tick at 20 ms gives 882 frames; the next at 45 ms gives
        // 1984 - 882 = 1102.
        const std::int64_t due = m_clock.nsecsElapsed() * kEngineSampleRate / 1000000000 - m_delivered;
        if (due <= 0)
            return;
        QByteArray pcm(qsizetype(due * kEngineChannels * 2), Qt::Uninitialized);
        auto *out = reinterpret_cast<std::int16_t *>(pcm.data());
        const std::int64_t length = m_sound->frameCount();
        for (std::int64_t i = 0; i < due; ++i) {
            out[2 * i] = m_sound->samples[size_t(m_position * 2)];
            out[2 * i + 1] = m_sound->samples[size_t(m_position * 2 + 1)];
            m_position = (m_position + 1) % length;
        }
        m_delivered += due;
        m_session->deliver(std::move(pcm));
    }

    QString m_path;
    std::shared_ptr<const DecodedSound> m_sound;
    std::shared_ptr<AudioInputSession> m_session;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::int64_t m_position = 0;
    std::int64_t m_delivered = 0;
};

SoundFileInput::SoundFileInput(const QString &path) : m_worker(new SoundFileWorker(path))
{
    m_worker->moveToThread(audioInputThread());
}

SoundFileInput::~SoundFileInput()
{
    // The lambda takes a copy of the worker's pointer, not this, because it may run after this
    // object is gone.
    SoundFileWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] {
        worker->end();
        delete worker;
    }, Qt::QueuedConnection);
}

void SoundFileInput::start(std::shared_ptr<AudioInputSession> session)
{
    SoundFileWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, session] { worker->begin(session); }, Qt::QueuedConnection);
}

void SoundFileInput::stop()
{
    SoundFileWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->end(); }, Qt::QueuedConnection);
}

} // namespace platform

#include "SoundFileInput.moc"
