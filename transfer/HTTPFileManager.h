#pragma once

#include "platform/net/HTTPRequest.h"
#include "platform/foundation/GuardedPointer.h"
#include "platform/foundation/ProgressSink.h"

#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {
class HTTPClient;
class RequestQueue;
} // namespace platform

class HTTPFileManager;

// What a manager reports, on the main thread. The request is valid during the call only.
// Tags are the caller's values, handed back unchanged (an invalid QVariant for none).
class HTTPFileManagerDelegate : public platform::Guarded
{
public:
    // A download finished; its file is at path (Library/Caches/data/<groupName>.zip).
    virtual void OnHTTPFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &path,
                                    const QString &groupName, const QVariant &tagid) = 0;
    // A download failed (connection, time-out, error status) or was cancelled by StopAllDownd.
    virtual void OnHTTPFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                                 const QVariant &tagid) = 0;
    // A post's answer arrived in full, whatever its status (theRequest gives status and body).
    virtual void OnHTTPPostFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest,
                                        const QString &url, const QVariant &tagid) = 0;
    virtual void OnHTTPPostFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                                     const QVariant &tagid) = 0;
};

// Downloads files into Library/Caches/data one at a time, resuming from partial files kept in
// tmp/Temp_Files, and posts files as forms. Main thread only; the transfers run on the
// manager's own network thread.
class HTTPFileManager : public QObject
{
    Q_OBJECT
public:
    explicit HTTPFileManager(QObject *parent = nullptr); // creates the two folders
    ~HTTPFileManager() override; // transfers still running stop without a report

    // Paths below the home directory.
    static void CreatePaths();
    static QString GetFilePath();
    static QString GetFileTempPath();
    static QString GetFilePathByURL(const QString &url);
    static QString GetFileTempPathByURL(const QString &url);
    static bool IsFileExist(const QString &path);
    static QString MD5(const QString &text);

    ::HTTPFileManagerDelegate *HTTPFileManagerDelegate();
    void setHTTPFileManagerDelegate(::HTTPFileManagerDelegate *delegate);

    // Queues a download of url; a url already queued or running is ignored.
    void GetFileByURL(const QString &url, platform::ProgressSink *progress, const QVariant &tag);
    bool IsFileDownLoading(const QString &url);
    // Queued and running tasks in queue order; none before the first download.
    std::optional<QList<platform::HTTPRequest *>> getDownloadTaskQueue();
    int getDownloadTaskCount();
    platform::HTTPRequest *DownloadingRequestByURL(const QString &url);
    std::optional<QList<platform::HTTPRequest *>> DownloadingRequestListByURL(const QString &url);
    // Cancels the first task of url without any callback.
    void StopDownload(const QString &url);
    // Cancels every download; each reports OnHTTPFileError. Posts go on.
    void StopAllDownd();

    // Posts postValues (and the file at filePath under fileKey, when both are given and the
    // file exists) to url at once, beside the download queue.
    void PostFileByURL(const QString &url, const std::optional<QVariantMap> &postValues,
                       const std::optional<QString> &fileKey, const std::optional<QString> &filePath,
                       platform::ProgressSink *progress, const QVariant &tag);

    // Inactivity time-out of the requests made from now on (60 s unless changed).
    void setTimeOutSeconds(double seconds);
    // A post started from now on fails (OnHTTPPostFileError, error TimedOut) when it makes no
    // progress for this long: fewer than platform::kStallProgressBytes sent and received in
    // that time, as when a server takes the body a few bytes at a time. 0 switches it off.
    static constexpr double kPostStallTimeOutSeconds = 30;
    void setPostStallTimeOutSeconds(double seconds) { m_postStallSeconds = seconds; }
    double postStallTimeOutSeconds() const { return m_postStallSeconds; }

private:
    platform::HTTPClient *client();
    void createQueue();
    platform::HTTPRequest *findTask(const QString &url);
    void OnFileSuccess(platform::HTTPRequest *request);
    void OnFileError(platform::HTTPRequest *request);
    void OnPostFileSuccess(platform::HTTPRequest *request);
    void OnPostFileError(platform::HTTPRequest *request);

    platform::GuardedPointer<::HTTPFileManagerDelegate> HTTPFileManagerDelegate_;
    QRecursiveMutex httpLock;
    std::unique_ptr<platform::HTTPClient> m_client;
    platform::RequestQueue *httpFileQueue = nullptr; // owned by the client's lifetime (below)
    double m_timeOutSeconds;
    double m_postStallSeconds = kPostStallTimeOutSeconds;
};
