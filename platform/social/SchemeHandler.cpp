/*
 * Finds the desktop entry registered for a URL scheme by asking xdg-mime, and starts such an entry
 * with a URL. The scheme is checked before it goes into the query, and the id that comes back is
 * checked before it is searched for among the installed applications. A refused scheme, a failed
 * query and an entry that is not installed all reach the callback as nullopt.
 */
#include "platform/social/SchemeHandler.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/social/ProgramQuery.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

bool SchemeHandler::isSchemeName(const QString &scheme)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return form.match(scheme).hasMatch();
}

std::optional<QString> SchemeHandler::entryForId(const QString &id)
{
    // No slash is allowed, so an id can only name a file directly, not a path: "mail.desktop"
    // passes, "../mail.desktop" does not.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*\\.desktop$"));
    if (!form.match(id).hasMatch())
        return std::nullopt;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void SchemeHandler::lookUpDefaultEntry(const QString &scheme, QObject *context, Found found, int timeoutMs)
{
    if (!isSchemeName(scheme)) {
        // Answered on a later turn, so the callback runs after this function has returned, just as
        // it does when a query is made.
        MainQueue::async(context, [found] { found(std::nullopt); });
        return;
    }
    const QString name = scheme.toLower();
    ProgramQuery::run(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + name},
        context, [name, found](const ProgramQuery::Answer &answer) {
            if (!answer.ok) {
                devLog(QStringLiteral("查不到 %1: 的处理程序：%2").arg(name, answer.why));
                found(std::nullopt);
                return;
            }
            // Only the first line counts. Empty output gives an empty id, which entryForId()
            // refuses, and nothing is logged because having no handler is an ordinary answer.
            const QString id = QString::fromLocal8Bit(answer.output).section(QLatin1Char('\n'), 0, 0).trimmed();
            const std::optional<QString> entry = entryForId(id);
            if (!entry && !id.isEmpty())
                devLog(QStringLiteral("%1: 的处理程序 %2 没有安装").arg(name, id.left(80)));
            found(entry);
        },
        timeoutMs);
}

ProgramLaunch *SchemeHandler::launch(const QString &entryPath, const QString &url)
{
    return ProgramLaunch::startEntry(entryPath, url);
}

} // namespace platform
