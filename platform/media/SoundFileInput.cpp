/*
 * Delivers a sound file to an audio input session at the pace of real time. SoundFileInput only
 * posts calls to its worker, which lives on the audio input thread and runs them there in the
 * order they were posted. A timer ticks on that thread, and each tick reads and delivers as many
 * frames as the clock says are due. A failure is reported to the session, which is then dropped,
 * so nothing more is delivered until the next start.
 */
#include "platform/media/SoundFileInput.h"

#include "platform/media/AudioInputThread.h"
#include "platform/media/SoundFile.h"
#include "platform/media/SoundReader.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace platform {

// Lives on the audio input thread; every member runs there.
class SoundFileWorker : public QObject
{
    Q_OBJECT
public:
    explicit SoundFileWorker(QString path) : m_path(std::move(path)), m_timer(this)
    {
        // The timer is a child of the worker, so moveToThread takes it along and its ticks arrive
        // on the input thread.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { deliverDue(); });
    }

    void begin(std::shared_ptr<AudioInputSession> session)
    {
        m_session = std::move(session);
        // Read as it is heard, a piece at a time, from its beginning.
        if (!m_reader || !m_reader->seek(0))
            m_reader = SoundReader::open(m_path);
        if (!m_reader) {
            failWith(QStringLiteral("cannot read the sound file %1").arg(m_path));
            return;
        }
        m_delivered = 0;
        m_clock.start();
        m_timer.start();
    }

    void end()
    {
        // What was heard since the last tick is delivered before the session is let go.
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
        // Counted from the start and not from the last tick, so late ticks and rounding do not add
        // up: 882 frames are due by 20 ms and 2205 by 50 ms, so a second tick at 50 ms delivers
        // 1323.
        const std::int64_t due = m_clock.nsecsElapsed() * kEngineSampleRate / 1000000000 - m_delivered;
        if (due <= 0)
            return;
        QByteArray pcm(qsizetype(due * kEngineChannels * 2), Qt::Uninitialized);
        auto *out = reinterpret_cast<std::int16_t *>(pcm.data());
        std::int64_t done = 0;
        bool fresh = false; // nothing read since the file started over
        while (done < due) {
            const std::int64_t got = m_reader->read(out + done * kEngineChannels, due - done);
            // Nothing read right after starting over means the file has no frames; without this
            // check the loop would not end.
            if (got < 0 || (got == 0 && fresh)) {
                failWith(QStringLiteral("cannot read the sound file %1").arg(m_path));
                return;
            }
            done += got;
            fresh = false;
            if (done < due) { // its end: over again
                if (!m_reader->seek(0)) {
                    failWith(QStringLiteral("cannot read the sound file %1").arg(m_path));
                    return;
                }
                fresh = true;
            }
        }
        m_delivered += due;
        m_session->deliver(std::move(pcm));
    }

    void failWith(const QString &why)
    {
        m_timer.stop();
        m_session->fail(RecordingFailure::UnreadableFile, why);
        m_session.reset();
    }

    QString m_path;
    std::unique_ptr<SoundReader> m_reader;
    std::shared_ptr<AudioInputSession> m_session;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::int64_t m_delivered = 0;
};

SoundFileInput::SoundFileInput(const QString &path) : m_worker(new SoundFileWorker(path))
{
    m_worker->moveToThread(audioInputThread());
}

SoundFileInput::~SoundFileInput()
{
    // The lambda runs after this object is gone, so it holds the worker's pointer and not this.
    // Calls posted earlier by start and stop run first, which makes the delete the last thing done
    // to the worker.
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
