#pragma once

#include <QString>

// Every fixed file and folder of the application below the home directory, each answered here
// and nowhere else (the platform's own, such as the log, the user defaults and the response
// cache, are answered by the platform). All are full paths; nothing is created.
//
//   Library/Caches                  the cache root (platform::HomeDirectory::libraryCaches())
//   Library/Caches/data.sqlite      the local store
//   Library/Caches/data             finished theme downloads, emptied at every launch
//   Library/Caches/themes           the theme root: one folder per unpacked theme
//   Library/Caches/version.plist    the stored push document (its BLESSING_MSG is the SMS text)
//   Library/Caches/tmp_audio.caf    the recorded voice
//   Library/Caches/output.mp4       the silent video of the final pictures
//   Library/Caches/<video name>     the exported greeting video
//   tmp                             emptied whenever the share screen opens (platform::HomeDirectory::tmp())
//   tmp/Temp_Files                  partial downloads, kept for resuming
namespace HomePaths {

QString storeDatabase();
QString downloads();
QString themeRoot();
QString versionFile();
QString voiceFile();
QString silentVideo();
QString exportedVideo(const QString &finalVideoName);
QString partialDownloads();

} // namespace HomePaths
