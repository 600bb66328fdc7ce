#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/FrameSource.h"

#include <QCameraFormat>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace platform {

// A camera of this machine read through Qt Multimedia, in a format near the medium preset:
// about 640 × 480 at no fewer than 8 frames a second.
class CameraFrameSource : public FrameSource
{
    Q_OBJECT
public:
    static constexpr int kPreferredWidth = 640;
    static constexpr int kPreferredHeight = 480;
    static constexpr float kMinimumFrameRate = 8.0f;

    CameraFrameSource(const CaptureDevicePtr &device, QObject *parent = nullptr);
    ~CameraFrameSource() override;

    void start() override;
    void stop() override;
    bool isRunning() const override;

    // The format used for a camera with these formats; a null format leaves the camera's own.
    static QCameraFormat preferredFormat(const QList<QCameraFormat> &formats);

private:
    CaptureDevicePtr m_device;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_capture;
    FrameClock m_clock;
};

} // namespace platform
