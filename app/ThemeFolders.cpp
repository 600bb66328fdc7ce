/*
 * Supplies the fixed theme list, lists what a theme's folders hold on disk, and empties the
 * download folder. A thumbnail name is cut down to a theme name, and the two listing functions
 * take such a name and look below the theme root. No state is kept: each listing reads the disk
 * anew, and a missing folder gives an empty map.
 */
#include "app/ThemeFolders.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ThemeFolders {

namespace {
// One level, hidden entries included, in name order. The phone's file system lists by
// name; ext4 lists in hash order, which would shuffle a frame's 01..12 pictures.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
} // namespace

QStringList themeThumbnails()
{
    // The order matters: ThemeLibrary takes position i here as catalogue item i and store row i +
    // 1, so moving an entry would tie themes to other rows.
    return {QStringLiteral("新年主题_thumb.png"), QStringLiteral("浪漫主题_thumb.png"),
            QStringLiteral("电影主题_thumb.png"), QStringLiteral("小2B主题_thumb.png"),
            QStringLiteral("文艺主题_thumb.png"), QStringLiteral("快乐北传_thumb.png")};
}

QString themeName(const QString &thumbnailName)
{
    QString name = QFileInfo(thumbnailName).fileName();
    // "新年主题_thumb.png" becomes "新年主题"; a name without that text comes back unchanged.
    name.replace(QStringLiteral("_thumb.png"), QString());
    return name;
}

FolderMap listSubfolders(const QString &themeName, const QString &resourceFolder)
{
    const QString folder = HomePaths::themeRoot() + QLatin1Char('/') + QStringLiteral("%1/%2").arg(themeName, resourceFolder);
    FolderMap map;
    for (const QString &entry : listing(folder)) {
        const QString entryPath = folder + QLatin1Char('/') + entry;
        const QFileInfo info(entryPath);
        // QFileInfo follows links, so a link to a folder is listed like a folder, while a dangling
        // link is skipped along with plain files.
        if (!info.exists() || !info.isDir())
            continue;
        QStringList files;
        for (const QString &file : listing(entryPath))
            files.append(entryPath + QLatin1Char('/') + file);
        map.insert(entry, files);
    }
    return map;
}

FolderMap listMusic(const QString &themeName)
{
    const QString folder = HomePaths::themeRoot() + QLatin1Char('/') + QStringLiteral("%1/音乐").arg(themeName);
    FolderMap map;
    for (const QString &entry : listing(folder)) {
        platform::devLog(entry);
        map.insert(entry, QStringList{folder + QLatin1Char('/') + entry});
    }
    return map;
}

void clearDataFolder()
{
    const QString dataFolder = HomePaths::downloads();
    // The whole list first, then the removals: a removed folder takes its contents with it,
    // and the later entries inside it are logged as failures.
    QStringList relativePaths;
    QDir base(dataFolder);
    QDirIterator it(dataFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        relativePaths.append(base.relativeFilePath(it.next()));

    for (const QString &relative : relativePaths) {
        const QString path = QStringLiteral("%1/%2").arg(dataFolder, relative);
        const QFileInfo info(path);
        QString reason;
        bool removed = false;
        // A link to a folder takes the else branch, so only the link is deleted and the folder it
        // points to keeps its contents.
        if (info.isDir() && !info.isSymLink()) {
            removed = QDir(path).removeRecursively();
            if (!removed)
                reason = QStringLiteral("the folder could not be removed");
        } else {
            QFile file(path);
            removed = file.remove();
            // exists() is false for a dangling link, so isSymLink() lets its real error through;
            // the fixed text is for paths already gone, such as a/b after a was removed.
            if (!removed)
                reason = info.exists() || info.isSymLink() ? file.errorString() : QStringLiteral("No such file or directory");
        }
        if (removed)
            platform::devLog(QStringLiteral("已经删除data缓存目录中的文件：%1").arg(relative));
        else
            platform::devLog(QStringLiteral("无法删除data缓存目录中的文件：%1, %2").arg(relative, reason));
    }
}

} // namespace ThemeFolders
