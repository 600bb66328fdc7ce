/*
 * Keeps one item_info row per catalogue item in an SQLite file and answers which download status a
 * theme has. The constructor makes the folders, moves an unusable file out of the way and creates
 * the table, in that order, and sets the path that the later operations open. A catalogue comes in
 * through UpdateMZStroreInfo, which remembers its source and turns each item into a record that is
 * inserted or updated by id. Download progress takes a separate path that writes only the status
 * column, so a new catalogue does not erase it. Database failures are logged; the readers then
 * answer none or false.
 */
#include "store/MGZStoreManager.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/MoveAside.h"
#include "store/SqliteHandles.h"
#include "store/StoreFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::devLog;
using platform::devLogf;
using store::bindInteger;
using store::bindText;
using store::prepareSqlite;
using store::stepToDone;

namespace {

// Shared by both statements below so that their columns cannot drift apart. IF NOT EXISTS leaves a
// table that is already there untouched, so a column added here reaches new tables only.
#define ITEM_INFO_COLUMNS                                                                                    \
    "(id INTEGER PRIMARY KEY  AUTOINCREMENT  NOT NULL  UNIQUE ,item_name TEXT NOT NULL  DEFAULT '',product_id " \
    "TEXT,description TEXT,cost TEXT,download_url TEXT NOT NULL  DEFAULT '',status TEXT,version TEXT,bak TEXT);"

// The first run's statement, kept word for word so existing stores and new ones match.
constexpr const char *createTableSql = "CREATE  TABLE item_info " ITEM_INFO_COLUMNS;
// Same table for a file that exists without it (a first run cut short after the file appeared).
constexpr const char *repairTableSql = "CREATE TABLE IF NOT EXISTS item_info " ITEM_INFO_COLUMNS;

#undef ITEM_INFO_COLUMNS

// The record's "id" as a number, whether it came as text ("3") or as a number (3).
qint64 recordId(const QVariantMap &record) { return record.value(CatalogueKey::id).toLongLong(); }

} // namespace

MGZStoreManager::MGZStoreManager()
{
    // SQLite creates a missing file but not a missing folder, so the folders have to come first.
    CreatePaths();
    InitDataBase();
}

QString MGZStoreManager::MD5(const QString &text) { return platform::md5Text(text); }

QVariantMap MGZStoreManager::statusRecord(int themeId, const QString &status)
{
    return {{QStringLiteral("status"), status}, {CatalogueKey::id, themeId}};
}

// The raw pointer alone cannot tell that its object is gone. The QPointer set beside it turns null
// when the QObject is destroyed, and it is also null for a source that is not a QObject, which
// therefore counts as no source.
StoreDataSource *MGZStoreManager::dataSource() const { return m_appDelegateObject ? appDelegate : nullptr; }

void MGZStoreManager::CreatePaths()
{
    // A file where one of these folders belongs is moved aside; what cannot be made surfaces
    // later as a database that cannot be opened or a download that cannot be stored.
    platform::makeFolder(platform::HomeDirectory::libraryCaches());
    platform::makeFolder(HomePaths::downloads());
}

void MGZStoreManager::setAsideUnusableFile()
{
    // exists() follows links and is false for a link whose target is missing. The isSymLink() test
    // lets such a link through to the check below instead of treating the path as free.
    const QFileInfo info(dbFilePath);
    if (!info.exists() && !info.isSymLink())
        return;
    const std::optional<QString> reason = store::unusableStoreReason(dbFilePath);
    if (!reason)
        return;
    // Without this every lookup fails, and a theme without a stored status reads as finished.
    const std::optional<QString> movedTo = platform::moveAside(dbFilePath);
    if (!movedTo) {
        platform::devLogWarning(QStringLiteral("%1 cannot be used (%2) and cannot be moved aside").arg(dbFilePath, *reason));
        return;
    }
    // A journal left beside the old file would otherwise be played into the new one.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // The companions take the new base name, so data.sqlite-wal follows data.sqlite.broken-1
        // as data.sqlite.broken-1-wal and the set-aside database keeps its own journal.
        if (QFileInfo::exists(dbFilePath + suffix))
            QFile::rename(dbFilePath + suffix, *movedTo + suffix);
    }
    platform::devLogWarning(
        QStringLiteral("%1 cannot be used (%2); moved aside to %3, a new store is created").arg(dbFilePath, *reason, *movedTo));
}

