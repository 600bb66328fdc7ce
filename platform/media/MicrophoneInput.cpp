#include "platform/media/MicrophoneInput.h"

#include "platform/media/AudioInputThread.h"
#include "platform/media/SoundFile.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

#include <atomic>
#include <mutex>

namespace platform {

// Lives on the audio input thread; every member runs there.
class MicrophoneWorker : public QObject
{
    Q_OBJECT
public:
    void begin(std::shared_ptr<AudioInputSession> session)
    {
        end();
        m_session = std::move(session);
        QAudioFormat format;
        format.setSampleRate(kEngineSampleRate);
        format.setChannelCount(kEngineChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            m_session->fail(QStringLiteral("no microphone"));
            return;
        }
        m_source = new QAudioSource(device, format, this);
        // Small fragments: what is still on its way when the recording stops is lost.
        m_source->setBufferSize(kEngineSampleRate / 25 * kEngineChannels * 2);
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError && m_session)
                m_session->fail(QStringLiteral("microphone error %1").arg(int(m_source->error())));
        });
        m_device = m_source->start();
        if (!m_device || m_source->error() != QAudio::NoError) {
            m_session->fail(QStringLiteral("cannot open the microphone"));
            end();
            return;
        }
        connect(m_device, &QIODevice::readyRead, this, [this] { read(); });
    }

    void end()
    {
        if (m_source) {
            read();
            m_source->stop();
            delete m_source;
            m_source = nullptr;
        }
        m_device = nullptr;
        m_session.reset();
    }

private:
    void read()
    {
        if (!m_device || !m_session)
            return;
        QByteArray pcm = m_device->readAll();
        pcm.chop(pcm.size() % (kEngineChannels * 2));
        if (!pcm.isEmpty())
            m_session->deliver(std::move(pcm));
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
