/*
 * Wraps the SQLite calls for opening, preparing, binding, stepping and reading text, so that
 * failures are logged at the point where they occur. A caller opens a connection, prepares a
 * statement on it, binds its parameters, then steps it. The statement should be declared after its
 * connection, so that it is destroyed first.
 */
#include "store/SqliteHandles.h"

#include "platform/foundation/Log.h"

namespace store {

namespace {
void logError(int code, const char *message)
{
    platform::devLogWarning(QStringLiteral("Err %1: %2").arg(code).arg(QString::fromUtf8(message)));
}
} // namespace

// SQLite keeps only the latest error of a connection, so this has to run before another call on
// the same connection replaces it.
void logSqliteError(sqlite3 *db) { logError(sqlite3_errcode(db), sqlite3_errmsg(db)); }

SqliteConnection openSqlite(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too, so it gets its owner before rc is checked.
    SqliteConnection connection(raw);
    if (rc != SQLITE_OK) {
        if (connection)
            logSqliteError(connection.get());
        else
            logError(rc, sqlite3_errstr(rc));
        return {};
    }
    return connection;
}

SqliteStatement prepareSqlite(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SqliteStatement statement(raw);
    // SQL that holds only blanks or a comment compiles to SQLITE_OK with a null statement, so both
    // are tested.
    if (rc != SQLITE_OK || !statement) {
        logSqliteError(db);
        return {};
    }
    return statement;
}

bool bindText(sqlite3 *db, sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // A null pointer would bind SQL NULL; the columns want the empty text instead.
    const char *data = utf8.isNull() ? "" : utf8.constData();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is gone before the statement is
    // stepped.
    if (sqlite3_bind_text(statement, index, data, int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        logSqliteError(db);
        return false;
    }
    return true;
}

bool bindInteger(sqlite3 *db, sqlite3_stmt *statement, int index, qint64 value)
{
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) {
        logSqliteError(db);
        return false;
    }
    return true;
}

QString columnText(sqlite3_stmt *statement, int column)
{
    // The text is fetched before the byte count, since fetching may convert the value and change
    // its length.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

bool stepToDone(sqlite3 *db, sqlite3_stmt *statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE) {
        logSqliteError(db);
        return false;
    }
    return true;
}

} // namespace store
