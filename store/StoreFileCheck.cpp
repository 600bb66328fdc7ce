/*
 * Decides whether an existing file can serve as the store and, if not, returns the reason as text.
 * The checks run from cheap to costly: file type, size, opening, page check, then the columns of
 * item_info. The first one that fails ends the function, and the owners close the statements and
 * the connection on the way out.
 */
#include "store/StoreFileCheck.h"

#include "store/SqliteHandles.h"

#include <QFileInfo>
#include <QStringList>

namespace store {

namespace {

// The order counts, because the lists are compared element by element; it follows the CREATE TABLE
// statement.
const QStringList kItemInfoColumns{
    QStringLiteral("id"),     QStringLiteral("item_name"),    QStringLiteral("product_id"),
    QStringLiteral("description"), QStringLiteral("cost"), QStringLiteral("download_url"),
    QStringLiteral("status"), QStringLiteral("version"),      QStringLiteral("bak"),
};

QString lastError(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

} // namespace

std::optional<QString> unusableStoreReason(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("not a plain file");
    if (info.size() == 0)
        return std::nullopt; // SQLite takes an empty file as an empty database

    sqlite3 *raw = nullptr;
    // Read-only, so the check cannot create a file. Opening does not yet read the content; a file
    // that is no database fails at the quick_check below.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const SqliteConnection db(raw);
    if (rc != SQLITE_OK)
        return db ? lastError(db.get()) : QString::fromUtf8(sqlite3_errstr(rc));

    // Reads every page: a file cut short or overwritten in part shows here, not later in a lookup.
    sqlite3_stmt *check = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK)
        return lastError(db.get());
    const SqliteStatement checkStatement(check);
    const int checked = sqlite3_step(check);
    if (checked != SQLITE_ROW)
        return lastError(db.get());
    const QString verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    if (verdict != QLatin1String("ok"))
        return verdict;

    sqlite3_stmt *columns = nullptr;
    // This yields one row per column with the name at index 1, and no rows when the table is
    // missing, which is why an empty list passes below.
    if (sqlite3_prepare_v2(db.get(), "PRAGMA table_info(item_info);", -1, &columns, nullptr) != SQLITE_OK)
        return lastError(db.get());
    const SqliteStatement columnsStatement(columns);
    QStringList found;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(columns)) == SQLITE_ROW)
        found.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns, 1))));
    // The loop also ends on an error, and a partly read list must not be taken for the table's
    // columns.
    if (step != SQLITE_DONE)
        return lastError(db.get());
    if (!found.isEmpty() && found != kItemInfoColumns)
        return QStringLiteral("item_info has the columns %1").arg(found.join(QLatin1String(", ")));
    return std::nullopt;
}

} // namespace store
