#pragma once

#include <QCameraDevice>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QCamera;

namespace platform {

class CaptureDevice;
using CaptureDevicePtr = std::shared_ptr<CaptureDevice>;

// One video device the capture session can read: a camera of this machine, or the video
// file named by the "camera" setting, which then stands in for every camera and counts as a
// front camera. Devices are used on the main thread.
class CaptureDevice
{
public:
    enum class Position { Unspecified, Front, Back };
    enum class Kind { Camera, VideoFile };
    // How the sensor sits in the device. A phone's sensor is mounted a quarter turn off, so
    // its buffers are landscape and must be turned; a desktop camera or a file is upright.
    enum class Mounting { Upright, Phone };
    enum class TorchMode { Off, On };

    // Every video device: only the file when the "camera" setting names one, else the
    // cameras of the machine (possibly none).
    static std::vector<CaptureDevicePtr> devices();
    // The file when one is set, else the system's default camera; null when there is none.
    static CaptureDevicePtr defaultDevice();
    // The first device at the position, null when there is none.
    static CaptureDevicePtr deviceAtPosition(Position position);

    // A device for a video file, whatever the settings say.
    static CaptureDevicePtr videoFile(const QString &path, Mounting mounting);
    // A device for a camera.
    static CaptureDevicePtr camera(const QCameraDevice &device, Mounting mounting);

    // The mounting named by the "camera-mounting" setting ("phone" or "upright").
    static Mounting configuredMounting();

    Kind kind() const { return m_kind; }
    QString uniqueID() const;
    QString localizedName() const;
    Position position() const { return m_position; }
    Mounting mounting() const { return m_mounting; }
    const QCameraDevice &cameraDevice() const { return m_camera; }
    const QString &filePath() const { return m_filePath; }

    // Configuration needs a live camera that can switch its torch: a file, or a camera without
    // a torch, cannot be locked, and the caller then leaves the torch alone.
    bool lockForConfiguration();
    void unlockForConfiguration();
    bool hasTorch() const;
    TorchMode torchMode() const;
    void setTorchMode(TorchMode mode); // only between lock and unlock

    // The camera object that reads this device while an input runs on it.
    void setLiveCamera(QCamera *camera);

private:
    CaptureDevice() = default;

    Kind m_kind = Kind::Camera;
    Position m_position = Position::Unspecified;
    Mounting m_mounting = Mounting::Upright;
    QCameraDevice m_camera;
    QString m_filePath;
    QPointer<QCamera> m_liveCamera;
    bool m_locked = false;
};

} // namespace platform
