#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the files of one frame folder are told apart: by their names only (case-sensitive).
namespace FrameFiles {

// "aframe_*.png": the frame's thumbnail.
bool isFrameThumbnail(const QString &path);
// Any other "*.png": a picture of the frame's animation.
bool isSequencePicture(const QString &path);

// The first frame thumbnail of the list, if any.
std::optional<QString> thumbnail(const QStringList &files);
// The capture screen's first frame picture: the first picture of the sequence; without one
// the list's last file; none for an empty list.
std::optional<QString> stillPicture(const QStringList &files);

} // namespace FrameFiles
