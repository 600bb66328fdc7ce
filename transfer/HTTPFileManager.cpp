/*
 * Downloads files through a queue that runs one request at a time, and sends posts directly on the
 * same client, outside that queue. Each request carries its url and tag in its user info; the
 * finish and failure handlers read them back to report to the delegate, and the search for a
 * running download compares the url. File names come from the MD5 of the url, so one url leads to
 * the same finished and partial file each time. The client is made at first use and the queue at
 * the first download, so the queue's users check for null first.
 */
#include "transfer/HTTPFileManager.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/MoveAside.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/RequestQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using platform::HTTPRequest;

namespace {
// Keys into a request's user info, written when it is made and read by the handlers and findTask.
const QString kUrlKey = QStringLiteral("url");
const QString kTagKey = QStringLiteral("tag");
} // namespace

HTTPFileManager::HTTPFileManager(QObject *parent)
    : QObject(parent), m_timeOutSeconds(platform::HTTPClient::kDefaultTimeOutSeconds)
{
    CreatePaths();
}

HTTPFileManager::~HTTPFileManager()
{
    // The queue was built on the client, so it goes first. Left to the QObject parent it would be
    // deleted only after the members, with m_client already gone.
    delete httpFileQueue; // its tasks stop silently
    httpFileQueue = nullptr;
    m_client.reset();
}

void HTTPFileManager::CreatePaths()
{
    // A file standing where a folder belongs would fail every download; it is moved aside.
    platform::makeFolder(GetFilePath());
    platform::makeFolder(GetFileTempPath());
}

QString HTTPFileManager::GetFilePath() { return HomePaths::downloads(); }

QString HTTPFileManager::GetFileTempPath() { return HomePaths::partialDownloads(); }

QString HTTPFileManager::GetFilePathByURL(const QString &url)
{
    // A url holds slashes and can be very long; its MD5 is a short hex name that fits in one
    // folder.
    return GetFilePath() + QLatin1Char('/') + QStringLiteral("%1.zip").arg(MD5(url));
}

QString HTTPFileManager::GetFileTempPathByURL(const QString &url)
{
    // The name depends on the url alone, so a later request for the same url finds the partial
    // file and can resume it.
    return GetFileTempPath() + QLatin1Char('/') + MD5(url);
}

bool HTTPFileManager::IsFileExist(const QString &path)
{
    return QFileInfo::exists(path);
}

QString HTTPFileManager::MD5(const QString &text)
{
    return platform::md5Text(text);
}

::HTTPFileManagerDelegate *HTTPFileManager::HTTPFileManagerDelegate()
{
    // The lock covers only the read; the returned pointer is not protected once this returns.
    QMutexLocker lock(&httpLock);
    return HTTPFileManagerDelegate_.get();
}

void HTTPFileManager::setHTTPFileManagerDelegate(::HTTPFileManagerDelegate *delegate)
{
    QMutexLocker lock(&httpLock);
    HTTPFileManagerDelegate_ = delegate;
}

void HTTPFileManager::setTimeOutSeconds(double seconds)
{
    // Kept for a client that doesn't exist yet; client() applies it on creation. An existing
    // client is told at once.
    m_timeOutSeconds = seconds;
    if (m_client)
        m_client->setDefaultTimeOutSeconds(seconds);
}

platform::HTTPClient *HTTPFileManager::client()
{
    if (!m_client) {
        m_client = std::make_unique<platform::HTTPClient>();
        m_client->setDefaultTimeOutSeconds(m_timeOutSeconds);
    }
    return m_client.get();
}

void HTTPFileManager::createQueue()
{
    httpFileQueue = new platform::RequestQueue(client(), this);
    httpFileQueue->reset();
    // One at a time: further downloads wait in the queue.
    httpFileQueue->setMaxConcurrentOperationCount(1);
    httpFileQueue->setRequestDidFinishCallback([this](HTTPRequest *request) { OnFileSuccess(request); });
    httpFileQueue->setRequestDidFailCallback([this](HTTPRequest *request) { OnFileError(request); });
    // One failed download leaves those behind it in the queue.
    httpFileQueue->setShouldCancelAllRequestsOnFailure(false);
    httpFileQueue->setShowAccurateProgress(true);
}

void HTTPFileManager::GetFileByURL(const QString &url, platform::ProgressSink *progress, const QVariant &tag)
{
    // A second call for a queued url returns without a report, and its progress sink and tag are
    // dropped; the first call's stay in force.
    if (IsFileDownLoading(url))
        return;
    if (!httpFileQueue)
        createQueue();
    auto *request = new HTTPRequest(QUrl(url));
    request->setUserInfo({{kUrlKey, url}, {kTagKey, tag}});
    request->setAllowResumeForFileDownloads(true);
    request->setShowAccurateProgress(true);
    request->setDownloadProgressSink(progress);
    request->setDownloadDestinationPath(GetFilePathByURL(url));
    request->setTemporaryFileDownloadPath(GetFileTempPathByURL(url));
    httpFileQueue->addOperation(request);
    httpFileQueue->go();
}

