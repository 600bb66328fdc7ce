/*
 * Keeps the one device model the process runs as, shared through current(), and answers the model
 * questions from it. The names that setModelName() takes are the ones modelName() gives back, so a
 * name survives a round trip. The hardware address comes from the real machine and does not depend
 * on the model.
 */
#include "platform/foundation/DeviceFacts.h"

#include <QNetworkInterface>

namespace platform {

DeviceFacts &DeviceFacts::current()
{
    static DeviceFacts facts;
    return facts;
}

bool DeviceFacts::setModelName(const QString &name)
{
    // The match is exact: "Phone" is unknown, and an unknown name leaves the earlier model in
    // place.
    if (name == QLatin1String("phone"))
        m_model = Model::Phone;
    else if (name == QLatin1String("phone5"))
        m_model = Model::Phone5;
    else if (name == QLatin1String("pad"))
        m_model = Model::Pad;
    else
        return false;
    return true;
}

QString DeviceFacts::modelName() const
{
    switch (m_model) {
    case Model::Phone: return QStringLiteral("phone");
    case Model::Phone5: return QStringLiteral("phone5");
    case Model::Pad: return QStringLiteral("pad");
    }
    return {};
}

QSize DeviceFacts::screenModePixels() const
{
    switch (m_model) {
    case Model::Phone: return {640, 960};
    case Model::Phone5: return {640, 1136};
    case Model::Pad: return {1536, 2048};
    }
    return {640, 960};
}

QString DeviceFacts::hardwareAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = iface.hardwareAddress();
        // Interfaces without a link-layer address report an empty or all-zero text, so the search
        // goes on to the next one.
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    return {};
}

} // namespace platform
