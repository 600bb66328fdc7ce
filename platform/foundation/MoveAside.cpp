#include "platform/foundation/MoveAside.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace platform {

namespace {

bool isThere(const QFileInfo &info) { return info.exists() || info.isSymLink(); }

// A file where a folder belongs, or a link that leads nowhere.
bool standsInTheWay(const QString &path)
{
    const QFileInfo info(path);
    return isThere(info) && !info.isDir();
}

} // namespace

std::optional<QString> moveAside(const QString &path)
{
    if (!isThere(QFileInfo(path)))
        return std::nullopt;
    for (int n = 1; n < 10000; ++n) {
        const QString target = QStringLiteral("%1.broken-%2").arg(path).arg(n);
        if (isThere(QFileInfo(target)))
            continue;
        // rename(2) moves files, folders and links alike, and never across file systems.
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
            return std::nullopt;
        return target;
    }
    return std::nullopt;
}

bool makeFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    const QString home = HomeDirectory::path();
    if (folder.startsWith(home + QLatin1Char('/'))) {
        // Down from the home, one level at a time: a file at "tmp" blocks "tmp/Temp_Files" too.
        QString current = home;
        const QStringList parts = folder.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            current += QLatin1Char('/') + part;
            if (!standsInTheWay(current))
                continue;
            if (const std::optional<QString> movedTo = moveAside(current))
                devLogWarning(QStringLiteral("%1 is not a folder; moved aside to %2").arg(current, *movedTo));
            else
                devLogWarning(QStringLiteral("%1 is not a folder and cannot be moved aside").arg(current));
            break; // nothing below it exists any more
        }
    }
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

} // namespace platform
