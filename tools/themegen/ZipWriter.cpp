/*
 * Packs entries held in memory into a zip archive through minizip. writeZip opens a ".part" file
 * beside the target and passes the entries one by one to addEntry, which opens, fills and closes a
 * member. An older archive at the target stays untouched until the new one has been closed without
 * error. A failing step is logged and ends the work with false.
 */
#include "tools/themegen/ZipWriter.h"

#include "platform/foundation/Log.h"

#include <QFile>

#include <zlib.h>

namespace themegen {

namespace {

// Bit 11 of a member's flags declares its name to be UTF-8; without it, unpackers may read the
// Chinese names in a local code page.
constexpr unsigned long kUtf8NamesFlag = 1u << 11;
constexpr unsigned long kMadeByUnix = (3u << 8) | 20u;

bool addEntry(zipFile zip, const ZipEntry &entry)
{
    const bool folder = entry.name.endsWith(QLatin1Char('/'));
    const QByteArray name = entry.name.toUtf8();
    zip_fileinfo info{};
    // A fixed time stamp keeps the archives identical from build to build.
    info.tmz_date.tm_year = 2024;
    // Months count from 0, so this is January.
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_hour = 12;
    // Unix mode in the high half, MS-DOS directory bit in the low byte.
    info.external_fa = folder ? ((040755ul << 16) | 0x10ul) : (0100644ul << 16);
    // Folders are stored without compression. The negative window size asks for raw deflate data,
    // without the zlib header that zip members must not have.
    int result = zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         folder ? 0 : Z_DEFLATED, folder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                         DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NamesFlag, 0);
    if (result != ZIP_OK) {
        platform::devLog(QStringLiteral("zipOpenNewFileInZip4_64 %1 failed: %2").arg(entry.name).arg(result));
        return false;
    }
    if (!entry.data.isEmpty()) {
        result = zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size()));
        if (result != ZIP_OK) {
            platform::devLog(QStringLiteral("zipWriteInFileInZip %1 failed: %2").arg(entry.name).arg(result));
            zipCloseFileInZip(zip);
            return false;
        }
    }
    result = zipCloseFileInZip(zip);
    if (result != ZIP_OK) {
        platform::devLog(QStringLiteral("zipCloseFileInZip %1 failed: %2").arg(entry.name).arg(result));
        return false;
    }
    return true;
}

} // namespace

bool writeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    ZipFilePtr zip(zipOpen64(QFile::encodeName(partial).constData(), APPEND_STATUS_CREATE));
    if (!zip) {
        platform::devLog(QStringLiteral("zipOpen64 %1 failed").arg(partial));
        return false;
    }
    for (const ZipEntry &entry : entries) {
        if (!addEntry(zip.get(), entry)) {
            // Closes the file first, since Windows refuses to delete an open one.
            zip.reset();
            QFile::remove(partial);
            return false;
        }
    }
    // Closing writes the central directory, so it can still fail. The handle is released and
    // closed by hand because ZipFileCloser would drop the result.
    const int result = zipClose(zip.release(), nullptr);
    if (result != ZIP_OK) {
        platform::devLog(QStringLiteral("zipClose %1 failed: %2").arg(partial).arg(result));
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not overwrite, so an older archive has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        platform::devLog(QStringLiteral("cannot move %1 into place").arg(path));
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace themegen
