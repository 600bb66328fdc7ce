/*
 * Loads pages from a small local HTTP server into a WebView and checks what its delegate hears and
 * in which order. PageServer picks an answer by request path and keeps the paths it was asked for,
 * while Recorder turns delegate calls into strings. The tests compare the whole event list, so an
 * extra, missing or misplaced call fails them. The server lives on the test's own thread and can
 * answer only while a test waits, which is why results are checked after a QTRY macro or qWait.
 */
#include "platform/ui/WebView.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace platform::ui;

namespace {

// A tiny HTTP server on 127.0.0.1: /ok and /missing answer with a page, /moved redirects to
// /ok, /stall accepts the request and never answers.
class PageServer : public QObject
{
public:
    PageServer()
    {
        // Port 0 lets the system pick a free port, which url() reads back, so test runs side by
        // side do not collide.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied until it gives null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    QStringList requested;

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in pieces, so bytes gather per socket until the blank line that
        // ends the headers.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The path is the second word of the request line: "GET /ok HTTP/1.1" gives "/ok".
        const QByteArray path = buffer.split(' ').value(1);
        requested.append(QString::fromLatin1(path));
        // Each entry in `headers` must bring its own CRLF, because the one added after it makes
        // the blank line before the body. disconnectFromHost() still sends what is waiting to be
        // written before it closes.
        auto reply = [socket](const QByteArray &status, const QByteArray &headers, const QByteArray &body) {
            socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
            socket->disconnectFromHost();
        };
        if (path == "/ok")
            reply("200 OK", "Content-Type: text/html; charset=utf-8\r\n",
                  "<html><head><title>关于</title></head><body><p>祝福视频</p></body></html>");
        else if (path == "/missing")
            reply("404 Not Found", "Content-Type: text/html\r\n", "<p>no such page</p>");
        else if (path == "/moved")
            reply("302 Found", "Location: /ok\r\n", "");
        // /stall: say nothing.
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Logs delegate calls in order. Only the path of a URL is kept, so the expected lists do not
// depend on the port.
struct Recorder : WebViewDelegate
{
    QStringList events;
    // The answer to every load request; false makes the delegate refuse it.
    bool allow = true;
    bool shouldStartLoadWithRequest(WebView *, const QUrl &url, NavigationType) override
    {
        events.append(QStringLiteral("ask ") + url.path());
        return allow;
    }
    void webViewDidStartLoad(WebView *) override { events.append(QStringLiteral("start")); }
    void webViewDidFinishLoad(WebView *) override { events.append(QStringLiteral("finish")); }
    void webViewDidFailLoadWithError(WebView *, const QString &) override { events.append(QStringLiteral("fail")); }
};

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    void loadReportsStartThenFinishOrFail_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("text");
        QTest::newRow("page") << "/ok" << QStringList{"ask /ok", "start", "finish"} << "祝福视频";
        // A 404 is still an answer with a page, so the load finishes instead of failing.
        QTest::newRow("error status still shows the page")
            << "/missing" << QStringList{"ask /missing", "start", "finish"} << "no such page";
        // The redirect target is asked for as well, but it belongs to the same load: there is no
        // second "start".
        QTest::newRow("redirect is asked for too")
            << "/moved" << QStringList{"ask /moved", "start", "ask /ok", "finish"} << "祝福视频";
        QTest::newRow("no answer times out") << "/stall" << QStringList{"ask /stall", "start", "fail"} << "";
    }

    void loadReportsStartThenFinishOrFail()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, events);
        QFETCH(QString, text);
        PageServer server;
        WebView view;
        // Short enough for the /stall row to give up well within the 10000 ms wait below.
        view.setTimeout(0.5);
        Recorder recorder;
        view.setDelegate(&recorder);

        view.loadRequest(server.url(path));
        QVERIFY(view.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 10000);
        QCOMPARE(recorder.events, events);
        QCOMPARE(view.pageText().trimmed(), text);
    }

    void refusedConnectionFails()
    {
        // Listening and closing again yields a port number where nobody listens any more, so the
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        WebView view;
        Recorder recorder;
        view.setDelegate(&recorder);
        QSignalSpy failed(&view, &WebView::loadFailed);
        view.loadRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(recorder.events, (QStringList{"ask /", "start", "fail"}));
        QVERIFY(!failed.first().at(0).toString().isEmpty());
    }

    void refusedRequestIsNotSent()
    {
        PageServer server;
        WebView view;
        Recorder recorder;
        recorder.allow = false;
        view.setDelegate(&recorder);
        view.loadRequest(server.url(QStringLiteral("/ok")));
        QVERIFY(!view.isLoading());
        // Gives a request sent by mistake time to reach the server; without the wait the empty
        // list below would prove nothing.
        QTest::qWait(100);
        QCOMPARE(recorder.events, QStringList{"ask /ok"});
        QVERIFY(server.requested.isEmpty());
    }

    void newLoadEndsTheRunningOne()
    {
        PageServer server;
        WebView view;
        Recorder recorder;
        view.setDelegate(&recorder);
        view.loadRequest(server.url(QStringLiteral("/stall")));
        // The first request must have reached the server, so that the reload really meets a
        // running load.
        QTRY_COMPARE(server.requested.size(), 1);
        view.reload(); // the stalled page again: the running load fails first
        view.loadRequest(server.url(QStringLiteral("/ok")));
        // Nine events: two from the first load, three from the reload (ask, fail of the old load,
        // start) and four from the last. The new request is asked for before the old load fails.
        QTRY_COMPARE(recorder.events.size(), 9);
        QCOMPARE(recorder.events, (QStringList{"ask /stall", "start", "ask /stall", "fail", "start", "ask /ok", "fail",
                                               "start", "finish"}));
        QCOMPARE(view.pageTitle(), QStringLiteral("关于"));
    }
};

QTEST_MAIN(TestWebView)
#include "test_WebView.moc"
