/*
 * Sorts a frame's files into thumbnail and animation pictures by name, and picks one of each kind
 * from a list.
 */
#include "themes/FrameFiles.h"

#include <QFileInfo>

namespace FrameFiles {

namespace {
const QString kThumbnailPrefix = QStringLiteral("aframe_");
const QString kPictureSuffix = QStringLiteral(".png");

// Dropping the folder part keeps a directory name from affecting the prefix test.
QString nameOf(const QString &path) { return QFileInfo(path).fileName(); }
} // namespace

bool isFrameThumbnail(const QString &path)
{
    const QString name = nameOf(path);
    return name.startsWith(kThumbnailPrefix) && name.endsWith(kPictureSuffix);
}

bool isSequencePicture(const QString &path)
{
    const QString name = nameOf(path);
    return !name.startsWith(kThumbnailPrefix) && name.endsWith(kPictureSuffix);
}

std::optional<QString> thumbnail(const QStringList &files)
{
    for (const QString &file : files)
        if (isFrameThumbnail(file))
            return file;
    return std::nullopt;
}

// The last-file fallback may be of any kind: a list holding just "aframe_1.png" returns that
// thumbnail.
std::optional<QString> stillPicture(const QStringList &files)
{
    for (const QString &file : files)
        if (isSequencePicture(file))
            return file;
    if (files.isEmpty())
        return std::nullopt;
    return files.last();
}

} // namespace FrameFiles
