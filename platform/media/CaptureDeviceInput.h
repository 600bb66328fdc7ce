#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/FrameSource.h"

#include <memory>

namespace platform {

class CaptureDeviceInput;
using CaptureDeviceInputPtr = std::shared_ptr<CaptureDeviceInput>;

// A device opened for the capture session: owns the frame source that reads it.
class CaptureDeviceInput
{
public:
    // Null, after a log line, when the device cannot be opened (no device, a camera that has
    // gone, a file that does not exist); `error` then tells why.
    static CaptureDeviceInputPtr deviceInputWithDevice(const CaptureDevicePtr &device, QString *error = nullptr);

    const CaptureDevicePtr &device() const { return m_device; }
    FrameSource &source() { return *m_source; }

private:
    CaptureDeviceInput(CaptureDevicePtr device, std::unique_ptr<FrameSource> source);

    CaptureDevicePtr m_device;
    std::unique_ptr<FrameSource> m_source;
};

} // namespace platform
