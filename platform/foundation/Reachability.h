#pragma once

#include <QString>

namespace platform {

// One-shot reachability of a host name, evaluated synchronously.
class Reachability
{
public:
    enum class Status { NotReachable, ViaWiFi, ViaWWAN };

    explicit Reachability(QString host) : m_host(std::move(host)) {}
    Status currentStatus() const;

private:
    QString m_host;
};

} // namespace platform
