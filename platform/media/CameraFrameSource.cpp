/*
 * Connects a camera to a video sink through a capture session and passes on each valid frame with
 * a timestamp. The constructor chooses the format, wires frames and errors to signals and
 * registers the camera with its device, which gives the device access to the torch. start() and
 * stop() then only switch the camera.
 */
#include "platform/media/CameraFrameSource.h"

#include "platform/foundation/Log.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <cmath>
#include <limits>

namespace platform {

QCameraFormat CameraFrameSource::preferredFormat(const QList<QCameraFormat> &formats)
{
    // Closest picture area to 640 × 480 among the formats fast enough; among equals, one the
    // frame path reads without decoding (a JPEG stream costs a decode per frame).
    QCameraFormat best;
    double bestScore = std::numeric_limits<double>::max();
    const double wanted = double(kPreferredWidth) * kPreferredHeight;
    for (const QCameraFormat &format : formats) {
        if (format.maxFrameRate() < kMinimumFrameRate || format.resolution().isEmpty())
            continue;
        const double area = double(format.resolution().width()) * format.resolution().height();
        // The logarithm rates half and double the area as equally far off, 0.69 each; 640 × 480
        // scores 0 and 1280 × 720, three times the area, about 1.10.
        double score = std::abs(std::log(area / wanted));
        // Equals about one percent of area, enough to settle ties without outweighing a real
        // difference in size.
        if (format.pixelFormat() == QVideoFrameFormat::Format_Jpeg)
            score += 0.01;
        if (score < bestScore) {
            bestScore = score;
            best = format;
        }
    }
    return best;
}

CameraFrameSource::CameraFrameSource(const CaptureDevicePtr &device, QObject *parent)
    : FrameSource(parent), m_device(device), m_sink(std::make_unique<QVideoSink>()),
      m_camera(std::make_unique<QCamera>(device->cameraDevice())), m_capture(std::make_unique<QMediaCaptureSession>())
{
    const QCameraFormat format = preferredFormat(device->cameraDevice().videoFormats());
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_capture->setCamera(m_camera.get());
    m_capture->setVideoSink(m_sink.get());
    // A direct connection runs this in the thread that delivers the frame, without queueing.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (frame.isValid())
            emit frameArrived(frame, m_clock.timestamp(frame.startTime()));
    }, Qt::DirectConnection);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
        if (error == QCamera::NoError)
            return;
        devLog(QStringLiteral("camera %1: %2").arg(m_device->localizedName(), text));
        emit failed(text);
    });
    m_device->setLiveCamera(m_camera.get());
}

CameraFrameSource::~CameraFrameSource()
{
    // Frames are cut off first, so none is delivered during teardown.
    m_sink->disconnect(this);
    m_device->setLiveCamera(nullptr);
    m_camera->stop();
}

void CameraFrameSource::start() { m_camera->start(); }

void CameraFrameSource::stop() { m_camera->stop(); }

bool CameraFrameSource::isRunning() const { return m_camera->isActive(); }

} // namespace platform
