/*
 * Unpacks an archive in two passes over one open handle. The first reads and checks every entry
 * name before anything is written; the second walks the archive again in step with the collected
 * list and extracts each entry. A refused name therefore leaves the root untouched, while a
 * failure in the second pass leaves the entries already written in place. Both passes move the
 * handle's single current-entry position, which the helpers rely on.
 */
#include "app/ThemeArchive.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <vector>

namespace ThemeArchive {

namespace {

constexpr int kChunk = 64 * 1024;
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostMacOsX = 19;
constexpr unsigned long kFileTypeMask = 0170000;
constexpr unsigned long kSymbolicLink = 0120000;

struct Entry
{
    QString name;        // as stored, read as UTF-8
    QString path;        // below the root; empty for the root itself
    bool folder = false;
};

// The open member of an archive, closed when it goes; the close reports a bad checksum.
class CurrentEntry
{
public:
    // Opens whichever entry the handle stands on, so the position must not move while this object
    // lives.
    explicit CurrentEntry(unzFile file) : m_file(file), m_open(unzOpenCurrentFile(file) == UNZ_OK) {}
    ~CurrentEntry() { close(); }
    CurrentEntry(const CurrentEntry &) = delete;
    CurrentEntry &operator=(const CurrentEntry &) = delete;

    bool isOpen() const { return m_open; }
    int close()
    {
        if (!m_open)
            return UNZ_OK;
        // Cleared first so that the destructor does not close again. A second close() returns
        // UNZ_OK, so the checksum result is available from the first call only.
        m_open = false;
        return unzCloseCurrentFile(m_file);
    }

private:
    unzFile m_file;
    bool m_open;
};

bool readEntryInfo(unzFile file, Entry &entry, bool &symbolicLink, bool &nameHasZero)
{
    unz_file_info64 info{};
    // The first call asks only for the name's length; the second fills a buffer of exactly that
    // size.
    if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    QByteArray raw(qsizetype(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(file, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // A zero byte is noted because C file functions would end the name there, making the path used
    // differ from the path checked.
    nameHasZero = raw.contains('\0');
    // Names are UTF-8 whatever the archive's flag says: the theme folders carry Chinese names.
    entry.name = QString::fromUtf8(raw);
    // The high byte names the system that made the entry, and only for these two are the upper
    // attribute bits read as a Unix mode. For example, attributes 0xA1FF0000 shift to 0120777, and
    // the mask leaves 0120000, a symbolic link.
    const unsigned host = unsigned(info.version >> 8) & 0xffu;
    symbolicLink = (host == kHostUnix || host == kHostMacOsX) && ((info.external_fa >> 16) & kFileTypeMask) == kSymbolicLink;
    return true;
}

// Every entry of the archive, in archive order; false when the listing itself fails or an
// entry is unsafe.
bool listEntries(unzFile file, std::vector<Entry> &entries)
{
    int status = unzGoToFirstFile(file);
    while (status == UNZ_OK) {
        Entry entry;
        bool symbolicLink = false;
        bool nameHasZero = false;
        if (!readEntryInfo(file, entry, symbolicLink, nameHasZero))
            return false;
        const std::optional<QString> path = nameHasZero ? std::nullopt : relativeEntryPath(entry.name);
        if (!path || symbolicLink) {
            platform::devLog(QStringLiteral("refused archive entry outside the theme folder: %1").arg(entry.name));
            return false;
        }
        entry.path = *path;
        // Taken from the stored name, because relativeEntryPath drops the closing slash.
        entry.folder = entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'));
        entries.push_back(entry);
        status = unzGoToNextFile(file);
    }
    // Any status other than the end of the list means that the listing broke off, so the entries
    // gathered so far are not used.
    return status == UNZ_END_OF_LIST_OF_FILE;
}

bool inside(const QString &canonicalRoot, const QString &path)
{
    // The canonical path has its links resolved and is empty when nothing exists there, so callers
    // make the folder first. The added slash keeps "/data/theme2" from passing as inside
    // "/data/theme".
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

bool writeEntry(unzFile file, const Entry &entry, const QDir &root, const QString &canonicalRoot)
{
    CurrentEntry current(file);
    if (!current.isOpen()) {
        platform::devLog(QStringLiteral("cannot open archive entry %1").arg(entry.name));
        return false;
    }
    const QString target = entry.path.isEmpty() ? root.path() : root.filePath(entry.path);
    if (entry.folder) {
        if (!QDir().mkpath(target) || !inside(canonicalRoot, target))
            return false;
        return current.close() == UNZ_OK;
    }

    const QString folder = QFileInfo(target).path();
    // A folder on the way that is a link elsewhere must not carry the file out of the root.
    if (!QDir().mkpath(folder) || !inside(canonicalRoot, folder)) {
        platform::devLog(QStringLiteral("cannot make the folder of %1").arg(entry.name));
        return false;
    }
    const QFileInfo existing(target);
    // The link itself is removed, since QSaveFile would otherwise follow it and write to the file
    // it points to.
    if (existing.isSymLink())
        QFile::remove(target);
    else if (existing.isDir())
        return false;

    // Data goes to a temporary file until commit(), so each early return below leaves an existing
    // file of that name unchanged.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        platform::devLog(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        return false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const int read = unzReadCurrentFile(file, buffer.data(), unsigned(buffer.size()));
        if (read < 0) {
            platform::devLog(QStringLiteral("cannot read archive entry %1: %2").arg(entry.name).arg(read));
            return false;
        }
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read)
            return false;
    }
    // The checksum is tested when the entry is closed.
    if (current.close() != UNZ_OK) {
        platform::devLog(QStringLiteral("archive entry %1 is damaged").arg(entry.name));
        return false;
    }
    return out.commit();
}

} // namespace

// Turns "a\.\b//c.png" into "a/b/c.png". Any ".." part is refused, even in "a/../b", which would
// stay inside. A name such as "./" gives an empty path, meaning the root itself, which differs
// from none.
std::optional<QString> relativeEntryPath(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return std::nullopt;
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

Result unpack(const QString &archivePath, const QString &root)
{
    UnzFilePtr file(unzOpen64(QFile::encodeName(archivePath).constData()));
    if (!file)
        return Result::CannotOpen;

    std::vector<Entry> entries;
    if (!listEntries(file.get(), entries) || entries.empty())
        return Result::Failed;

    const QDir rootDir(root);
    if (!QDir().mkpath(root))
        return Result::Failed;
    // Taken after mkpath, because a folder that does not exist has no canonical path.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();

    int status = unzGoToFirstFile(file.get());
    for (const Entry &entry : entries) {
        // Tests the move made at the end of the previous turn; the end-of-list status after the
        // last entry is never looked at.
        if (status != UNZ_OK || !writeEntry(file.get(), entry, rootDir, canonicalRoot))
            return Result::Failed;
        status = unzGoToNextFile(file.get());
    }
    return Result::Unpacked;
}

} // namespace ThemeArchive
