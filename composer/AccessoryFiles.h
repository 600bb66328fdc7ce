#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The files of one accessory folder, told apart by name (the last path component): the
// thumbnail starts with "accessory_"; every other ".png" is a picture of the accessory's
// sequence, in the order of the folder listing. Other files are ignored.
namespace AccessoryFiles {

bool isThumbnail(const QString &path);
bool isSequencePicture(const QString &path);
// The first thumbnail of the listing.
std::optional<QString> thumbnail(const QStringList &files);
QStringList sequence(const QStringList &files);

} // namespace AccessoryFiles

// The music folder's entries are shown without ".mp3" and looked up with it again.
namespace MusicFiles {

QString title(const QString &fileName);
QString key(const QString &title);

} // namespace MusicFiles
