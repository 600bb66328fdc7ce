#pragma once

#include <QString>

#include <optional>

namespace platform {

// Renames what stands at path (file, folder or link) to "path.broken-N", N being the first
// number from 1 with no entry of that name yet. Nothing is ever deleted: a damaged file stays
// for whoever wants to look at it. Returns the new path; none when nothing was there or the
// rename failed.
std::optional<QString> moveAside(const QString &path);

// Makes the folder at path with its parents, like mkpath, except that a file (or a dangling
// link) standing where one of those folders belongs is moved aside first, with a log line. Only
// entries below the home directory are ever moved. False when the folder still is not there.
bool makeFolder(const QString &path);

} // namespace platform
