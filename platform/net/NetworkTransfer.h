#pragma once

#include "platform/net/FormEncoding.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkDiskCache;

namespace platform {

class GzipInflater;
class HTTPClient;

// Why a request did not complete.
enum class HTTPError {
    None,
    ConnectionFailure, // refused, unresolved host, connection lost, incomplete body
    TimedOut,          // no byte sent or received for the time-out
    Cancelled,
    HTTPStatus,        // a download answered with an error status
    FileSystem,        // the temporary or destination file could not be written
    UnsupportedURL,    // a scheme other than http and https
    TooLarge,          // an answer kept in memory, or an inflated download, ran past its bound
};

// Answers kept in memory (documents, form answers) may not grow past this, inflated or not.
inline constexpr qint64 kMaximumDocumentBytes = 4 * 1024 * 1024;
// What a transfer under a stall time-out must move (sent and received together) in that time.
inline constexpr qint64 kStallProgressBytes = 16 * 1024;

// Only these are fetched: a URL of another scheme (file:, ftp:, data:) fails at once.
bool isWebURL(const QUrl &url);

using RawHeaders = QList<QNetworkReply::RawHeaderPair>;

// What the network thread needs to run one request; copied from the request when it starts.
struct TransferSpec
{
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET"); // GET, HEAD or POST
    RawHeaders headers;
    FormFields fields;
    QString fileKey;
    QString filePath;
    QString destinationPath; // non-empty: a file download through temporaryPath
    QString temporaryPath;
    QByteArray acceptEncoding = QByteArrayLiteral("gzip");
    bool allowResume = false;
    bool useRunCache = false; // never for a file download
    int timeoutMs = 60000;
    int deadlineMs = 0; // the whole exchange; 0: none
    int stallMs = 0;    // kStallProgressBytes must move in this long; 0: no such watch
    qint64 expectedLength = -1; // size learnt beforehand (size request), for progress
};

struct TransferOutcome
{
    HTTPError error = HTTPError::None;
    QString errorString;
    int statusCode = 0;
    QByteArray statusMessage;
    RawHeaders headers;
    QByteArray body; // answer of a request without a download destination
    bool fromCache = false;
    qint64 contentLength = -1;
};

// True for the QNetworkReply errors that only mirror an HTTP error status (the answer itself
// arrived in full); everything else is a failure of the transfer.
bool isHttpStatusError(QNetworkReply::NetworkError error, int statusCode);

class NetworkWorker;

// One request on the network thread. Downloads go to the temporary file and are moved to the
// destination when complete; everything else is answered in memory.
class Transfer : public QObject
{
public:
    Transfer(quint64 id, TransferSpec spec, NetworkWorker *worker);
    ~Transfer() override;

    void start();
    void abort(); // silent: the main thread has already given the request up

private:
    bool isDownload() const { return !m_spec.destinationPath.isEmpty(); }
    void issue();
    void dropReply();
    void restartFromZero();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void onUploadProgress(qint64 sent, qint64 total);
    void startWatches();
    // Bytes sent or received; progress counts once enough have moved, or a phase has ended.
    void noteMoved(qint64 bytes, bool phaseEnded = false);
    void checkStall();
    bool writeBody(const QByteArray &bytes);
    bool inflationWithinBound() const;
    QString validatorPath() const { return m_spec.temporaryPath + QStringLiteral(".validator"); }
    QByteArray keptValidator() const;
    void keepValidator();
    void reportDownloadProgress(bool force);
    void finishDownload();
    void fail(HTTPError error, const QString &text);
    bool deliverCachedCopy();
    // The inflated form of a compressed answer kept in memory; none when it is corrupt, cut or
    // inflates past kMaximumDocumentBytes (m_tooLarge is then set).
    std::optional<QByteArray> inflateDocument(const QByteArray &compressed);
    void finish(TransferOutcome outcome);
    void fillResponse(TransferOutcome &outcome) const;

    quint64 m_id;
    TransferSpec m_spec;
    NetworkWorker *m_worker;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<GzipInflater> m_inflater;
    QByteArray m_memoryBody; // answer of a request without a download destination, so far
    bool m_responseSeen = false;
    bool m_restarted = false;
    bool m_done = false;
    bool m_reportPending = false;
    bool m_tooLarge = false;
    qint64 m_offset = 0;     // bytes kept from an earlier attempt
    qint64 m_wireDone = 0;   // bytes of this answer's body received (as sent, compressed or not)
    qint64 m_wireTotal = -1; // Content-Length of this answer's body
    QElapsedTimer m_sinceReport;
    qint64 m_sent = 0;          // body bytes handed to the connection
    qint64 m_moved = 0;         // sent and received, through every attempt
    qint64 m_movedAtMark = 0;   // m_moved at the last progress that counted
    QElapsedTimer m_sinceMark;
    QTimer *m_stallWatch = nullptr;
    QTimer *m_deadline = nullptr;
};

// Owns the network thread's QNetworkAccessManager, its response cache and the running transfers.
class NetworkWorker : public QObject
{
public:
    NetworkWorker(HTTPClient *client, QByteArray userAgent, QString cacheRoot);
    ~NetworkWorker() override;

    // These run on the network thread.
    void startTransfer(quint64 id, TransferSpec spec);
    void cancelTransfer(quint64 id);
    void shutdown();

    QNetworkAccessManager *manager();
    QNetworkDiskCache *runCache(); // set up at its first use in this client
    QNetworkDiskCache *existingRunCache() const { return m_cache; }
    const QByteArray &userAgent() const { return m_userAgent; }

    // Reports, posted to the client on the main thread.
    void reportProgress(quint64 id, qint64 done, qint64 total, bool upload);
    void reportFinished(quint64 id, TransferOutcome outcome);

    // A transfer that has reported its outcome leaves; deleted once its signals are done.
    void retire(quint64 id);

private:
    HTTPClient *m_client; // outlives this object: the client joins the thread before it goes

    QByteArray m_userAgent;
    QString m_cacheRoot;
    QString m_cacheFolder;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkDiskCache *m_cache = nullptr;
    std::map<quint64, std::unique_ptr<Transfer>> m_transfers;
};

} // namespace platform
