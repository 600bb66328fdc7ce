#pragma once

#include <QString>

#include <sqlite3.h>

#include <memory>

// Owners and helpers over the SQLite C API, so that every exit path closes what it opened.
namespace store {

struct SqliteConnectionCloser
{
    // close_v2 defers the close if a statement is somehow still alive instead of leaking it.
    void operator()(sqlite3 *db) const noexcept { sqlite3_close_v2(db); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;

struct SqliteStatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const noexcept { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Logs the connection's last error as "Err <code>: <message>".
void logSqliteError(sqlite3 *db);

// Opens the file read-write, creating it when absent; null (after logging) when it cannot be opened.
SqliteConnection openSqlite(const QString &path);

// Null (after logging) when the statement does not compile, e.g. when its table is missing.
SqliteStatement prepareSqlite(sqlite3 *db, const char *sql);

// Parameter indexes start at 1. Both log and answer false on failure.
bool bindText(sqlite3 *db, sqlite3_stmt *statement, int index, const QString &text);
bool bindInteger(sqlite3 *db, sqlite3_stmt *statement, int index, qint64 value);

// The column as text; the empty text for NULL.
QString columnText(sqlite3_stmt *statement, int column);

// Runs a statement that yields no rows to its end; false (after logging) on failure.
bool stepToDone(sqlite3 *db, sqlite3_stmt *statement);

} // namespace store
