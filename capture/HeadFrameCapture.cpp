#include "capture/HeadFrameCapture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/media/CaptureDeviceWatcher.h"
#include "platform/media/CaptureSession.h"

#include <algorithm>
#include <cmath>

using platform::CaptureDevice;
using platform::ImageOrientation;

HeadFrameCapture::HeadFrameCapture(platform::PictureListPtr headPictures, QObject *parent)
    : QObject(parent), headPictures(std::move(headPictures)), m_deviceWatcher(new platform::CaptureDeviceWatcher(this))
{
    connect(m_deviceWatcher, &platform::CaptureDeviceWatcher::devicesChanged, this,
            &HeadFrameCapture::cameraDevicesChanged);
}

HeadFrameCapture::~HeadFrameCapture()
{
    m_failure.reset(); // the screen listening may be half gone: nothing is told on the way out
    dropTimer();
    teardownSession();
}

void HeadFrameCapture::initFlags()
{
    bStartRecord = false;
    m_front = false;
}

void HeadFrameCapture::setupCaptureSession()
{
    teardownSession();
    bStartRecord = false;
    m_session = std::make_unique<platform::CaptureSession>();
    connect(m_session.get(), &platform::CaptureSession::failed, this, &HeadFrameCapture::sessionFailed);
    avCaptureDevice = CaptureDevice::defaultDevice();
    // The screen always starts on the front camera.
    m_front = false;
    useCamera(true);

    m_queue = std::make_unique<platform::SerialQueue>(QString::fromLatin1(kQueueLabel));
    m_output = std::make_shared<platform::CaptureVideoDataOutput>();
    m_session->addOutput(m_output);
    m_output->setSampleBufferDelegate(this, m_queue.get());
    m_session->startRunning();
    // Every appearance starts the count display over.
    setShownRemaining(kHeadFrameLimit);
}

bool HeadFrameCapture::useCamera(bool front)
{
    m_front = front;
    avCaptureDevice = front ? getFrontCamera() : getRearCamera();
    if (!avCaptureDevice) {
        platform::devLog(front ? QStringLiteral("Failed to get valide front capture device")
                               : QStringLiteral("Failed to get valide rear capture device"));
        if (m_session && !input)
            setFailure(platform::CaptureFailure{platform::CaptureFailure::Kind::NoCamera, false, {}, {}, {}});
        return false;
    }
    m_mounting = avCaptureDevice->mounting();
    if (!m_session)
        return true;
    if (input)
        m_session->removeInput(input);
    // An input that cannot be created leaves the session without one.
    QString error;
    input = platform::CaptureDeviceInput::deviceInputWithDevice(avCaptureDevice, &error);
    if (!input) {
        const bool file = avCaptureDevice->kind() == CaptureDevice::Kind::VideoFile;
        setFailure(platform::CaptureFailure{platform::CaptureFailure::Kind::CannotOpen, file,
                                            file ? avCaptureDevice->filePath() : avCaptureDevice->localizedName(),
                                            error, {}});
        return true;
    }
    m_session->addInput(input);
    setFailure(std::nullopt);
    return true;
}

void HeadFrameCapture::cameraDevicesChanged()
{
    if (!m_session || !m_failure)
        return;
    platform::devLog(QStringLiteral("capture: cameras changed, opening the camera again"));
    useCamera(m_front);
    if (!m_failure && !m_session->isRunning())
        m_session->startRunning(); // the live picture comes back; capture stays off
}

void HeadFrameCapture::sessionFailed(const platform::CaptureFailure &failure)
{
    platform::devLog(QStringLiteral("capture: the camera gives no picture: ") + failure.reason);
    if (bStartRecord)
        stopAVconnection();
    setFailure(failure);
}

void HeadFrameCapture::setFailure(std::optional<platform::CaptureFailure> failure)
{
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    emit cameraFailureChanged();
}

std::optional<bool> HeadFrameCapture::flash()
{
    if (!avCaptureDevice || !avCaptureDevice->lockForConfiguration())
        return std::nullopt;
    bool on = false;
    if (m_front)
        avCaptureDevice->setTorchMode(CaptureDevice::TorchMode::Off);
    else if (avCaptureDevice->torchMode() == CaptureDevice::TorchMode::On)
        avCaptureDevice->setTorchMode(CaptureDevice::TorchMode::Off);
    else {
        avCaptureDevice->setTorchMode(CaptureDevice::TorchMode::On);
        on = true;
    }
    avCaptureDevice->unlockForConfiguration();
    return on;
}

void HeadFrameCapture::startAVconnection()
{
    bStartRecord = true;
    m_shownRemaining = kHeadFrameLimit;
    emit frameLabelTextChanged(frameLabelText());
    dropTimer(); // one display timer, even when started twice
    timer = platform::Timer::scheduled(kFrameDisplayInterval, true, [this] { updateFrameDisplay(); }, this);
    if (m_session && !m_session->isRunning())
        m_session->startRunning();
}

