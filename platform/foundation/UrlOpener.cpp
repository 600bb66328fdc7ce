/*
 * Keeps a process-wide, mutex-guarded list of valid URLs and answers separately whether this run
 * may pass them to the desktop; record() itself launches nothing.
 */
#include "platform/foundation/UrlOpener.h"

#include "platform/foundation/Log.h"

#include <QGuiApplication>
#include <QMutex>

#include <atomic>

namespace platform {

namespace {
QMutex openedMutex;
QList<QUrl> &opened()
{
    static QList<QUrl> urls;
    return urls;
}
std::atomic_bool handsOverOffscreen{false};
} // namespace

bool UrlOpener::record(const QUrl &url)
{
    if (!url.isValid())
        return false;
    {
        QMutexLocker lock(&openedMutex);
        opened().append(url);
    }
    // User info and query may carry private data, so the log line leaves them out; the recorded
    // URL keeps both.
    devLog(QStringLiteral("open URL: %1").arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    return true;
}

bool UrlOpener::handsOver()
{
    // Tested first, so the variable wins even over setHandsOverOffscreen(true).
    if (!qEnvironmentVariableIsEmpty("MIRAVELT_NO_DESKTOP"))
        return false;
    return handsOverOffscreen || QGuiApplication::platformName() != QLatin1String("offscreen");
}

void UrlOpener::setHandsOverOffscreen(bool handsOver)
{
    handsOverOffscreen = handsOver;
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
