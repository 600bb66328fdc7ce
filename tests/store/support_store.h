#pragma once

#include "store/CatalogueItem.h"
#include "store/StoreDataSource.h"

#include "platform/foundation/support_LogLines.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <optional>

// Stands in for the application delegate: the catalogue and the not-downloaded token.
class FakeCatalogue : public QObject, public StoreDataSource
{
    Q_OBJECT
public:
    std::optional<QList<CatalogueItem>> catalogueItems() const override { return items; }
    QString notDownloadedToken() const override { return token; }

    std::optional<QList<CatalogueItem>> items;
    QString token;
};

// A catalogue of count themes; revision changes every descriptive value.
QList<CatalogueItem> makeCatalogue(int count, int revision = 1);

// One row of item_info as read straight from the file.
struct StoredRow
{
    qint64 id = 0;
    QString itemName, productId, description, cost, downloadUrl, status, version, bak;
    bool operator==(const StoredRow &) const = default;
};
char *toString(const StoredRow &row); // for QCOMPARE messages

// The row the store should hold for the item at this 0-based position.
StoredRow expectedRow(qsizetype position, const CatalogueItem &item, const QString &status);

// Every row of item_info by id; fails the check (and answers empty) when the file cannot be read.
QList<StoredRow> readRows(const QString &dbPath);
// The stored CREATE text of a table, empty when the table is missing.
QString tableSql(const QString &dbPath, const QString &table);
// Runs SQL text on the file outside the store (fixtures).
bool runSql(const QString &dbPath, const QString &sql);

// The lines the developer log writes while it lives, read from the log file the program writes.
class LogCapture
{
public:
    QStringList finish() { return m_log.lines(); }

private:
    LogLines m_log;
};
