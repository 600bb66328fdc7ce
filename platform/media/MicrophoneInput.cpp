/*
 * Records from the default microphone and hands its 16-bit samples to an AudioInputSession.
 * start() and stop() only queue begin() and end() for the worker, so they return before anything
 * has happened to the device. In the worker, begin() opens the source, read() passes on what
 * arrives, and end() delivers the remainder and closes. Other worker calls can run while a source
 * starts or stops, so m_source decides which recording is the current one.
 */
#include "platform/media/MicrophoneInput.h"

#include "platform/media/AudioInputThread.h"
#include "platform/media/SoundFile.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

#include <atomic>
#include <mutex>
#include <utility>

namespace platform {

// Lives on the audio input thread; every member runs there.
class MicrophoneWorker : public QObject
{
    Q_OBJECT
public:
    void begin(std::shared_ptr<AudioInputSession> session)
    {
        // A second start without a stop replaces the running recording, whose last samples still
        // go to its own session.
        end();
        m_session = std::move(session);
        QAudioFormat format;
        format.setSampleRate(kEngineSampleRate);
        format.setChannelCount(kEngineChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
        if (microphone.isNull()) {
            m_session->fail(QStringLiteral("no microphone"));
            return;
        }
        // The buffer set below holds a twenty-fifth of a second, 40 ms, at two bytes per sample.
        auto *source = new QAudioSource(microphone, format, this);
        m_source = source;
        // Small fragments: what is still on its way when the recording stops is lost.
        source->setBufferSize(kEngineSampleRate / 25 * kEngineChannels * 2);
        connect(source, &QAudioSource::stateChanged, this, [this, source](QAudio::State state) {
            // An ordinary stop carries NoError, and a source that is no longer m_source must not
            // fail the session that replaced its own.
            if (state == QAudio::StoppedState && m_source == source && source->error() != QAudio::NoError && m_session)
                m_session->fail(QStringLiteral("microphone error %1").arg(int(source->error())));
        });
        QIODevice *device = source->start();
        // By then end() has emptied m_session, or a newer begin() has put its own there, so it
        // must not be touched.
        if (m_source != source)
            return; // ended while it started
        if (!device || source->error() != QAudio::NoError) {
            m_session->fail(QStringLiteral("cannot open the microphone"));
            end();
            return;
        }
        m_device = device;
        connect(device, &QIODevice::readyRead, this, [this] { read(); });
    }

    // Qt's audio source runs a nested event loop while it stops and goes, in which the next
    // begin() may already run: the members are cleared first, and the source is let go of
    // from the event loop.
    void end()
    {
        QAudioSource *source = std::exchange(m_source, nullptr);
        QIODevice *device = std::exchange(m_device, nullptr);
        std::shared_ptr<AudioInputSession> session = std::move(m_session);
        m_session.reset();
        if (!source)
            return;
        // Cut off first, so that the state change caused by stop() does not reach the error
        // handler.
        source->disconnect(this);
        if (device) {
            device->disconnect(this);
            deliver(device, session.get());
        }
        source->stop();
        source->deleteLater();
    }

private:
    void read() { deliver(m_device, m_session.get()); }

    static void deliver(QIODevice *device, AudioInputSession *session)
    {
        if (!device || !session)
            return;
        QByteArray pcm = device->readAll();
        // Only whole frames go out: if a frame were 4 bytes, 1027 bytes would be cut to 1024.
        pcm.chop(pcm.size() % (kEngineChannels * 2));
        if (!pcm.isEmpty())
            session->deliver(std::move(pcm));
    }

    QAudioSource *m_source = nullptr;
    QIODevice *m_device = nullptr;
    std::shared_ptr<AudioInputSession> m_session;
};

MicrophoneInput::MicrophoneInput()
{
    auto *worker = new MicrophoneWorker;
    worker->moveToThread(audioInputThread());
    m_worker = worker;
}

MicrophoneInput::~MicrophoneInput()
{
    if (MicrophoneWorker *worker = m_worker) {
        // Queued behind earlier starts and stops. It captures the worker and not this, which may
        // be gone when it runs.
        QMetaObject::invokeMethod(worker, [worker] {
            worker->end();
            delete worker;
        }, Qt::QueuedConnection);
    }
}

namespace {
std::atomic<bool> &warm()
{
    static std::atomic<bool> flag{false};
    return flag;
}
} // namespace

bool MicrophoneInput::isWarm() { return warm().load(); }

void MicrophoneInput::warmUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaObject::invokeMethod(audioInputThread(), [] {
            QMediaDevices::defaultAudioInput();
            // Set after the lookup has returned, so a true isWarm() means the slow part is over.
            warm().store(true);
        }, Qt::QueuedConnection);
    });
}

void MicrophoneInput::start(std::shared_ptr<AudioInputSession> session)
{
    if (MicrophoneWorker *worker = m_worker)
        QMetaObject::invokeMethod(worker, [worker, session] { worker->begin(session); }, Qt::QueuedConnection);
}

void MicrophoneInput::stop()
{
    if (MicrophoneWorker *worker = m_worker)
        QMetaObject::invokeMethod(worker, [worker] { worker->end(); }, Qt::QueuedConnection);
}

} // namespace platform

#include "MicrophoneInput.moc"
