/*
 * Opens a device as an input with the frame source that suits its kind. deviceInputWithDevice()
 * first asks openError() for a reason to refuse, an empty string meaning none, and only then
 * builds the source and hands it over with the device.
 */
#include "platform/media/CaptureDeviceInput.h"

#include "platform/foundation/Log.h"
#include "platform/media/CameraFrameSource.h"
#include "platform/media/VideoFileFrameSource.h"

#include <QFileInfo>
#include <QMediaDevices>

namespace platform {

namespace {
QString openError(const CaptureDevicePtr &device)
{
    if (!device)
        return QStringLiteral("no capture device");
    if (device->kind() == CaptureDevice::Kind::VideoFile) {
        const QFileInfo file(device->filePath());
        if (!file.isFile() || !file.isReadable())
            return QStringLiteral("camera file %1 cannot be read").arg(device->filePath());
        return {};
    }
    // The connected cameras are listed anew, as this one may have been unplugged since its device
    // object was made.
    for (const QCameraDevice &camera : QMediaDevices::videoInputs())
        if (camera == device->cameraDevice())
            return {};
    return QStringLiteral("camera %1 is not connected").arg(device->localizedName());
}
} // namespace

CaptureDeviceInput::CaptureDeviceInput(CaptureDevicePtr device, std::unique_ptr<FrameSource> source)
    : m_device(std::move(device)), m_source(std::move(source))
{
}

CaptureDeviceInputPtr CaptureDeviceInput::deviceInputWithDevice(const CaptureDevicePtr &device, QString *error)
{
    const QString problem = openError(device);
    // Written on success too, which clears an older message.
    if (error)
        *error = problem;
    // A null device has been refused by this point, so the code below can dereference it.
    if (!problem.isEmpty()) {
        devLog(QStringLiteral("capture input: ") + problem);
        return nullptr;
    }
    std::unique_ptr<FrameSource> source;
    if (device->kind() == CaptureDevice::Kind::VideoFile)
        source = std::make_unique<VideoFileFrameSource>(device->filePath());
    else
        source = std::make_unique<CameraFrameSource>(device);
    return CaptureDeviceInputPtr(new CaptureDeviceInput(device, std::move(source)));
}

} // namespace platform
