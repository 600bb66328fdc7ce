/*
 * Works out on demand whether a host counts as reachable: the host must resolve to an address, and
 * then the machine's active network interfaces decide the kind of link. Nothing is sent to the
 * host itself, so a reachable status does not mean that it answers.
 */
#include "platform/foundation/Reachability.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace platform {

namespace {
bool isCellular(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Ppp:
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee802154:
    case QNetworkInterface::SixLoWPAN:
        return true;
    default:
        return false;
    }
}
} // namespace

Reachability::Status Reachability::currentStatus() const
{
    if (m_host.isEmpty())
        return Status::NotReachable;
    QList<QHostAddress> addresses;
    // A literal address needs no lookup; a name is resolved with a blocking call.
    QHostAddress literal;
    if (literal.setAddress(m_host))
        addresses.append(literal);
    else
        addresses = QHostInfo::fromName(m_host).addresses();
    if (addresses.isEmpty())
        return Status::NotReachable;

    // A host on this machine is reached without any link: count it as the local (Wi-Fi) network.
    for (const QHostAddress &address : addresses)
        if (address.isLoopback())
            return Status::ViaWiFi;

    // Only remembered, since a later interface that is not cellular takes precedence.
    bool cellular = false;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (iface.addressEntries().isEmpty())
            continue;
        // On a desktop a wired link counts as Wi-Fi.
        if (!isCellular(iface.type()))
            return Status::ViaWiFi;
        cellular = true;
    }
    return cellular ? Status::ViaWWAN : Status::NotReachable;
}

} // namespace platform