void HeadFrameCapture::stopAVconnection()
{
    bStartRecord = false;
    emit captureStopped();
    if (m_session)
        m_session->stopRunning();
    if (timer && timer->isValid())
        updateFrameDisplay(); // the frames kept since the last refresh count too: the limit shows "0"
    dropTimer();
}

void HeadFrameCapture::releaseVars()
{
    platform::devLog(QStringLiteral("releaseVars"));
    if (dropTimer())
        platform::devLog(QStringLiteral("timer invalidate!!!"));
    if (m_session) {
        platform::devLog(QStringLiteral("session release!!!"));
        if (m_session->isRunning()) {
            m_session->stopRunning();
            platform::devLog(QStringLiteral("session stopRunning!!!"));
        }
        teardownSession();
    }
}

bool HeadFrameCapture::dropTimer()
{
    if (!timer)
        return false;
    const bool wasValid = timer->isValid();
    timer->invalidate();
    timer->deleteLater();
    timer = nullptr;
    return wasValid;
}

void HeadFrameCapture::teardownSession()
{
    // The output lets go of this delegate only once a frame in hand is done; then the queue
    // can finish and go.
    if (m_output)
        m_output->setSampleBufferDelegate(nullptr, nullptr);
    m_session.reset();
    input.reset();
    m_output.reset();
    m_queue.reset();
    ++m_sessionGeneration;
    setFailure(std::nullopt); // nothing is asked of a camera until the next session
}

ImageOrientation HeadFrameCapture::imageOrientation() const
{
    if (m_mounting == CaptureDevice::Mounting::Phone)
        return m_front ? ImageOrientation::LeftMirrored : ImageOrientation::Right;
    return m_front ? ImageOrientation::UpMirrored : ImageOrientation::Up;
}

platform::CaptureDevicePtr HeadFrameCapture::getFrontCamera()
{
    if (auto device = CaptureDevice::deviceAtPosition(CaptureDevice::Position::Front))
        return device;
    return CaptureDevice::defaultDevice();
}

platform::CaptureDevicePtr HeadFrameCapture::getRearCamera()
{
    if (auto device = CaptureDevice::deviceAtPosition(CaptureDevice::Position::Back))
        return device;
    return CaptureDevice::defaultDevice();
}

QImage HeadFrameCapture::imageFromSampleBuffer(const platform::SampleBuffer &buffer)
{
    // BGRA in memory is ARGB with premultiplied alpha in a little-endian word. No copy: the
    // head frame made from it is the picture that is kept.
    return QImage(buffer.baseAddress, buffer.width, buffer.height, buffer.bytesPerRow,
                  QImage::Format_ARGB32_Premultiplied);
}

QImage HeadFrameCapture::imageWithImageSimple(const QImage &image, QSize size)
{
    return platform::stretchedImage(image, size);
}

QImage HeadFrameCapture::headFrame(const QImage &picture, bool frontCamera, CaptureDevice::Mounting mounting)
{
    const QSize size(kHeadFrameWidth, kHeadFrameHeight);
    if (mounting == CaptureDevice::Mounting::Phone) {
        const ImageOrientation tag = frontCamera ? ImageOrientation::LeftMirrored : ImageOrientation::Right;
        return platform::orientedStretchedImage(picture, tag, picture.rect(), size);
    }
    QRect region = picture.rect();
    if (picture.width() > picture.height()) {
        const int width = std::max(1, int(std::lround(picture.height() * double(kHeadFrameWidth) / kHeadFrameHeight)));
        region = QRect((picture.width() - width) / 2, 0, width, picture.height());
    }
    return platform::orientedStretchedImage(picture, frontCamera ? ImageOrientation::UpMirrored : ImageOrientation::Up,
                                            region, size);
}

void HeadFrameCapture::captureOutput(platform::CaptureVideoDataOutput &, const platform::SampleBuffer &sampleBuffer,
                                     platform::CaptureConnection &connection)
{
    if (!bStartRecord)
        return;
    platform::devLog(QStringLiteral("正在录制"));
    connection.setVideoMinFrameDuration(kMinFrameDuration);

    const QImage picture = imageFromSampleBuffer(sampleBuffer);
    const qsizetype count = headPictures->append(headFrame(picture, m_front, m_mounting));
    if (count >= kHeadFrameLimit) {
        // Off at once, so that the next frame on this queue is dropped; the rest of the stop
        // belongs to the main thread.
        bStartRecord = false;
        const quint64 generation = m_sessionGeneration;
        platform::MainQueue::async(this, [this, generation] {
            if (generation == m_sessionGeneration) // not a later session's
                stopAVconnection();
        });
        platform::devLogf("%d帧，停止录制", kHeadFrameLimit);
    }
}

void HeadFrameCapture::updateFrameDisplay()
{
    const int remaining = kHeadFrameLimit - int(headPictures->count());
    if (remaining < 0 || remaining >= m_shownRemaining)
        return;
    setShownRemaining(remaining);
}

void HeadFrameCapture::setShownRemaining(int remaining)
{
    m_shownRemaining = remaining;
    const QString text = QString::asprintf("%d", remaining);
    platform::devLog(QStringLiteral("frameLabel.text = ") + text);
    emit frameLabelTextChanged(text);
}
