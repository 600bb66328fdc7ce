/*
 * Joins fixed or given names to the platform's cache root or temporary folder, as plain strings
 * and without looking at the disk.
 */
#include "app/shared/HomePaths.h"

#include "platform/foundation/HomeDirectory.h"

namespace HomePaths {

namespace {
QString inCaches(const QString &name) { return platform::HomeDirectory::libraryCaches() + QLatin1Char('/') + name; }
} // namespace

QString storeDatabase() { return inCaches(QStringLiteral("data.sqlite")); }
// ThemeFolders::clearDataFolder deletes everything below this path.
QString downloads() { return inCaches(QStringLiteral("data")); }
QString themeRoot() { return inCaches(QStringLiteral("themes")); }
QString versionFile() { return inCaches(QStringLiteral("version.plist")); }
QString voiceFile() { return inCaches(QStringLiteral("tmp_audio.caf")); }
QString silentVideo() { return inCaches(QStringLiteral("output.mp4")); }
QString exportedVideo(const QString &finalVideoName) { return inCaches(finalVideoName); }
// Lies outside downloads(), so emptying that folder leaves the partial files to resume from.
QString partialDownloads() { return platform::HomeDirectory::tmp() + QStringLiteral("/Temp_Files"); }

} // namespace HomePaths
