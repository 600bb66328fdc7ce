/*
 * Sorts file listings by name alone, without touching the disk: the sequence takes only what the
 * thumbnail test rejects, so no file counts as both.
 */
#include "composer/AccessoryFiles.h"

#include <QFileInfo>

namespace AccessoryFiles {

bool isThumbnail(const QString &path) { return QFileInfo(path).fileName().startsWith(QLatin1String("accessory_")); }

bool isSequencePicture(const QString &path)
{
    // Both tests are case-sensitive, so "a.PNG" is skipped, and "accessory_1.png" is refused as a
    // thumbnail.
    return QFileInfo(path).fileName().endsWith(QLatin1String(".png")) && !isThumbnail(path);
}

std::optional<QString> thumbnail(const QStringList &files)
{
    for (const QString &file : files)
        if (isThumbnail(file))
            return file;
    return std::nullopt;
}

QStringList sequence(const QStringList &files)
{
    QStringList pictures;
    for (const QString &file : files)
        if (isSequencePicture(file))
            pictures.append(file);
    return pictures;
}

} // namespace AccessoryFiles

namespace MusicFiles {

QString title(const QString &fileName)
{
    QString name = fileName;
    // Only a final lower-case suffix goes: "a.mp3" becomes "a".
    if (name.endsWith(QLatin1String(".mp3")))
        name.chop(4);
    return name;
}

QString key(const QString &title) { return title + QStringLiteral(".mp3"); }

} // namespace MusicFiles
