#include "platform/social/ShareClient.h"

#include "platform/foundation/Log.h"

#include <QUrlQuery>

namespace platform {

ShareClient &ShareClient::shared()
{
    static ShareClient client;
    return client;
}

bool ShareClient::registerApp(const QString &appId)
{
    m_appId = appId;
    return !appId.isEmpty();
}

bool ShareClient::handleOpenURL(const QUrl &url, ShareClientDelegate *delegate)
{
    // The messenger comes back with our application id as the scheme.
    if (m_appId.isEmpty() || url.scheme().compare(m_appId, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery query(url);
    const int errorCode = query.queryItemValue(QStringLiteral("errCode")).toInt();
    const QString text = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
    devLog(QStringLiteral("share client answer: %1 %2").arg(url.host()).arg(errorCode));
    if (delegate)
        delegate->onShareResponse(errorCode, text);
    return true;
}

bool ShareClient::isInstalled() const
{
    return !qEnvironmentVariableIsEmpty("MIRAVELT_MESSENGER");
}

} // namespace platform
