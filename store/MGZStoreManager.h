#pragma once

#include "store/StoreDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

struct sqlite3;

// The local store: one row per catalogue item with its download status, in
// Library/Caches/data.sqlite below the home directory. Main thread only; every operation
// opens and closes its own connection, so nothing is held between calls.
class MGZStoreManager
{
public:
    // Creates the store's folders and, when absent, the database file and its table. A file
    // that cannot serve as the store is moved aside to data.sqlite.broken-N first.
    MGZStoreManager();
    MGZStoreManager(const MGZStoreManager &) = delete;
    MGZStoreManager &operator=(const MGZStoreManager &) = delete;

    // Stores the catalogue's items that the source holds (a QObject, alive during the call).
    void UpdateMZStroreInfo(StoreDataSource &source);
    // record: "status" (a token, text) and "id" (the theme id, a number).
    void updateDownLoadStatusInfo(const QVariantMap &record) const;
    // The stored status of a theme id; none when there is no such row, its status is NULL or
    // the database fails.
    std::optional<QString> getStatusById(int themeId) const;
    // A stored status as a theme slot reads it: none stays none and the three tokens stay
    // themselves; any other text (a damaged row, a store of another build) reads as not
    // downloaded, so that a tap fetches the theme instead of opening an empty one.
    static std::optional<QString> recognisedStatus(const std::optional<QString> &stored, const QString &undownloadFlag,
                                                   const QString &continueFlag, const QString &finishedFlag);
    // True when item_info holds at least one row.
    bool DataBaseInitStatus() const;
    static QString MD5(const QString &text);

    // The status record updateDownLoadStatusInfo expects.
    static QVariantMap statusRecord(int themeId, const QString &status);

    // Steps of the operations above.
    void CreatePaths();
    void InitDataBase();
    void getGroupInfo();
    void InsertGroupInfoIntoDB(const QVariantMap &record, sqlite3 *db);
    void UpdateGroupInfoDownloadStatus(const QVariantMap &record, sqlite3 *db) const;

    QString dbFilePath;
    // Not owned; set at each catalogue hand-over.
    StoreDataSource *appDelegate = nullptr;

private:
    void setAsideUnusableFile();
    // The data source, or null once the object behind it has been destroyed.
    StoreDataSource *dataSource() const;

    QPointer<QObject> m_appDelegateObject;
};
