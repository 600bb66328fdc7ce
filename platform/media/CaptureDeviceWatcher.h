#pragma once

#include <QObject>

#include <memory>

class QMediaDevices;

namespace platform {

// Tells when cameras come or go (plugged in, unplugged, a driver loaded). Used on the main
// thread.
class CaptureDeviceWatcher : public QObject
{
    Q_OBJECT
public:
    explicit CaptureDeviceWatcher(QObject *parent = nullptr);
    ~CaptureDeviceWatcher() override;

signals:
    void devicesChanged();

private:
    std::unique_ptr<QMediaDevices> m_devices;
};

} // namespace platform
