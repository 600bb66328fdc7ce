/*
 * Makes the device objects that capture code chooses from, and guards the torch on them. Each
 * lookup reads the "camera" setting: a value yields one file device, otherwise Qt's cameras are
 * wrapped. Lookups build new objects, so the same camera found twice has two pointers but one
 * uniqueID(). The torch can be used only after setLiveCamera() has supplied a camera and
 * lockForConfiguration() has succeeded.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <QCamera>
#include <QFileInfo>
#include <QMediaDevices>

namespace platform {

namespace {
CaptureDevice::Position positionOf(QCameraDevice::Position position)
{
    switch (position) {
    case QCameraDevice::FrontFace:
        return CaptureDevice::Position::Front;
    case QCameraDevice::BackFace:
        return CaptureDevice::Position::Back;
    // Such a camera is not found when asking deviceAtPosition() for Front or Back.
    default:
        return CaptureDevice::Position::Unspecified;
    }
}

QString configuredFile() { return Settings::instance().value("camera"); }
} // namespace

CaptureDevice::Mounting CaptureDevice::configuredMounting()
{
    // Case and surrounding blanks do not matter: " Phone " selects Phone. An empty value means
    // upright without a log line.
    const QString value = Settings::instance().value("camera-mounting").trimmed().toLower();
    if (value == QLatin1String("phone"))
        return Mounting::Phone;
    if (!value.isEmpty() && value != QLatin1String("upright"))
        devLog(QStringLiteral("camera mounting '%1' unknown, using upright").arg(value));
    return Mounting::Upright;
}

// The path is not checked here; a missing file shows up when an input is opened on the device.
CaptureDevicePtr CaptureDevice::videoFile(const QString &path, Mounting mounting)
{
    CaptureDevicePtr device(new CaptureDevice);
    device->m_kind = Kind::VideoFile;
    device->m_position = Position::Front;
    device->m_mounting = mounting;
    device->m_filePath = path;
    return device;
}

CaptureDevicePtr CaptureDevice::camera(const QCameraDevice &camera, Mounting mounting)
{
    CaptureDevicePtr device(new CaptureDevice);
    device->m_kind = Kind::Camera;
    device->m_position = positionOf(camera.position());
    device->m_mounting = mounting;
    device->m_camera = camera;
    return device;
}

std::vector<CaptureDevicePtr> CaptureDevice::devices()
{
    const Mounting mounting = configuredMounting();
    const QString file = configuredFile();
    if (!file.isEmpty())
        return {videoFile(file, mounting)};
    std::vector<CaptureDevicePtr> result;
    for (const QCameraDevice &camera : QMediaDevices::videoInputs())
        result.push_back(CaptureDevice::camera(camera, mounting));
    return result;
}

CaptureDevicePtr CaptureDevice::defaultDevice()
{
    const QString file = configuredFile();
    if (!file.isEmpty())
        return videoFile(file, configuredMounting());
    const QCameraDevice camera = QMediaDevices::defaultVideoInput();
    if (camera.isNull())
        return nullptr;
    return CaptureDevice::camera(camera, configuredMounting());
}

// With a file configured, Front finds it and Back gives null.
CaptureDevicePtr CaptureDevice::deviceAtPosition(Position position)
{
    for (const CaptureDevicePtr &device : devices())
        if (device->position() == position)
            return device;
    return nullptr;
}

QString CaptureDevice::uniqueID() const
{
    // The absolute path gives relative and absolute spellings of one file the same ID.
    if (m_kind == Kind::VideoFile)
        return QStringLiteral("file:") + QFileInfo(m_filePath).absoluteFilePath();
    return QString::fromUtf8(m_camera.id());
}

QString CaptureDevice::localizedName() const
{
    return m_kind == Kind::VideoFile ? QFileInfo(m_filePath).fileName() : m_camera.description();
}

// False until an input has registered its camera, and again once that camera is destroyed, since
// the QPointer then turns null.
bool CaptureDevice::hasTorch() const
{
    return m_liveCamera && m_liveCamera->isTorchModeSupported(QCamera::TorchOn);
}

bool CaptureDevice::lockForConfiguration()
{
    // The lock is a flag on this object, not mutual exclusion: a second call succeeds too, and one
    // unlock ends both.
    m_locked = hasTorch();
    return m_locked;
}

void CaptureDevice::unlockForConfiguration() { m_locked = false; }

// Off is also the answer when no camera is live.
CaptureDevice::TorchMode CaptureDevice::torchMode() const
{
    return m_liveCamera && m_liveCamera->torchMode() == QCamera::TorchOn ? TorchMode::On : TorchMode::Off;
}

void CaptureDevice::setTorchMode(TorchMode mode)
{
    // The camera may have gone since the lock was taken, so it is tested again.
    if (!m_locked || !m_liveCamera)
        return;
    m_liveCamera->setTorchMode(mode == TorchMode::On ? QCamera::TorchOn : QCamera::TorchOff);
}

void CaptureDevice::setLiveCamera(QCamera *camera) { m_liveCamera = camera; }

} // namespace platform
