#pragma once

#include "platform/net/NetworkTransfer.h"
#include "platform/foundation/GuardedPointer.h"
#include "platform/foundation/ProgressSink.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace platform {

class HTTPClient;
class RequestQueue;

// One HTTP request of the client (GET, HEAD or form POST), set up on the main thread and
// run by a RequestQueue. The network thread does the transfer; progress and the single
// completion or failure callback arrive on the main thread.
//
// A request in a queue belongs to that queue and is deleted soon after its callback; keep a
// QPointer to it, and copy what is needed from it inside the callback.
class HTTPRequest : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Running, Finished, Failed };
    using Callback = std::function<void(HTTPRequest *request)>;

    explicit HTTPRequest(const QUrl &url, QObject *parent = nullptr);
    ~HTTPRequest() override; // a running transfer is given up silently

    QUrl url() const { return m_url; }
    // GET unless set; a request with form fields or a file part goes out as POST.
    QByteArray requestMethod() const;
    void setRequestMethod(const QByteArray &method) { m_method = method; }
    void addRequestHeader(const QByteArray &name, const QByteArray &value);

    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap &userInfo) { m_userInfo = userInfo; }

    // File download: bytes go to the temporary file, which moves to the destination when
    // complete, with bounded memory. It is asked for without content coding; a coded answer
    // that inflates past its bound fails. With resume allowed, bytes kept there from an
    // earlier attempt are continued with a range request; the validator of the answer that
    // began them (ETag or Last-Modified, kept in TEMPORARY.validator) goes along as If-Range,
    // so that a file changed since comes whole.
    void setDownloadDestinationPath(const QString &path) { m_destinationPath = path; }
    QString downloadDestinationPath() const { return m_destinationPath; }
    void setTemporaryFileDownloadPath(const QString &path) { m_temporaryPath = path; }
    QString temporaryFileDownloadPath() const { return m_temporaryPath; }
    void setAllowResumeForFileDownloads(bool allow) { m_allowResume = allow; }

    // Progress sinks get the fraction of the whole file received (kept bytes included) or of
    // the body sent. It never goes down, and a finished download ends at 1.
    void setDownloadProgressSink(ProgressSink *sink) { m_downloadSink = sink; }
    void setUploadProgressSink(ProgressSink *sink) { m_uploadSink = sink; }
    // Off: the sinks only see 0 at the start and 1 at the end.
    void setShowAccurateProgress(bool accurate) { m_accurateProgress = accurate; }

    // The client's response cache of this run: a fresh copy answers without a transfer, a
    // stale one is revalidated, and a copy is delivered when the load fails. Requests with a
    // download destination never use it: they always reach the server.
    void setUseRunCache(bool use) { m_useRunCache = use; }
    // Inactivity time-out; the client's default when not set (<= 0).
    void setTimeOutSeconds(double seconds) { m_timeOutSeconds = seconds; }
    // The whole exchange must be over within this long of its start, or it fails (TimedOut),
    // however steadily bytes come. None when not set (<= 0).
    void setDeadlineSeconds(double seconds) { m_deadlineSeconds = seconds; }
    // Fails (TimedOut) when the bytes sent and received together grow by less than
    // kStallProgressBytes in this long: a server that takes or gives a few bytes a second
    // counts as one that has stopped. The end of the body sent and the answer's head count as
    // progress of their own. None when not set (<= 0).
    void setStallTimeOutSeconds(double seconds) { m_stallSeconds = seconds; }

    // Form fields (a later value for the same name replaces the earlier one, in place) and the
    // file part. With a file part the body is multipart/form-data streamed from disk;
    // otherwise it is URL-encoded. A missing file is left out silently.
    void setPostValue(const QString &name, const QVariant &value);
    void setFile(const QString &path, const QString &key);
    const FormFields &postValues() const { return m_fields; }

    void setCompletionCallback(Callback callback) { m_completion = std::move(callback); }
    void setFailureCallback(Callback callback) { m_failure = std::move(callback); }

    // Runs it on the client's shared queue.
    void startAsynchronous(HTTPClient *client);
    // Stops it; the failure is reported (error Cancelled).
    void cancel();
    // Drops the callbacks and sinks, then stops it: nothing is reported.
    void clearDelegatesAndCancel();

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Running; }
    bool isFinished() const { return m_state == State::Finished || m_state == State::Failed; }
    // The request a queue sent ahead of a download to learn its size.
    bool isSizeRequest() const { return m_isSizeRequest; }

    HTTPError error() const { return m_outcome.error; }
    QString errorString() const { return m_outcome.errorString; }
    int responseStatusCode() const { return m_outcome.statusCode; }
    QByteArray responseStatusMessage() const { return m_outcome.statusMessage; }
    const RawHeaders &responseHeaders() const { return m_outcome.headers; }
    QByteArray responseHeader(const QByteArray &name) const;
    // The body of a request without a download destination (inflated when it came gzipped); an
    // answer past kMaximumDocumentBytes fails with TooLarge.
    QByteArray responseData() const { return m_outcome.body; }
    QString responseString() const { return QString::fromUtf8(m_outcome.body); }
    bool didUseCachedResponse() const { return m_outcome.fromCache; }
    // Size of the whole resource once known (the size request, or the finished file).
    qint64 contentLength() const { return m_contentLength; }

private:
    friend class HTTPClient;
    friend class RequestQueue;

    void startOn(HTTPClient *client);
    void transferProgress(qint64 done, qint64 total, bool upload);
    void transferFinished(TransferOutcome outcome);
    void detachFromClient();
    void end(bool succeeded);
    void runOwnCallback(bool succeeded);
    void setSinkProgress(GuardedPointer<ProgressSink> &sink, double &last, double fraction);

    QUrl m_url;
    QByteArray m_method;
    QByteArray m_sentMethod;
    RawHeaders m_headers;
    QVariantMap m_userInfo;
    QString m_destinationPath;
    QString m_temporaryPath;
    bool m_allowResume = false;
    bool m_accurateProgress = true;
    bool m_useRunCache = false;
    double m_timeOutSeconds = 0;
    double m_deadlineSeconds = 0;
    double m_stallSeconds = 0;
    FormFields m_fields;
    QString m_filePath;
    QString m_fileKey;

    Callback m_completion;
    Callback m_failure;
    GuardedPointer<ProgressSink> m_downloadSink;
    GuardedPointer<ProgressSink> m_uploadSink;
    double m_downloadShown = -1;
    double m_uploadShown = -1;

    State m_state = State::Ready;
    TransferOutcome m_outcome;
    qint64 m_contentLength = -1;
    QPointer<HTTPClient> m_client;
    quint64 m_transferId = 0;
    QPointer<RequestQueue> m_queue;
    bool m_reportToQueue = true;
    bool m_isSizeRequest = false;
    QPointer<HTTPRequest> m_sizeRequestFor; // on a size request: the download it measures
};

} // namespace platform
