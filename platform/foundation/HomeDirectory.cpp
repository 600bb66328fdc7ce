/*
 * Works out the home folder anew on each call and builds the folders below it. An override set by
 * setPath() wins, then MIRAVELT_HOME, then the data folder. Paths are only computed here; no
 * folder is created.
 */
#include "platform/foundation/HomeDirectory.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace platform {

namespace {
QMutex homeMutex;
QString &homeOverride()
{
    static QString value;
    return value;
}
} // namespace

QString HomeDirectory::path()
{
    // The mutex is not recursive, so appending() calls path() without holding it.
    QMutexLocker lock(&homeMutex);
    if (!homeOverride().isEmpty())
        return homeOverride();
    const QString fromEnv = qEnvironmentVariable("MIRAVELT_HOME");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/miravelt/home"));
}

void HomeDirectory::setPath(const QString &path)
{
    QMutexLocker lock(&homeMutex);
    // An empty path drops the override. A relative one is made absolute now, so a later change of
    // the working directory does not move the home.
    homeOverride() = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString HomeDirectory::appending(std::initializer_list<QString> components)
{
    QString result = path();
    for (const QString &component : components)
        result += QLatin1Char('/') + component;
    return QDir::cleanPath(result);
}

QString HomeDirectory::libraryCaches() { return appending({QStringLiteral("Library"), QStringLiteral("Caches")}); }
QString HomeDirectory::preferences() { return appending({QStringLiteral("Library"), QStringLiteral("Preferences")}); }
QString HomeDirectory::tmp() { return appending({QStringLiteral("tmp")}); }

} // namespace platform
