/*
 * Produces input files for tests: zip archives written to disk with minizip, and PNG images
 * returned as bytes. Members go into the archive in list order, each opened, filled and closed
 * before the next, and whether one is a file, a folder or a symbolic link is carried by its Unix
 * mode.
 */
#include "support/TestZip.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>

#include <memory>
#include <type_traits>

#include <minizip/zip.h>
#include <zlib.h>

namespace {
// Closes the archive when writeTestZip returns early after a failed step.
struct ZipCloser
{
    void operator()(zipFile file) const { zipClose(file, nullptr); }
};
using ZipFilePtr = std::unique_ptr<std::remove_pointer_t<zipFile>, ZipCloser>;

constexpr unsigned long kUtf8Names = 1u << 11;
constexpr unsigned long kMadeByUnix = (3u << 8) | 20u;
} // namespace

bool writeTestZip(const QString &path, const QList<ZipMember> &members)
{
    ZipFilePtr zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE));
    if (!zip)
        return false;
    for (const ZipMember &member : members) {
        const bool folder = member.name.endsWith('/');
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        unsigned long mode = folder ? 040755ul : 0100644ul;
        if (member.symbolicLink)
            mode = 0120777ul;
        // Zip archives made on Unix keep the file mode in the upper 16 bits of the external
        // attributes, hence the shift.
        info.external_fa = mode << 16;
        if (zipOpenNewFileInZip4_64(zip.get(), member.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8Names, 0) != ZIP_OK)
            return false;
        if (!member.data.isEmpty() &&
            zipWriteInFileInZip(zip.get(), member.data.constData(), unsigned(member.data.size())) != ZIP_OK)
            return false;
        if (zipCloseFileInZip(zip.get()) != ZIP_OK)
            return false;
    }
    // Closing writes the archive's central directory and can fail, so its result decides the
    // answer. release() gives up ownership first; otherwise the deleter would close the archive a
    // second time.
    return zipClose(zip.release(), nullptr) == ZIP_OK;
}

QByteArray pngBytes(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
