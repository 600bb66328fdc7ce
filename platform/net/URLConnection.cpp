/*
 * Loads one URL with a GET on the event loop and passes head, body and end to a delegate.
 * connectionWithRequest() builds the object and starts it; from then on the reply's signals drive
 * it through onMetaData(), onReadyRead() and onFinished(). Success, failure and cancel() all go
 * through close(), which sets m_closed, stops the reply and schedules the deletion. Code that goes
 * on after a delegate call checks m_closed again, since the delegate may have cancelled.
 */
#include "platform/net/URLConnection.h"

#include "platform/net/HTTPClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>
#include <cmath>

namespace platform {

namespace {
// Read when a connection starts, so a change leaves running loads as they are.
std::atomic<double> connectionTimeOut{HTTPClient::kDefaultTimeOutSeconds};
}

void URLConnection::setTimeOutSeconds(double seconds)
{
    connectionTimeOut = seconds;
}

double URLConnection::timeOutSeconds()
{
    return connectionTimeOut;
}

URLConnection *URLConnection::connectionWithRequest(const QNetworkRequest &request, URLConnectionDelegate *delegate,
                                                    QObject *parent)
{
    auto *connection = new URLConnection(request, delegate, parent);
    connection->start();
    return connection;
}

URLConnection::URLConnection(const QNetworkRequest &request, URLConnectionDelegate *delegate, QObject *parent)
    : QObject(parent), m_request(request), m_delegate(delegate)
{
}

void URLConnection::start()
{
    if (!isWebURL(m_request.url())) {
        // Reported from the event loop, like every other outcome of a started connection.
        const QString text = QStringLiteral("Only http and https addresses are fetched: %1")
                                 .arg(m_request.url().toDisplayString(QUrl::RemoveUserInfo));
        // With this object as context the timer is dropped if the connection is deleted first;
        // after a cancel(), fail() finds m_closed set and does nothing.
        QTimer::singleShot(0, this, [this, text] { fail(text); });
        return;
    }
    // Each connection has its own manager: the connections run on the main thread, apart
    // from the transfer clients' network threads.
    m_manager = new QNetworkAccessManager(this);
    // Redirects are followed, but not from https to http.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request = m_request;
    if (!request.hasRawHeader("User-Agent"))
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          HTTPClient::formatUserAgent(HTTPClient::currentUserAgentParts()));
    // Restarted by Qt whenever bytes move: it measures silence.
    request.setTransferTimeout(int(std::lround(timeOutSeconds() * 1000)));
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &URLConnection::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &URLConnection::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &URLConnection::onFinished);
}

void URLConnection::onMetaData()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)
        return; // followed by Qt; the final answer is the response
    URLResponse response;
    response.url = m_reply->url();
    response.statusCode = status;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    response.expectedContentLength = length.isValid() ? length.toLongLong() : -1;
    response.headers = m_reply->rawHeaderPairs();
    m_responseSent = true;
    if (URLConnectionDelegate *delegate = m_delegate.get())
        delegate->connectionDidReceiveResponse(this, response);
}

void URLConnection::onReadyRead()
{
    if (m_closed || !m_reply)
        return;
    // The response has to reach the delegate before the first data. The delegate may cancel in
    // that callback, which the m_closed check below catches.
    if (!m_responseSent)
        onMetaData();
    const QByteArray data = m_reply ? m_reply->readAll() : QByteArray();
    if (data.isEmpty() || m_closed)
        return;
    m_received += data.size();
    // With the bound of 4194304 bytes, exactly that many still pass; one more fails the load, and
    // the block that crosses the bound is not handed on.
    if (m_received > m_maximumBodyBytes) {
        fail(QStringLiteral("The answer is larger than %1 bytes.").arg(m_maximumBodyBytes));
        return;
    }
    if (URLConnectionDelegate *delegate = m_delegate.get())
        delegate->connectionDidReceiveData(this, data);
}

void URLConnection::onFinished()
{
    if (m_closed || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = m_reply->errorString();
    // A 404 that arrived in full is not a failure here: it goes on to
    // connectionDidFinishLoading().
    if (error != QNetworkReply::NoError && !isHttpStatusError(error, status)) {
        // A silent connection is ended by Qt as "cancelled"; cancel() itself stops listening first.
        fail(error == QNetworkReply::OperationCanceledError ? QStringLiteral("The request timed out.") : errorText);
        return;
    }
    // Takes what is still buffered and, for an answer without a body, reports a response not yet
    // sent. This can itself end the load, through the size bound or a cancel().
    onReadyRead();
    if (m_closed)
        return;
    close();
    if (URLConnectionDelegate *delegate = m_delegate.get())
        delegate->connectionDidFinishLoading(this);
}

void URLConnection::cancel()
{
    m_delegate.reset();
    close();
}

void URLConnection::fail(const QString &errorDescription)
{
    if (m_closed)
        return;
    // Closed before the delegate hears of it, so a cancel() from the callback finds nothing left
    // to stop; the object is still valid there because close() only schedules the deletion.
    close();
    if (URLConnectionDelegate *delegate = m_delegate.get())
        delegate->connectionDidFailWithError(this, errorDescription);
}

void URLConnection::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_reply) {
        // abort() emits finished() as well, so this object stops listening first.
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
    }
    deleteLater();
}

} // namespace platform
