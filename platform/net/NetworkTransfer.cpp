#include "platform/net/NetworkTransfer.h"

#include "platform/net/GzipInflater.h"
#include "platform/net/HTTPClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Progress reports to the main thread are thinned out to this interval (the last one always goes).
constexpr qint64 kReportIntervalMs = 25;
// The run cache serves the small documents only (file downloads never go through it).
constexpr qint64 kRunCacheMaximumBytes = 64 * 1024 * 1024;
// Bytes a download may hold in memory before Qt stops reading the socket.
constexpr qint64 kReadBufferBytes = 8 * 1024 * 1024;
// A download is asked for without content coding; a server that codes it anyway may make it
// grow by at most this factor of what it sent (plus the floor), or to the size announced
// beforehand, so that a small answer cannot fill the disk.
constexpr qint64 kMaximumInflationRatio = 32;
constexpr qint64 kInflationFloorBytes = 16 * 1024 * 1024;

bool isGzip(const QNetworkReply *reply)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return encoding == "gzip" || encoding == "x-gzip";
}

bool isGzip(const RawHeaders &headers)
{
    for (const auto &[name, value] : headers) {
        if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0) {
            const QByteArray encoding = value.trimmed().toLower();
            return encoding == "gzip" || encoding == "x-gzip";
        }
    }
    return false;
}

// First byte position of "Content-Range: bytes FIRST-LAST/TOTAL", -1 when absent or unreadable.
qint64 contentRangeStart(const QNetworkReply *reply)
{
    QByteArray range = reply->rawHeader("Content-Range").trimmed();
    if (!range.startsWith("bytes "))
        return -1;
    range = range.mid(6);
    const qsizetype dash = range.indexOf('-');
    bool ok = false;
    const qint64 first = range.left(dash).trimmed().toLongLong(&ok);
    return (dash > 0 && ok) ? first : -1;
}

qint64 contentLength(const QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray headerValue(const QNetworkReply *reply, const char *name) { return reply->rawHeader(name).trimmed(); }

// The validator a range request may name in If-Range: a strong ETag, else Last-Modified.
QByteArray rangeValidator(const QNetworkReply *reply)
{
    const QByteArray etag = headerValue(reply, "ETag");
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return headerValue(reply, "Last-Modified");
}

} // namespace

