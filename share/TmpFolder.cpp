/*
 * Empties the tmp folder by listing every entry below it first and deleting afterwards, so the
 * walk never runs over a tree that is changing. Each outcome is logged.
 */
#include "share/TmpFolder.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {
// Removes a file, a link or a whole folder; the reason on failure.
bool removeEntry(const QString &path, QString &reason)
{
    // isDir follows links, hence the second test: a link to a folder is removed as a link and its
    // target keeps its content. The caller passes an empty reason.
    const QFileInfo info(path);
    bool removed = false;
    if (info.isDir() && !info.isSymLink()) {
        removed = QDir(path).removeRecursively();
    } else {
        QFile file(path);
        removed = file.remove();
        if (!removed)
            reason = file.errorString();
    }
    // removeRecursively gives no error text, so errno supplies one, with EIO when it is zero.
    if (!removed && reason.isEmpty())
        reason = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    return removed;
}
} // namespace

void TmpFolder::clearTmpPath()
{
    const QString tmp = platform::HomeDirectory::tmp();
    QStringList paths;
    QDirIterator it(tmp, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());

    // exists is false for a link whose target is missing, so isSymLink keeps such links in the
    // work.
    for (const QString &path : std::as_const(paths)) {
        // Gone with the folder it was in.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            continue;
        QString reason;
        if (removeEntry(path, reason))
            platform::devLog(QStringLiteral("已经删除tmp缓存目录中的文件：%1").arg(path));
        else
            platform::devLog(QStringLiteral("无法删除tmp缓存目录中的文件：%1, %2").arg(path, reason));
    }
}
