#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Fixed theme list and the listings of a theme's folders below the theme root (HomePaths::themeRoot()).
namespace ThemeFolders {

using FolderMap = QHash<QString, QStringList>; // the map has no order of its own

QStringList themeThumbnails();                  // the six thumbnail names, in theme order
QString themeName(const QString &thumbnailName); // last path component without "_thumb.png"

// Sub-folders of <theme>/<resourceFolder> mapped to the full paths of their entries.
FolderMap listSubfolders(const QString &themeName, const QString &resourceFolder);
// Entries of <theme>/音乐, each mapped to a one-element list with its full path.
FolderMap listMusic(const QString &themeName);

// Empties the download folder (HomePaths::downloads()), logging each removal; the folder itself stays.
void clearDataFolder();

} // namespace ThemeFolders