bool isWebURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isHttpStatusError(QNetworkReply::NetworkError error, int statusCode)
{
    // Only an error status is mirrored: Qt also files a body it could not decode (a failed or
    // refused inflation) under the content errors, with the 200 it came with.
    if (statusCode < 400)
        return false;
    // Qt files a 400 answer under the protocol errors.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

// ---------------------------------------------------------------------------------------------

Transfer::Transfer(quint64 id, TransferSpec spec, NetworkWorker *worker)
    : m_id(id), m_spec(std::move(spec)), m_worker(worker)
{
}

Transfer::~Transfer()
{
    dropReply();
}

void Transfer::start()
{
    if (!isWebURL(m_spec.url)) {
        fail(HTTPError::UnsupportedURL, QStringLiteral("Only http and https addresses are fetched: %1")
                                            .arg(m_spec.url.toDisplayString(QUrl::RemoveUserInfo)));
        return;
    }
    startWatches();
    issue();
}

void Transfer::startWatches()
{
    if (m_spec.deadlineMs > 0) {
        m_deadline = new QTimer(this);
        m_deadline->setSingleShot(true);
        connect(m_deadline, &QTimer::timeout, this, [this] {
            fail(HTTPError::TimedOut, QStringLiteral("No answer within %1 s").arg(m_spec.deadlineMs / 1000.0));
        });
        m_deadline->start(m_spec.deadlineMs);
    }
    if (m_spec.stallMs > 0) {
        m_sinceMark.start();
        m_stallWatch = new QTimer(this);
        connect(m_stallWatch, &QTimer::timeout, this, &Transfer::checkStall);
        // A tenth of the time-out is its precision.
        m_stallWatch->start(std::clamp(m_spec.stallMs / 10, 20, 1000));
    }
}

void Transfer::noteMoved(qint64 bytes, bool phaseEnded)
{
    m_moved += std::max<qint64>(bytes, 0);
    if (!m_stallWatch || (m_moved - m_movedAtMark < kStallProgressBytes && !phaseEnded))
        return;
    m_movedAtMark = m_moved;
    m_sinceMark.restart();
}

void Transfer::checkStall()
{
    if (!m_done && m_sinceMark.elapsed() >= m_spec.stallMs)
        fail(HTTPError::TimedOut, QStringLiteral("No progress for %1 s").arg(m_spec.stallMs / 1000.0));
}

void Transfer::abort()
{
    m_done = true;
    if (m_stallWatch)
        m_stallWatch->stop();
    if (m_deadline)
        m_deadline->stop();
    dropReply();
    m_file.reset(); // the partial file stays for a later resume
}

void Transfer::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void Transfer::issue()
{
    QNetworkRequest request(m_spec.url);
    for (const auto &[name, value] : m_spec.headers)
        request.setRawHeader(name, value);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_worker->userAgent());
    // Naming the codings ourselves keeps Qt from inflating: compressed answers are inflated
    // here, within bounds. Files are asked for without coding ("identity").
    request.setRawHeader("Accept-Encoding", m_spec.acceptEncoding);

    m_offset = 0;
    m_wireDone = 0;
    m_wireTotal = -1;
    m_responseSeen = false;
    m_tooLarge = false;
    m_inflater.reset();
    m_file.reset();

    // Qt restarts this time-out whenever bytes move, so it measures silence.
    request.setTransferTimeout(m_spec.timeoutMs);
    QNetworkDiskCache *cache = m_spec.useRunCache ? m_worker->runCache() : nullptr;
    if (isDownload() && m_spec.allowResume && !m_restarted) {
        const QFileInfo partial(m_spec.temporaryPath);
        // A copy in the run cache answers as a whole (fresh or revalidated); no range then.
        const bool cached = cache && cache->metaData(m_spec.url).isValid();
        if (partial.isFile() && partial.size() > 0 && !cached)
            m_offset = partial.size();
    }
    if (m_offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(quint64(m_offset)) + '-');
        // Kept bytes of another version of the file must not be continued: with If-Range a
        // changed file comes whole at once.
        const QByteArray validator = keptValidator();
        if (!validator.isEmpty())
            request.setRawHeader("If-Range", validator);
    }

    if (cache && m_offset == 0) {
        // Fresh copies come from the cache, stale ones are revalidated (If-None-Match,
        // If-Modified-Since) and reused on 304.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    } else {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }

    QNetworkAccessManager *manager = m_worker->manager();
    QNetworkReply *reply = nullptr;
    if (m_spec.method == "HEAD") {
        reply = manager->head(request);
    } else if (m_spec.method == "POST") {
        const bool withFile = !m_spec.fileKey.isEmpty() && !m_spec.filePath.isEmpty() &&
                              QFileInfo(m_spec.filePath).isFile();
        if (withFile) {
            auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            multiPart->setBoundary(kMultipartBoundary);
            for (const auto &[name, value] : m_spec.fields) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", "form-data; name=\"" + name.toUtf8() + '"');
                part.setBody(value.toUtf8());
                multiPart->append(part);
            }
            auto *file = new QFile(m_spec.filePath, multiPart);
            if (!file->open(QIODevice::ReadOnly)) {
                delete multiPart;
                fail(HTTPError::FileSystem, file->errorString());
                return;
            }
            QHttpPart filePart;
            filePart.setRawHeader("Content-Disposition", "form-data; name=\"" + m_spec.fileKey.toUtf8() +
                                                             "\"; filename=\"" +
                                                             QFileInfo(m_spec.filePath).fileName().toUtf8() + '"');
            filePart.setRawHeader("Content-Type", mediaTypeForPath(m_spec.filePath).toUtf8());
            filePart.setBodyDevice(file); // streamed from disk
            multiPart->append(filePart);
            request.setHeader(QNetworkRequest::ContentTypeHeader, multipartContentType());
            reply = manager->post(request, multiPart);
            multiPart->setParent(reply);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, urlEncodedContentType());
            reply = manager->post(request, urlEncodedForm(m_spec.fields));
        }
        connect(reply, &QNetworkReply::uploadProgress, this, &Transfer::onUploadProgress);
    } else {
        reply = manager->get(request);
    }
    if (isDownload())
        reply->setReadBufferSize(kReadBufferBytes); // the disk sets the pace, not memory
    m_reply = reply;
    m_sinceReport.start();
    connect(reply, &QNetworkReply::metaDataChanged, this, &Transfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &Transfer::onFinished);
    // Qt 6.4 answers a 5xx for a URL it holds in its cache by playing the cached copy, and
    // then never finishes that reply; the error is the only sign. Fail here, and the run
    // cache's copy is delivered by the usual fallback.
    connect(reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError error) {
        const bool serverError =
            error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
        if (m_reply && serverError && m_reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool())
            fail(HTTPError::HTTPStatus, m_reply->errorString());
    });
}

