/*
 * Checks a URL, records it in a process-wide list under a mutex, and only then tries the desktop,
 * so openedUrls() holds requests rather than successful launches.
 */
#include "platform/foundation/UrlOpener.h"

#include "platform/foundation/Log.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMutex>

namespace platform {

namespace {
QMutex openedMutex;
QList<QUrl> &opened()
{
    static QList<QUrl> urls;
    return urls;
}
} // namespace

bool UrlOpener::open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    {
        QMutexLocker lock(&openedMutex);
        opened().append(url);
    }
    // The log line drops user info and query, while the recorded list keeps the full URL.
    devLog(QStringLiteral("open URL: %1").arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !qEnvironmentVariableIsEmpty("MIRAVELT_NO_DESKTOP"))
        return true;
    return QDesktopServices::openUrl(url);
}

QList<QUrl> UrlOpener::openedUrls()
{
    QMutexLocker lock(&openedMutex);
    return opened();
}

void UrlOpener::forgetOpenedUrls()
{
    QMutexLocker lock(&openedMutex);
    opened().clear();
}

} // namespace platform
