/*
 * Supplies the store tests with catalogue fixtures and with a view of the database file that goes
 * through the SQLite C API instead of the store. makeCatalogue builds the items to hand over,
 * expectedRow works out the row an item should end up as, and readRows fetches the actual rows for
 * comparison. Each helper that touches the file opens its own connection and closes it on return,
 * so no handle lingers while a test cuts or replaces the file.
 */
#include "support_store.h"

#include <QCryptographicHash>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {
// Statements are declared after their Db in the functions below, so they are finalized before the
// connection is closed.
struct DbCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Read-only, so that a check never creates or changes the file it looks at.
Db openExisting(const QString &path, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it gets its owner before rc
    // is looked at; returning first would leak it.
    Db db(raw);
    if (rc != SQLITE_OK)
        return {};
    return db;
}

QString text(sqlite3_stmt *statement, int column)
{
    // The text is fetched before its byte count, because fetching may convert the value and the
    // count must belong to the converted UTF-8. Passing the count also keeps zero characters
    // inside a text.
    const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    // NULL reads back as a null QString so that it differs from the empty text.
    return value ? QString::fromUtf8(value, sqlite3_column_bytes(statement, column)) : QString();
}
} // namespace

QList<CatalogueItem> makeCatalogue(int count, int revision)
{
    QList<CatalogueItem> items;
    for (int n = 1; n <= count; ++n) {
        // Item 2 of revision 1 costs "3.00", has version "1.0" and a URL ending in r1/2.zip; in
        // revision 2 those become "4.00", "2.0" and r2/2.zip.
        QVariantMap fields{
            {CatalogueKey::itemName, QStringLiteral("主题%1 r%2").arg(n).arg(revision)},
            {CatalogueKey::description, QStringLiteral("description %1 r%2").arg(n).arg(revision)},
            {CatalogueKey::cost, QStringLiteral("%1.00").arg(n + revision)},
            {CatalogueKey::downloadUrl, QStringLiteral("http://127.0.0.1:8080/themes/r%1/%2.zip").arg(revision).arg(n)},
            {CatalogueKey::version, QStringLiteral("%1.0").arg(revision)},
        };
        // A product id is logged by the hand-over but never stored.
        if (n % 2 == 0)
            fields.insert(CatalogueKey::productId, QStringLiteral("com.example.theme%1").arg(n));
        items.append(CatalogueItem(fields));
    }
    return items;
}

char *toString(const StoredRow &row)
{
    const QString text = QStringLiteral("{%1, %2, product=%3, %4, cost=%5, url=%6, status=%7, version=%8, bak=%9}")
                             .arg(row.id)
                             .arg(row.itemName, row.productId.isNull() ? QStringLiteral("NULL") : row.productId,
                                  row.description, row.cost, row.downloadUrl, row.status, row.version,
                                  row.bak.isNull() ? QStringLiteral("NULL") : row.bak);
    // Qt Test frees the returned text with delete[], which matches the allocation qstrdup makes.
    return qstrdup(text.toUtf8().constData());
}

StoredRow expectedRow(qsizetype position, const CatalogueItem &item, const QString &status)
{
    StoredRow row;
    // Ids count from 1, so the item at position 0 belongs to row 1.
    row.id = position + 1;
    row.itemName = item.itemName();
    row.productId = QStringLiteral("");
    row.description = item.description();
    row.cost = item.cost();
    // The expected column holds the MD5 digest of the UTF-8 URL as 32 uppercase hex digits, not
    // the URL itself.
    row.downloadUrl = QString::fromLatin1(
        QCryptographicHash::hash(item.downloadUrl().toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    row.status = status;
    row.version = item.version();
    row.bak = QStringLiteral("");
    return row;
}

QList<StoredRow> readRows(const QString &dbPath)
{
    QList<StoredRow> rows;
    Db db = openExisting(dbPath);
    if (!db) {
        // qFail marks the running test as failed but does not leave it, so the caller carries on
        // with the empty list.
        QTest::qFail("cannot open the store file", __FILE__, __LINE__);
        return rows;
    }
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db.get(),
                           "SELECT id, item_name, product_id, description, cost, download_url, status, version, bak "
                           "FROM item_info ORDER BY id",
                           -1, &raw, nullptr) != SQLITE_OK) {
        QTest::qFail(sqlite3_errmsg(db.get()), __FILE__, __LINE__);
        return rows;
    }
    Statement statement(raw);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        StoredRow row;
        // The column numbers follow the order of the SELECT list above; changing one means
        // changing the other.
        row.id = sqlite3_column_int64(statement.get(), 0);
        row.itemName = text(statement.get(), 1);
        row.productId = text(statement.get(), 2);
        row.description = text(statement.get(), 3);
        row.cost = text(statement.get(), 4);
        row.downloadUrl = text(statement.get(), 5);
        row.status = text(statement.get(), 6);
        row.version = text(statement.get(), 7);
        row.bak = text(statement.get(), 8);
        rows.append(row);
    }
    return rows;
}

QString tableSql(const QString &dbPath, const QString &table)
{
    Db db = openExisting(dbPath);
    sqlite3_stmt *raw = nullptr;
    if (!db || sqlite3_prepare_v2(db.get(), "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &raw,
                                  nullptr) != SQLITE_OK)
        return {};
    Statement statement(raw);
    const QByteArray name = table.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the name during the call.
    sqlite3_bind_text(statement.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    return sqlite3_step(statement.get()) == SQLITE_ROW ? text(statement.get(), 0) : QString();
}

bool runSql(const QString &dbPath, const QString &sql)
{
    // The create flag lets a fixture be built before a store has run, but SQLite creates only the
    // file, so its folder must already exist.
    Db db = openExisting(dbPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return db && sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
