/*
 * Turns the settings gathered on a request into one TransferSpec, hands it to the client and
 * carries progress and outcome back to the sinks and callbacks. Settings are copied when startOn
 * runs, so later changes to them do not reach the transfer. A request ends through
 * transferFinished or cancel, and both go through end, which reports to the queue if there is one
 * and otherwise to the request's own callback. Sinks and callbacks run foreign code that may
 * delete the request.
 */
#include "platform/net/HTTPRequest.h"

#include "platform/net/HTTPClient.h"
#include "platform/net/RequestQueue.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace platform {

HTTPRequest::HTTPRequest(const QUrl &url, QObject *parent) : QObject(parent), m_url(url) {}

HTTPRequest::~HTTPRequest()
{
    if (m_queue)
        m_queue->m_operations.removeOne(this);
    // The id is zero before a transfer starts and after it ends, so only a live one is cancelled.
    if (m_client && m_transferId)
        m_client->cancelTransfer(m_transferId);
}

QByteArray HTTPRequest::requestMethod() const
{
    if (!m_method.isEmpty())
        return m_method;
    // A file part counts only with both key and path; a path alone still gives GET.
    return (m_fields.isEmpty() && (m_fileKey.isEmpty() || m_filePath.isEmpty())) ? QByteArrayLiteral("GET")
                                                                                 : QByteArrayLiteral("POST");
}

void HTTPRequest::addRequestHeader(const QByteArray &name, const QByteArray &value)
{
    // Repeated names are all kept here, but Transfer::issue sets them in turn, so the last value
    // is the one sent.
    m_headers.append({name, value});
}

void HTTPRequest::setPostValue(const QString &name, const QVariant &value)
{
    const QString text = value.toString();
    // Replacing in place keeps the order: a=1, b=2 and then a=3 goes out as a=3&b=2.
    for (auto &field : m_fields) {
        if (field.first == name) {
            field.second = text;
            return;
        }
    }
    m_fields.append({name, text});
}

void HTTPRequest::setFile(const QString &path, const QString &key)
{
    m_filePath = path;
    m_fileKey = key;
}

