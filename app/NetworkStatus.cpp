/*
 * Builds a new probe for the configured host at each call and turns its state into a number, so no
 * result is kept between calls.
 */
#include "app/NetworkStatus.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"

int currentNetworkStatus()
{
    const platform::Reachability probe(platform::Settings::instance().probeHost());
    int status = 0;
    // With no default branch, a compiler can warn when Status gains a value; an unhandled one
    // would report 0.
    switch (probe.currentStatus()) {
    case platform::Reachability::Status::ViaWiFi:
        status = 2;
        platform::devLog(QStringLiteral("正在使用wifi网络"));
        break;
    case platform::Reachability::Status::ViaWWAN:
        status = 1;
        platform::devLog(QStringLiteral("正在使用3G网络"));
        break;
    case platform::Reachability::Status::NotReachable:
        status = 0;
        platform::devLog(QStringLiteral("没有网络"));
        break;
    }
    platform::devLogf("%d", status);
    return status;
}
