#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

#include <minizip/unzip.h>

struct UnzFileCloser
{
    void operator()(unzFile file) const { unzClose(file); }
};
// Owner of an open archive.
using UnzFilePtr = std::unique_ptr<std::remove_pointer_t<unzFile>, UnzFileCloser>;

// Unpacks a downloaded theme archive into the theme root.
namespace ThemeArchive {

enum class Result {
    CannotOpen, // not an archive (or not there): nothing was read
    Failed,     // an entry could not be opened or read, there was none, or one would leave the root
    Unpacked,   // every entry is in place
};

// The path below the root that an entry name stands for ("\" counts as "/"), or none when
// the name would land outside the root: absolute, with a drive letter, or through "..".
std::optional<QString> relativeEntryPath(const QString &entryName);

// Writes every entry below root, creating the folders the entry paths name and replacing
// files of the same name. The archive is checked first, so an archive holding an entry that
// would land outside the root (or a symbolic link) is refused before anything is written.
Result unpack(const QString &archivePath, const QString &root);

} // namespace ThemeArchive
