#pragma once

#include "platform/net/NetworkTransfer.h"
#include "platform/foundation/GuardedPointer.h"

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class URLConnection;

// The answer's head as the connection's first callback sees it.
struct URLResponse
{
    QUrl url;
    int statusCode = 0;
    qint64 expectedContentLength = -1; // -1 when unknown
    RawHeaders headers;
};

// The four callbacks of an asynchronous URL connection, all on the main thread. A load ends
// with exactly one of connectionDidFinishLoading (whatever the HTTP status) and
// connectionDidFailWithError (no answer: refused, unresolved, cut, timed out).
class URLConnectionDelegate : public Guarded
{
public:
    virtual void connectionDidReceiveResponse(URLConnection *connection, const URLResponse &response) = 0;
    virtual void connectionDidReceiveData(URLConnection *connection, const QByteArray &data) = 0;
    virtual void connectionDidFailWithError(URLConnection *connection, const QString &errorDescription) = 0;
    virtual void connectionDidFinishLoading(URLConnection *connection) = 0;
};

// An asynchronous load of one URL on the main thread's event loop. It owns itself: it is
// deleted soon after its last callback, or with its parent, or by cancel(); a delegate that
// goes away first receives nothing more. Only http and https URLs are loaded (another scheme
// fails), and a body (inflated) larger than maximumBodyBytes() fails the load: the documents
// read this way are small, and an endless or inflating answer must not eat memory or time.
class URLConnection : public QObject
{
    Q_OBJECT
public:
    // Starts loading at once. A GET with the client's User-Agent; Qt inflates gzip answers.
    static URLConnection *connectionWithRequest(const QNetworkRequest &request, URLConnectionDelegate *delegate,
                                                QObject *parent = nullptr);
    static URLConnection *connectionWithURL(const QUrl &url, URLConnectionDelegate *delegate, QObject *parent = nullptr)
    {
        return connectionWithRequest(QNetworkRequest(url), delegate, parent);
    }

    // No more callbacks; the connection deletes itself.
    void cancel();

    QUrl url() const { return m_request.url(); }
    qint64 maximumBodyBytes() const { return m_maximumBodyBytes; }
    // Inactivity time-out of the connections started from now on (tests shorten it).
    static void setTimeOutSeconds(double seconds);
    static double timeOutSeconds();

private:
    URLConnection(const QNetworkRequest &request, URLConnectionDelegate *delegate, QObject *parent);
    void start();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void close();
    void fail(const QString &errorDescription);

    QNetworkRequest m_request;
    GuardedPointer<URLConnectionDelegate> m_delegate;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    qint64 m_maximumBodyBytes = kMaximumDocumentBytes;
    qint64 m_received = 0;
    bool m_responseSent = false;
    bool m_closed = false;
};

} // namespace platform