void Transfer::restartFromZero()
{
    dropReply();
    m_file.reset();
    if (m_restarted) {
        fail(HTTPError::ConnectionFailure, QStringLiteral("The server did not deliver the file from its start"));
        return;
    }
    m_restarted = true;
    QFile::remove(m_spec.temporaryPath);
    QFile::remove(validatorPath());
    issue();
}

void Transfer::onMetaData()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (isRedirect(status) || m_responseSeen)
        return; // Qt follows redirects by itself; only the final answer counts
    m_responseSeen = true;
    noteMoved(0, true);
    if (!isDownload())
        return;

    if (status >= 400) {
        if (status == 416 && m_offset > 0) {
            restartFromZero(); // the kept bytes do not fit the resource any more
            return;
        }
        // An error page is never appended to the partial file.
        fail(HTTPError::HTTPStatus, QStringLiteral("HTTP status %1").arg(status));
        return;
    }

    const bool gzip = isGzip(m_reply);
    m_wireTotal = contentLength(m_reply);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (m_offset > 0) {
        const QByteArray kept = keptValidator();
        const QByteArray now = rangeValidator(m_reply);
        // A server that ignores If-Range still names the version it continues.
        const bool sameVersion = kept.isEmpty() || now.isEmpty() || kept == now;
        if (status == 206 && !gzip && contentRangeStart(m_reply) == m_offset && sameVersion) {
            mode = QIODevice::WriteOnly | QIODevice::Append;
        } else if (status == 206) {
            restartFromZero(); // a range that does not continue the kept bytes
            return;
        } else {
            m_offset = 0; // the whole body came: start the file over
        }
    }
    if (gzip)
        m_inflater = std::make_unique<GzipInflater>();

    QDir().mkpath(QFileInfo(m_spec.temporaryPath).absolutePath());
    m_file = std::make_unique<QFile>(m_spec.temporaryPath);
    if (!m_file->open(mode)) {
        fail(HTTPError::FileSystem, m_file->errorString());
        return;
    }
    if (!(mode & QIODevice::Append))
        keepValidator();
    reportDownloadProgress(true);
}

QByteArray Transfer::keptValidator() const
{
    QFile file(validatorPath());
    return file.open(QIODevice::ReadOnly) ? file.read(4096).trimmed() : QByteArray();
}

void Transfer::keepValidator()
{
    const QByteArray validator = m_reply ? rangeValidator(m_reply) : QByteArray();
    QFile file(validatorPath());
    if (validator.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(validator) != validator.size())
        QFile::remove(validatorPath()); // without one, kept bytes are continued as they are
}