void MGZStoreManager::InitDataBase()
{
    dbFilePath = HomePaths::storeDatabase();
    devLog(dbFilePath);
    setAsideUnusableFile();

    // Read after the unusable file has been moved and before the open, because opening creates the
    // file. A file just set aside therefore counts as absent and gets the first run's statement.
    const bool exists = QFileInfo::exists(dbFilePath);
    store::SqliteConnection db = store::openSqlite(dbFilePath);
    if (!db)
        return;
    // An existing file normally has the table already; then this changes nothing.
    char *message = nullptr;
    if (sqlite3_exec(db.get(), exists ? repairTableSql : createTableSql, nullptr, nullptr, &message) != SQLITE_OK)
        store::logSqliteError(db.get());
    // The error text is allocated by SQLite and must go back through its own free function; on
    // success it is still null, which sqlite3_free accepts.
    sqlite3_free(message);
}

void MGZStoreManager::UpdateMZStroreInfo(StoreDataSource &source)
{
    // Both members must be set before getGroupInfo, which reaches the source through dataSource()
    // and not through the argument.
    appDelegate = &source;
    m_appDelegateObject = dynamic_cast<QObject *>(&source);
    getGroupInfo();
}

// Without a source or a catalogue the list is empty and no row changes. Rows beyond the end of a
// shorter catalogue stay in the table, as nothing here deletes.
void MGZStoreManager::getGroupInfo()
{
    const StoreDataSource *source = dataSource();
    const QList<CatalogueItem> items = source ? source->catalogueItems().value_or(QList<CatalogueItem>()) : QList<CatalogueItem>();
    devLogf("items count = %d", int(items.size()));

    store::SqliteConnection db = store::openSqlite(dbFilePath);
    if (!db)
        return;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The position decides which row an item belongs to: the item at index 0 gets id "1", the
        // one at index 4 gets "5". If the catalogue is reordered, a row takes over the texts of
        // the item now at its place while its status stays.
        const QVariantMap record = items.at(i).itemRecord(i);
        for (const QString &key : {CatalogueKey::itemName, CatalogueKey::productId, CatalogueKey::cost,
                                   CatalogueKey::description, CatalogueKey::downloadUrl, CatalogueKey::version}) {
            if (record.contains(key))
                devLog(key + QStringLiteral(" = ") + record.value(key).toString());
        }
        InsertGroupInfoIntoDB(record, db.get());
    }
}

// Updates the row with the record's id if there is one, otherwise inserts a new row. With an empty
// table and three items, each count is 0 and the inserts produce ids 1, 2 and 3; the next
// catalogue finds those ids and updates them.
void MGZStoreManager::InsertGroupInfoIntoDB(const QVariantMap &record, sqlite3 *db)
{
    devLog(describeRecord(record));
    const qint64 id = recordId(record);

    // The inner scope finalises the count query before the write below. It is stepped only once,
    // so it would otherwise still be an open read on the same connection.
    bool exists = false;
    {
        store::SqliteStatement count = prepareSqlite(db, "select count(*) from item_info where id = ?;");
        if (count && bindInteger(db, count.get(), 1, id)) {
            const int rc = sqlite3_step(count.get());
            if (rc == SQLITE_ROW)
                exists = sqlite3_column_int64(count.get(), 0) > 0;
            else if (rc != SQLITE_DONE)
                store::logSqliteError(db);
        }
    }

    const QString itemName = record.value(CatalogueKey::itemName).toString();
    const QString description = record.value(CatalogueKey::description).toString();
    const QString cost = record.value(CatalogueKey::cost).toString();
    // Only the digest goes into download_url, so the address itself cannot be read back from a
    // row.
    const QString urlDigest = MD5(record.value(CatalogueKey::downloadUrl).toString());
    const QString version = record.value(CatalogueKey::version).toString();

    if (exists) {
        // The status belongs to the theme browser and is left as it is.
        store::SqliteStatement update = prepareSqlite(
            db, "update item_info set item_name = ?, product_id = ?, description = ?, cost = ?, download_url = ?, version = ? where id = ?;");
        // Parameters are numbered by the order of the question marks, so a column added to the
        // statement shifts the numbers after it, including the id in the where clause. The &&
        // chain stops at the first bind that fails and leaves the statement unrun.
        if (update && bindText(db, update.get(), 1, itemName) && bindText(db, update.get(), 2, QString())
            && bindText(db, update.get(), 3, description) && bindText(db, update.get(), 4, cost)
            && bindText(db, update.get(), 5, urlDigest) && bindText(db, update.get(), 6, version)
            && bindInteger(db, update.get(), 7, id))
            stepToDone(db, update.get());
        return;
    }

    // The id is left to the database: rows arrive in catalogue order, so it comes out as position + 1.
    const StoreDataSource *source = dataSource();
    // A new row starts with the source's token for a theme not yet requested. If the source has
    // been destroyed meanwhile, the text is empty, which recognisedStatus later reads as not
    // downloaded.
    const QString token = source ? source->notDownloadedToken() : QString();
    store::SqliteStatement insert = prepareSqlite(
        db, "insert into item_info (item_name, product_id, description, cost, download_url, status, version, bak) values(?, ?, ?, ?, ?, ?, ?, ?);");
    if (insert && bindText(db, insert.get(), 1, itemName) && bindText(db, insert.get(), 2, QString())
        && bindText(db, insert.get(), 3, description) && bindText(db, insert.get(), 4, cost)
        && bindText(db, insert.get(), 5, urlDigest) && bindText(db, insert.get(), 6, token)
        && bindText(db, insert.get(), 7, version) && bindText(db, insert.get(), 8, QString()))
        stepToDone(db, insert.get());
}

