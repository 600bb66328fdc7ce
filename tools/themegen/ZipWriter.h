#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <minizip/zip.h>

namespace themegen {

struct ZipFileCloser
{
    void operator()(zipFile file) const { zipClose(file, nullptr); }
};
using ZipFilePtr = std::unique_ptr<std::remove_pointer_t<zipFile>, ZipFileCloser>;

// One archive member: a folder when its name ends in "/", else a file with `data`.
struct ZipEntry
{
    QString name;
    QByteArray data;
};

// Writes `entries` in order into a new archive at `path` with UTF-8 names. The archive is
// written beside its final name and renamed into place, so a reader never sees half of it.
bool writeZip(const QString &path, const std::vector<ZipEntry> &entries);

} // namespace themegen
