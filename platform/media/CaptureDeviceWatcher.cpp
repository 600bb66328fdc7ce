/*
 * Passes Qt's notice of changed video inputs on as its own signal, without saying which camera
 * changed.
 */
#include "platform/media/CaptureDeviceWatcher.h"

#include <QMediaDevices>

namespace platform {

CaptureDeviceWatcher::CaptureDeviceWatcher(QObject *parent)
    : QObject(parent), m_devices(std::make_unique<QMediaDevices>())
{
    connect(m_devices.get(), &QMediaDevices::videoInputsChanged, this, &CaptureDeviceWatcher::devicesChanged);
}

// Defined here, where QMediaDevices is a complete type that unique_ptr can delete.
CaptureDeviceWatcher::~CaptureDeviceWatcher() = default;

} // namespace platform