void MGZStoreManager::updateDownLoadStatusInfo(const QVariantMap &record) const
{
    store::SqliteConnection db = store::openSqlite(dbFilePath);
    if (db)
        UpdateGroupInfoDownloadStatus(record, db.get());
}

// Changes the status of an existing row only. An id without a row matches nothing, which SQLite
// counts as success, so no row is created and nothing is logged. An id that is not a number
// becomes 0, below the ids AUTOINCREMENT gives out.
void MGZStoreManager::UpdateGroupInfoDownloadStatus(const QVariantMap &record, sqlite3 *db) const
{
    devLog(describeRecord(record));
    store::SqliteStatement update = prepareSqlite(db, "update item_info set status = ? where id = ?;");
    if (update && bindText(db, update.get(), 1, record.value(QStringLiteral("status")).toString())
        && bindInteger(db, update.get(), 2, recordId(record)))
        stepToDone(db, update.get());
}

std::optional<QString> MGZStoreManager::getStatusById(int themeId) const
{
    store::SqliteConnection db = store::openSqlite(dbFilePath);
    if (!db)
        return std::nullopt;
    store::SqliteStatement query = prepareSqlite(db.get(), "select status from item_info where id = ?;");
    if (!query || !bindInteger(db.get(), query.get(), 1, themeId))
        return std::nullopt;
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_ROW) {
        // Tested before the text is read, since columnText answers the empty text for NULL and the
        // two cases could no longer be told apart.
        if (sqlite3_column_type(query.get(), 0) == SQLITE_NULL) {
            devLog(QStringLiteral("(null)"));
            return std::nullopt;
        }
        const QString status = store::columnText(query.get(), 0);
        devLog(status);
        return status;
    }
    if (rc != SQLITE_DONE)
        store::logSqliteError(db.get());
    return std::nullopt;
}

std::optional<QString> MGZStoreManager::recognisedStatus(const std::optional<QString> &stored,
                                                        const QString &undownloadFlag, const QString &continueFlag,
                                                        const QString &finishedFlag)
{
    // None passes through unchanged, so the caller can still tell a missing status from an unknown
    // text, which becomes undownloadFlag.
    if (!stored || *stored == undownloadFlag || *stored == continueFlag || *stored == finishedFlag)
        return stored;
    return undownloadFlag;
}

bool MGZStoreManager::DataBaseInitStatus() const
{
    store::SqliteConnection db = store::openSqlite(dbFilePath);
    if (!db)
        return false;
    store::SqliteStatement query = prepareSqlite(db.get(), "select count(*) from item_info");
    if (!query)
        return false;
    const int rc = sqlite3_step(query.get());
    // A count without grouping yields one row even for an empty table, so a count of 0 also
    // arrives as SQLITE_ROW and falls through to the "not yet" log line below. False therefore
    // covers both an empty table and a failed query.
    if (rc == SQLITE_ROW && sqlite3_column_int64(query.get(), 0) > 0) {
        devLog(QStringLiteral("已经初始化过了！"));
        return true;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        store::logSqliteError(db.get());
    else
        devLog(QStringLiteral("还没有初始化！"));
    return false;
}