HTTPRequest *HTTPFileManager::findTask(const QString &url)
{
    // Callers must have checked that httpFileQueue is not null. The mutex is recursive, so this
    // also works when called from a delegate method that runs under the lock.
    QMutexLocker lock(&httpLock);
    const QList<HTTPRequest *> tasks = httpFileQueue->operations();
    for (HTTPRequest *task : tasks)
        if (task->userInfo().value(kUrlKey).toString() == url)
            return task;
    return nullptr;
}

bool HTTPFileManager::IsFileDownLoading(const QString &url)
{
    if (!httpFileQueue)
        return false;
    return findTask(url) != nullptr;
}

std::optional<QList<HTTPRequest *>> HTTPFileManager::getDownloadTaskQueue()
{
    QMutexLocker lock(&httpLock);
    if (!httpFileQueue)
        return std::nullopt;
    return httpFileQueue->operations();
}

int HTTPFileManager::getDownloadTaskCount()
{
    QMutexLocker lock(&httpLock);
    return httpFileQueue ? httpFileQueue->operationCount() : 0;
}

HTTPRequest *HTTPFileManager::DownloadingRequestByURL(const QString &url)
{
    if (!httpFileQueue)
        return nullptr;
    return findTask(url);
}

std::optional<QList<HTTPRequest *>> HTTPFileManager::DownloadingRequestListByURL(const QString &url)
{
    // No value means that no download was ever queued; an empty list means that none matches now.
    // The list holds at most one task, since findTask stops at the first match.
    if (!httpFileQueue)
        return std::nullopt;
    QList<HTTPRequest *> list;
    if (HTTPRequest *task = findTask(url))
        list.append(task);
    return list;
}

void HTTPFileManager::StopDownload(const QString &url)
{
    if (!httpFileQueue)
        return;
    // Unlike StopAllDownd, this detaches the callbacks before cancelling, so the delegate hears
    // nothing.
    if (HTTPRequest *task = findTask(url))
        task->clearDelegatesAndCancel();
}

void HTTPFileManager::StopAllDownd()
{
    if (httpFileQueue)
        httpFileQueue->cancelAllOperations();
}

void HTTPFileManager::OnFileSuccess(HTTPRequest *request)
{
    // Held through the delegate call. As the mutex is recursive, the delegate may call back into
    // the manager on this thread, for instance to queue the next download.
    QMutexLocker lock(&httpLock);
    const QString url = request->userInfo().value(kUrlKey).toString();
    const QVariant tag = request->userInfo().value(kTagKey);
    // The MD5 passed on is also the file's name without ".zip".
    if (::HTTPFileManagerDelegate *delegate = HTTPFileManagerDelegate_.get())
        delegate->OnHTTPFileComplete(this, request, GetFilePathByURL(url), MD5(url), tag);
}

void HTTPFileManager::OnFileError(HTTPRequest *request)
{
    QMutexLocker lock(&httpLock);
    const QString url = request->userInfo().value(kUrlKey).toString();
    const QVariant tag = request->userInfo().value(kTagKey);
    if (::HTTPFileManagerDelegate *delegate = HTTPFileManagerDelegate_.get())
        delegate->OnHTTPFileError(this, request, url, tag);
}

void HTTPFileManager::PostFileByURL(const QString &url, const std::optional<QVariantMap> &postValues,
                                    const std::optional<QString> &fileKey, const std::optional<QString> &filePath,
                                    platform::ProgressSink *progress, const QVariant &tag)
{
    auto *request = new HTTPRequest(QUrl(url));
    if (postValues) {
        for (auto it = postValues->cbegin(); it != postValues->cend(); ++it)
            request->setPostValue(it.key(), it.value());
    }
    // If the key or path is missing, or the file doesn't exist, the post still goes out with only
    // its values.
    if (fileKey && filePath && IsFileExist(*filePath))
        request->setFile(*filePath, *fileKey);
    // The handlers need the url and tag, but findTask searches only the queue, so a post never
    // counts as a download of the same url.
    request->setUserInfo({{kUrlKey, url}, {kTagKey, tag}});
    request->setCompletionCallback([this](HTTPRequest *finished) { OnPostFileSuccess(finished); });
    request->setFailureCallback([this](HTTPRequest *failed) { OnPostFileError(failed); });
    request->setShowAccurateProgress(true);
    // Read now, so a later change affects only later posts.
    request->setStallTimeOutSeconds(m_postStallSeconds);
    request->setUploadProgressSink(progress);
    // Makes the client if no download has done so yet.
    request->startAsynchronous(client());
}

// The two post reports do not take the lock.
void HTTPFileManager::OnPostFileSuccess(HTTPRequest *request)
{
    const QString url = request->userInfo().value(kUrlKey).toString();
    const QVariant tag = request->userInfo().value(kTagKey);
    if (::HTTPFileManagerDelegate *delegate = HTTPFileManagerDelegate_.get())
        delegate->OnHTTPPostFileComplete(this, request, url, tag);
}

void HTTPFileManager::OnPostFileError(HTTPRequest *request)
{
    const QString url = request->userInfo().value(kUrlKey).toString();
    const QVariant tag = request->userInfo().value(kTagKey);
    if (::HTTPFileManagerDelegate *delegate = HTTPFileManagerDelegate_.get())
        delegate->OnHTTPPostFileError(this, request, url, tag);
}