bool Transfer::inflationWithinBound() const
{
    const qint64 inflated = m_offset + m_inflater->inflatedBytes();
    if (m_spec.expectedLength > 0)
        return inflated <= m_spec.expectedLength;
    return m_inflater->inflatedBytes() <= kInflationFloorBytes + kMaximumInflationRatio * m_wireDone;
}

bool Transfer::writeBody(const QByteArray &bytes)
{
    if (!m_inflater)
        return m_file->write(bytes) == bytes.size();
    // Piece by piece to the file: a bomb never fills memory, and stops at its bound.
    return m_inflater->inflate(bytes.constData(), bytes.size(), [this](const char *data, qsizetype size) {
        if (m_file->write(data, size) != size)
            return false;
        if (!inflationWithinBound()) {
            m_tooLarge = true;
            return false;
        }
        return true;
    });
}

void Transfer::onReadyRead()
{
    if (!isDownload()) {
        // Taken as it comes, so that Qt's own buffer stays small.
        if (m_reply) {
            const QByteArray bytes = m_reply->readAll();
            m_memoryBody += bytes;
            noteMoved(bytes.size());
        }
        if (m_memoryBody.size() > kMaximumDocumentBytes)
            fail(HTTPError::TooLarge, QStringLiteral("The answer is larger than %1 bytes").arg(kMaximumDocumentBytes));
        return;
    }
    if (!m_responseSeen) {
        QNetworkReply *reply = m_reply;
        onMetaData();
        if (m_done || m_reply != reply)
            return;
    }
    if (!m_file)
        return;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(1024 * 1024);
        m_wireDone += chunk.size();
        noteMoved(chunk.size());
        if (!writeBody(chunk)) {
            if (m_tooLarge)
                fail(HTTPError::TooLarge, QStringLiteral("The compressed answer inflates past its bound"));
            else if (m_file->error() != QFileDevice::NoError)
                fail(HTTPError::FileSystem, m_file->errorString());
            else
                fail(HTTPError::ConnectionFailure, QStringLiteral("Corrupt compressed answer"));
            return;
        }
    }
    reportDownloadProgress(false);
}

void Transfer::reportDownloadProgress(bool force)
{
    if (!force && m_sinceReport.elapsed() < kReportIntervalMs) {
        // A burst followed by silence (a stalled server) still shows where it stopped.
        if (!m_reportPending) {
            m_reportPending = true;
            QTimer::singleShot(kReportIntervalMs, this, [this] {
                m_reportPending = false;
                if (!m_done && m_file)
                    reportDownloadProgress(true);
            });
        }
        return;
    }
    m_sinceReport.restart();
    qint64 total = m_wireTotal >= 0 ? m_offset + m_wireTotal : m_spec.expectedLength;
    m_worker->reportProgress(m_id, m_offset + m_wireDone, total, false);
}

void Transfer::onUploadProgress(qint64 sent, qint64 total)
{
    if (total <= 0)
        return;
    // Qt starts a body over when it sends it again on a new connection.
    noteMoved(sent - m_sent, sent == total);
    m_sent = sent;
    if (sent < total && m_sinceReport.elapsed() < kReportIntervalMs)
        return;
    m_sinceReport.restart();
    m_worker->reportProgress(m_id, sent, total, true);
}