QByteArray HTTPRequest::responseHeader(const QByteArray &name) const
{
    for (const auto &[headerName, value] : m_outcome.headers)
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HTTPRequest::startAsynchronous(HTTPClient *client)
{
    client->sharedQueue()->addOperation(this);
}

void HTTPRequest::startOn(HTTPClient *client)
{
    TransferSpec spec;
    spec.url = m_url;
    spec.method = requestMethod();
    spec.headers = m_headers;
    spec.fields = m_fields;
    spec.fileKey = m_fileKey;
    spec.filePath = m_filePath;
    if (spec.method == "POST" && m_fields.isEmpty() && !QFileInfo(m_filePath).isFile())
        spec.method = "GET"; // neither values nor an existing file: nothing to post
    spec.destinationPath = m_destinationPath;
    // Without a path of its own, a download to "a.zip" collects its bytes in "a.zip.download".
    spec.temporaryPath = m_temporaryPath.isEmpty() && !m_destinationPath.isEmpty()
                             ? m_destinationPath + QStringLiteral(".download")
                             : m_temporaryPath;
    spec.allowResume = m_allowResume;
    // The cache is for the small documents: a file would be stored twice, and a copy counted
    // fresh by heuristic would answer a retry after a bad archive without asking the server.
    spec.useRunCache = m_useRunCache && m_destinationPath.isEmpty();
    // Files (and the size request that measures one) come without content coding.
    if (!m_destinationPath.isEmpty() || m_isSizeRequest)
        spec.acceptEncoding = QByteArrayLiteral("identity");
    const double seconds = m_timeOutSeconds > 0 ? m_timeOutSeconds : client->defaultTimeOutSeconds();
    spec.timeoutMs = int(std::lround(seconds * 1000));
    // Zero means no limit: Transfer::startWatches then creates no timer.
    spec.deadlineMs = m_deadlineSeconds > 0 ? int(std::lround(m_deadlineSeconds * 1000)) : 0;
    spec.stallMs = m_stallSeconds > 0 ? int(std::lround(m_stallSeconds * 1000)) : 0;
    spec.expectedLength = m_contentLength;

    m_client = client;
    m_state = State::Running;
    // Kept because requestMethod() can still say POST after the fallback to GET above, and
    // transferFinished completes the upload bar only for a real POST.
    m_sentMethod = spec.method;
    QPointer<HTTPRequest> self(this);
    if (m_downloadSink && !m_destinationPath.isEmpty())
        setSinkProgress(m_downloadSink, m_downloadShown, 0.0);
    if (m_uploadSink && spec.method == "POST")
        setSinkProgress(m_uploadSink, m_uploadShown, 0.0);
    if (!self)
        return; // a sink's handler gave the request up
    m_transferId = client->startTransfer(this, std::move(spec));
}

void HTTPRequest::setSinkProgress(GuardedPointer<ProgressSink> &sink, double &last, double fraction)
{
    // The last value starts at -1, so the first 0 gets through; after 0.4, a report of 0.25 is
    // dropped.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction <= last)
        return; // a restart from the first byte does not move the bar back
    // Stored before the sink is called, since its handler may delete the request that holds this
    // value.
    last = fraction;
    if (ProgressSink *target = sink.get())
        target->setProgress(fraction);
}

void HTTPRequest::transferProgress(qint64 done, qint64 total, bool upload)
{
    // An unknown total arrives as -1 and gives no fraction.
    if (m_state != State::Running || !m_accurateProgress || total <= 0)
        return;
    const double fraction = double(done) / double(total);
    if (upload)
        setSinkProgress(m_uploadSink, m_uploadShown, fraction);
    else
        setSinkProgress(m_downloadSink, m_downloadShown, fraction);
}

void HTTPRequest::transferFinished(TransferOutcome outcome)
{
    if (m_state != State::Running)
        return;
    m_transferId = 0;
    m_outcome = std::move(outcome);
    // An answer without a length (-1) leaves a size learned earlier in place.
    if (m_outcome.contentLength >= 0)
        m_contentLength = m_outcome.contentLength;
    const bool succeeded = m_outcome.error == HTTPError::None;
    if (succeeded) {
        // Checked after each sink call, before any member is touched again.
        QPointer<HTTPRequest> self(this);
        if (!m_destinationPath.isEmpty())
            setSinkProgress(m_downloadSink, m_downloadShown, 1.0);
        if (self && m_sentMethod == "POST")
            setSinkProgress(m_uploadSink, m_uploadShown, 1.0);
        if (!self)
            return;
    }
    end(succeeded);
}

void HTTPRequest::detachFromClient()
{
    m_client = nullptr;
    m_transferId = 0;
}

void HTTPRequest::cancel()
{
    // A request that has not started passes this check too and ends as failed.
    if (isFinished())
        return;
    if (m_client && m_transferId)
        m_client->cancelTransfer(m_transferId);
    m_transferId = 0;
    m_outcome = {};
    m_outcome.error = HTTPError::Cancelled;
    m_outcome.errorString = QStringLiteral("The request was cancelled");
    end(false);
}

void HTTPRequest::clearDelegatesAndCancel()
{
    // Cleared before cancel(), which would otherwise report the failure through them.
    m_completion = {};
    m_failure = {};
    m_downloadSink.reset();
    m_uploadSink.reset();
    m_reportToQueue = false;
    // A size request stands for its download: giving it up gives up the download too.
    if (m_isSizeRequest && m_sizeRequestFor)
        m_sizeRequestFor->clearDelegatesAndCancel();
    cancel();
}

void HTTPRequest::end(bool succeeded)
{
    // Set before reporting, so that isFinished() already holds inside the callback.
    m_state = succeeded ? State::Finished : State::Failed;
    if (m_queue)
        m_queue->requestEnded(this, succeeded);
    else
        runOwnCallback(succeeded);
}

void HTTPRequest::runOwnCallback(bool succeeded)
{
    // Runs from a copy, so the function outlives a callback that replaces it or deletes the
    // request.
    const Callback callback = succeeded ? m_completion : m_failure;
    if (callback)
        callback(this);
}

} // namespace platform
