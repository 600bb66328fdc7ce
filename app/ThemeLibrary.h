#pragma once

#include "app/SlotState.h"
#include "app/ThemeArchive.h"
#include "app/StatusTokens.h"
#include "platform/net/URLConnection.h"
#include "store/CatalogueItem.h"
#include "store/StoreDataSource.h"
#include "transfer/HTTPFileManager.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

class MGZStoreManager;

// The six themes as the device knows them: the maker's catalogue (fetched at launch and at
// every return to the foreground), the local store with each theme's status token, and the
// downloads of theme archives with their unpacking. It answers a slot's state in one place
// and says when a slot changes or its download progresses, keyed by theme index, so whoever
// shows the themes only displays what it is told. A plain object (no widgets), main thread.
//
// A theme is known by its index i in the fixed theme list; it is catalogue item i, store row
// i + 1 and download tag i + 1.
class ThemeLibrary : public QObject,
                     public platform::URLConnectionDelegate,
                     public HTTPFileManagerDelegate,
                     public StoreDataSource
{
    Q_OBJECT
public:
    explicit ThemeLibrary(QObject *parent = nullptr);
    ~ThemeLibrary() override;

    // --- set-up, in the launch's order ---------------------------------------------------------
    void initFlags();           // the three status tokens, from the token salt
    void initDataBase();        // opens (or creates) the local store
    void getDataInfo();         // starts one catalogue fetch; completes later
    void initHTTPFileManager(); // the download manager; the theme browser asks for it when it loads

    // --- the themes ------------------------------------------------------------------------------
    static QStringList getThemePathName(); // the six thumbnail names, in theme order
    static QString themeName(int themeIndex); // empty for an index outside the list

    // The slot state of theme themeIndex (Downloading too while its archive is unpacked). Logs
    // "nId = %d" and, for a theme that is not finished, "downloadURL = %@".
    SlotState slotState(int themeIndex);
    // How much of the theme's archive has arrived (0 to 1) while it downloads; none otherwise.
    std::optional<double> downloadProgress(int themeIndex) const;

    enum class Request {
        Started,            // queued; the theme is recorded as to be continued
        NoNetwork,          // the network status is 0: nothing queued (the caller tells the user)
        NoCatalogue,        // no catalogue item for the theme in this run: nothing to fetch
        AlreadyDownloading, // a task for its URL is queued or running: nothing more
    };
    // Asks for theme themeIndex's archive.
    Request download(int themeIndex);

    // The archive URL of catalogue item themeIndex; none without a catalogue or such an item.
    std::optional<QString> catalogueURL(int themeIndex) const;
    // True when a queued or running task was made from url; logs "该故事正在下载中!!!" then.
    bool isDownloading(const QString &url);
    // Writes a status token for a theme id (index + 1) into the store.
    void updateDownloadStatus(qint32 themeId, const QString &status);

    // --- state, under the names the rest of the program knows them by -----------------------------
    QByteArray responseData;                     // body of the catalogue being received
    std::optional<QVariantMap> getItemsDict;     // the last catalogue document as parsed
    std::optional<QList<CatalogueItem>> DataArray; // its "MVT" items; none before the first catalogue
    std::unique_ptr<MGZStoreManager> storeManager;
    bool bServerEnabled = false;                 // false after the server's invalid-host page
    HTTPFileManager *httpFileManager = nullptr;  // owned; none until initHTTPFileManager
    QString undownloadFlag;
    QString continueFlag;
    QString finishedFlag;

    // URLConnectionDelegate: the catalogue fetch.
    void connectionDidReceiveResponse(platform::URLConnection *connection, const platform::URLResponse &response) override;
    void connectionDidReceiveData(platform::URLConnection *connection, const QByteArray &data) override;
    void connectionDidFailWithError(platform::URLConnection *connection, const QString &errorDescription) override;
    void connectionDidFinishLoading(platform::URLConnection *connection) override;

    // HTTPFileManagerDelegate: theme archives arrive or fail; they are never posted.
    void OnHTTPFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &path,
                            const QString &groupName, const QVariant &tagid) override;
    void OnHTTPFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                         const QVariant &tagid) override;
    void OnHTTPPostFileComplete(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override {}
    void OnHTTPPostFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override {}

    // StoreDataSource
    std::optional<QList<CatalogueItem>> catalogueItems() const override { return DataArray; }
    QString notDownloadedToken() const override { return undownloadFlag; }

signals:
    // The stored status or the task list of the theme changed; every slot may read anew.
    void slotChanged(int themeIndex);
    // The theme's archive has arrived up to fraction (0 to 1).
    void slotProgress(int themeIndex, double fraction);
    // A catalogue fetch failed while the store holds no item: the first use needs the server.
    void firstUseNeedsServer();

private:
    class ProgressSink;
    ProgressSink *progressSinkFor(int themeIndex);
    void progressChanged(int themeIndex, double fraction);
    void downloadEnded(const QVariant &tagid);
    // Main thread: the archive of download tag tagid has been unpacked (or not).
    void archiveUnpacked(ThemeArchive::Result result, const QVariant &tagid);

    // A fetch started while another runs collects its own body.
    QHash<platform::URLConnection *, QByteArray> m_catalogueBodies;
    std::map<int, std::unique_ptr<ProgressSink>> m_progressSinks;
    QHash<int, double> m_progress; // themes downloading now
    QSet<int> m_unpacking;         // themes whose archive has arrived and is being unpacked
};