void Transfer::onFinished()
{
    if (m_done || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (error != QNetworkReply::NoError && !isHttpStatusError(error, status)) {
        // Qt ends a silent transfer as "cancelled"; this side never cancels a reply it
        // still listens to.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            fail(HTTPError::TimedOut, QStringLiteral("No data for %1 s").arg(m_spec.timeoutMs / 1000.0));
        else
            fail(HTTPError::ConnectionFailure, m_reply->errorString());
        return;
    }
    if (!isDownload()) {
        TransferOutcome outcome;
        fillResponse(outcome);
        QByteArray raw = m_memoryBody + m_reply->readAll();
        m_memoryBody.clear();
        if (raw.size() > kMaximumDocumentBytes) {
            fail(HTTPError::TooLarge, QStringLiteral("The answer is larger than %1 bytes").arg(kMaximumDocumentBytes));
            return;
        }
        if (isGzip(m_reply)) {
            const std::optional<QByteArray> plain = inflateDocument(raw);
            if (!plain && m_tooLarge) {
                fail(HTTPError::TooLarge, QStringLiteral("The answer inflates past %1 bytes").arg(kMaximumDocumentBytes));
                return;
            }
            outcome.body = plain ? *plain : raw;
        } else {
            outcome.body = std::move(raw);
        }
        if (m_spec.method == "HEAD")
            outcome.contentLength = contentLength(m_reply);
        finish(std::move(outcome));
        return;
    }
    if (status >= 400) {
        fail(HTTPError::HTTPStatus, QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    QNetworkReply *reply = m_reply;
    onReadyRead();
    if (m_done || m_reply != reply)
        return; // failed, or started over with a new request
    finishDownload();
}

void Transfer::finishDownload()
{
    if (!m_file) { // an answer without a body part we saw (should not happen): treat as empty
        QDir().mkpath(QFileInfo(m_spec.temporaryPath).absolutePath());
        m_file = std::make_unique<QFile>(m_spec.temporaryPath);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(HTTPError::FileSystem, m_file->errorString());
            return;
        }
    }
    if (m_wireTotal >= 0 && m_wireDone != m_wireTotal) {
        fail(HTTPError::ConnectionFailure, QStringLiteral("The answer ended before its announced length"));
        return;
    }
    if (m_inflater && !m_inflater->finished()) {
        fail(HTTPError::ConnectionFailure, QStringLiteral("The compressed answer is incomplete"));
        return;
    }
    const qint64 fileSize = m_file->size();
    if (!m_file->flush()) {
        fail(HTTPError::FileSystem, m_file->errorString());
        return;
    }
    m_file->close();
    m_file.reset();

    QDir().mkpath(QFileInfo(m_spec.destinationPath).absolutePath());
    if (QFileInfo::exists(m_spec.destinationPath))
        QFile::remove(m_spec.destinationPath);
    QFile temporary(m_spec.temporaryPath);
    if (!temporary.rename(m_spec.destinationPath)) {
        fail(HTTPError::FileSystem, temporary.errorString());
        return;
    }
    QFile::remove(validatorPath());
    m_worker->reportProgress(m_id, fileSize, fileSize, false);
    TransferOutcome outcome;
    fillResponse(outcome);
    outcome.contentLength = fileSize;
    finish(std::move(outcome));
}

void Transfer::fillResponse(TransferOutcome &outcome) const
{
    if (!m_reply)
        return;
    outcome.statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.statusMessage = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    outcome.headers = m_reply->rawHeaderPairs();
    outcome.fromCache = m_reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
}

std::optional<QByteArray> Transfer::inflateDocument(const QByteArray &compressed)
{
    GzipInflater inflater;
    QByteArray plain;
    const bool inflated = inflater.inflate(compressed.constData(), compressed.size(), [&](const char *data, qsizetype size) {
        if (plain.size() + size > kMaximumDocumentBytes) {
            m_tooLarge = true;
            return false;
        }
        plain.append(data, size);
        return true;
    });
    if (!inflated || !inflater.finished())
        return std::nullopt;
    return plain;
}

bool Transfer::deliverCachedCopy()
{
    QNetworkDiskCache *cache = m_worker->existingRunCache();
    if (!cache || isDownload())
        return false;
    const QNetworkCacheMetaData metaData = cache->metaData(m_spec.url);
    if (!metaData.isValid())
        return false;
    std::unique_ptr<QIODevice> data(cache->data(m_spec.url));
    if (!data)
        return false;
    QByteArray bytes = data->read(kMaximumDocumentBytes + 1);
    if (bytes.size() > kMaximumDocumentBytes)
        return false;
    if (isGzip(metaData.rawHeaders())) {
        std::optional<QByteArray> plain = inflateDocument(bytes);
        if (!plain)
            return false;
        bytes = std::move(*plain);
    }
    TransferOutcome outcome;
    outcome.statusCode = metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.statusMessage = metaData.attributes().value(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    outcome.headers = metaData.rawHeaders();
    outcome.fromCache = true;
    outcome.contentLength = bytes.size();
    outcome.body = std::move(bytes);
    finish(std::move(outcome));
    return true;
}

void Transfer::fail(HTTPError error, const QString &text)
{
    if (m_done)
        return;
    TransferOutcome outcome;
    fillResponse(outcome);
    dropReply();
    m_file.reset(); // whatever arrived stays in the temporary file for a later resume
    if (m_spec.useRunCache && m_spec.method == "GET" && deliverCachedCopy())
        return;
    outcome.error = error;
    outcome.errorString = text;
    finish(std::move(outcome));
}

void Transfer::finish(TransferOutcome outcome)
{
    m_done = true;
    if (m_stallWatch)
        m_stallWatch->stop();
    if (m_deadline)
        m_deadline->stop();
    m_worker->reportFinished(m_id, std::move(outcome));
    dropReply();
    m_worker->retire(m_id);
}

// ---------------------------------------------------------------------------------------------

NetworkWorker::NetworkWorker(HTTPClient *client, QByteArray userAgent, QString cacheRoot)
    : m_client(client), m_userAgent(std::move(userAgent)), m_cacheRoot(std::move(cacheRoot))
{
}

NetworkWorker::~NetworkWorker() = default;

QNetworkAccessManager *NetworkWorker::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return m_manager;
}

QNetworkDiskCache *NetworkWorker::runCache()
{
    if (m_cache)
        return m_cache;
    // The cache is for this run only: the first client to use it in this process empties
    // what an earlier run left behind.
    static std::once_flag emptied;
    std::call_once(emptied, [this] { QDir(m_cacheRoot).removeRecursively(); });
    static std::atomic<int> serial{0};
    m_cacheFolder = m_cacheRoot + QStringLiteral("/%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    QDir(m_cacheFolder).removeRecursively();
    m_cache = new QNetworkDiskCache(this);
    m_cache->setCacheDirectory(m_cacheFolder);
    m_cache->setMaximumCacheSize(kRunCacheMaximumBytes);
    manager()->setCache(m_cache); // the manager now owns it
    return m_cache;
}

void NetworkWorker::startTransfer(quint64 id, TransferSpec spec)
{
    auto transfer = std::make_unique<Transfer>(id, std::move(spec), this);
    Transfer *raw = transfer.get();
    m_transfers[id] = std::move(transfer);
    raw->start();
}

void NetworkWorker::cancelTransfer(quint64 id)
{
    auto found = m_transfers.find(id);
    if (found == m_transfers.end())
        return;
    found->second->abort();
    retire(id);
}

void NetworkWorker::retire(quint64 id)
{
    auto found = m_transfers.find(id);
    if (found == m_transfers.end())
        return;
    found->second.release()->deleteLater();
    m_transfers.erase(found);
}

void NetworkWorker::shutdown()
{
    for (auto &[id, transfer] : m_transfers)
        transfer->abort();
    m_transfers.clear();
    delete m_manager; // takes the cache with it
    m_manager = nullptr;
    m_cache = nullptr;
    if (!m_cacheFolder.isEmpty())
        QDir(m_cacheFolder).removeRecursively();
}

void NetworkWorker::reportProgress(quint64 id, qint64 done, qint64 total, bool upload)
{
    HTTPClient *client = m_client;
    QMetaObject::invokeMethod(client, [client, id, done, total, upload] { client->deliverProgress(id, done, total, upload); },
                              Qt::QueuedConnection);
}

void NetworkWorker::reportFinished(quint64 id, TransferOutcome outcome)
{
    HTTPClient *client = m_client;
    QMetaObject::invokeMethod(
        client, [client, id, outcome = std::move(outcome)]() mutable { client->deliverFinished(id, std::move(outcome)); },
        Qt::QueuedConnection);
}

} // namespace platform
