// The asynchronous URL connection: its four callbacks, in order, for a page, an error page,
// a compressed answer, a refused connection, a silent server and a URL that is no web address;
// answers past the size bound; and a delegate that goes away.

#include "support_TestServer.h"

#include "platform/net/URLConnection.h"

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace platform;

namespace {

// Runs real loads against a local TestServer and checks what the delegate was told, in which order
// and with which bytes. A data row names a path, the test builds a URL from it and starts a
// connection, and the recording delegate below gathers the callbacks while QTRY macros spin the
// event loop that delivers them. The tests wait on its ended flag, or on the connection's own
// disappearance when no delegate is left. The time-out is a static setting of the connection
// class, so the test that changes it sets it before connecting and puts it back afterwards.
struct Delegate : URLConnectionDelegate
{
    // Callback names in order of arrival, with a run of data callbacks entered once.
    QStringList calls;
    // Stays 0 when no response arrives, which is what the rows expecting only "fail" compare with.
    int status = 0;
    QByteArray body;
    QString error;
    bool ended = false;

    void connectionDidReceiveResponse(URLConnection *, const URLResponse &response) override
    {
        calls << QStringLiteral("response");
        status = response.statusCode;
        body.clear(); // a new response starts a new body
    }
    void connectionDidReceiveData(URLConnection *, const QByteArray &data) override
    {
        // How many pieces a body comes in depends on the network. "hello" delivered as "he" and
        // "llo" still gives response, data, finish, so the expected lists need not know the split.
        if (calls.isEmpty() || calls.last() != QLatin1String("data"))
            calls << QStringLiteral("data");
        body += data;
    }
    void connectionDidFailWithError(URLConnection *, const QString &description) override
    {
        calls << QStringLiteral("fail");
        error = description;
        ended = true;
    }
    void connectionDidFinishLoading(URLConnection *) override
    {
        calls << QStringLiteral("finish");
        ended = true;
    }
};

} // namespace

class URLConnectionTest : public QObject
{
    Q_OBJECT
private slots:
    void callbacks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The closing {} takes up the comma left by the last repetition, which keeps the text
        // valid JSON. At 29 bytes per item the body is 8 + 200 * 29 + 4 = 5812 bytes, and the row
        // expects exactly these bytes after inflation.
        const QByteArray json = QByteArray("{\"MVT\":[") + QByteArray("{\"item_name\":\"新年主题\"},").repeated(200) + "{}]}";
        QTest::newRow("page") << QStringLiteral("/page") << QStringList{"response", "data", "finish"} << 200
                              << QByteArray("hello");
        QTest::newRow("error page is a finished load")
            << QStringLiteral("/missing") << QStringList{"response", "data", "finish"} << 404 << QByteArray("Not Found\n");
        QTest::newRow("compressed answer arrives inflated")
            << QStringLiteral("/catalogue") << QStringList{"response", "data", "finish"} << 200 << json;
        // "refused" is a marker that callbacks() tests for, not a path.
        QTest::newRow("refused") << QStringLiteral("refused") << QStringList{"fail"} << 0 << QByteArray();
        QTest::newRow("silent server times out") << QStringLiteral("/silent") << QStringList{"fail"} << 0 << QByteArray();
        QTest::newRow("local file is not read") << QStringLiteral("file:///etc/passwd") << QStringList{"fail"} << 0 << QByteArray();
    }
    void callbacks()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, calls);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        TestServer server;
        server.routes()
            .Get("/page", [](const httplib::Request &, httplib::Response &response) { response.set_content("hello", "text/plain"); })
            .Get("/missing", [](const httplib::Request &, httplib::Response &response) {
                // An HTTP error status is still a complete answer: the row expects its body and
                // "finish", with 404 reported through the response.
                response.status = 404;
                response.set_content("Not Found\n", "text/plain");
            })
            .Get("/catalogue", [body](const httplib::Request &, httplib::Response &response) {
                // cpp-httplib compresses JSON for a client that accepts gzip; Qt inflates it.
                response.set_content(body.toStdString(), "application/json");
            })
            .Get("/silent", [](const httplib::Request &, httplib::Response &response) {
                // Must outlast the 1 second time-out set below, or "late" would arrive as an
                // ordinary page and the row would see no failure.
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                response.set_content("late", "text/plain");
            });
        QVERIFY(server.start());

        QUrl url = path.startsWith(QLatin1Char('/')) ? QUrl(server.url(path)) : QUrl(path);
        // The server is started first and then stopped, so the URL names a port that was just in
        // use and now has no listener.
        if (path == QLatin1String("refused")) {
            server.stop();
            url = QUrl(server.url(QStringLiteral("/page")));
        }
        const double savedTimeOut = URLConnection::timeOutSeconds();
        URLConnection::setTimeOutSeconds(1);
        Delegate delegate;
        // The connection deletes itself, so a plain pointer would dangle by the last check;
        // QPointer turns null at that moment.
        QPointer<URLConnection> connection = URLConnection::connectionWithURL(url, &delegate);
        // Returns as soon as the delegate sees "fail" or "finish"; the 10 seconds are only the
        // limit for a load that reports neither.
        QTRY_VERIFY_WITH_TIMEOUT(delegate.ended, 10000);
        URLConnection::setTimeOutSeconds(savedTimeOut);

        QCOMPARE(delegate.calls, calls);
        QCOMPARE(delegate.status, status);
        QCOMPARE(delegate.body, body);
        if (calls == QStringList{"fail"})
            QVERIFY(!delegate.error.isEmpty());
        QTRY_VERIFY(connection.isNull()); // it releases itself after the last callback
    }

    // A document that inflates without end, or simply never ends, fails once it passes the
    // bound instead of growing in memory until the program stalls.
    void oversizedAnswerFails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("inflates to 256 MiB") << QStringLiteral("/bomb");
        QTest::newRow("endless body") << QStringLiteral("/endless");
    }
    void oversizedAnswerFails()
    {
        QFETCH(QString, path);
        // Built once and shared by both rows. Static storage also lets the captureless handler
        // below use it, and keeps it alive while the server thread sends it.
        static const std::string bomb = gzippedZeros(256 * 1024 * 1024);
        TestServer server;
        server.routes()
            .Get("/bomb", [](const httplib::Request &, httplib::Response &response) {
                // Not a text type: cpp-httplib would compress the compressed body once more.
                response.set_header("Content-Encoding", "gzip");
                response.set_content(bomb, "application/octet-stream");
            })
            .Get("/endless", [](const httplib::Request &, httplib::Response &response) {
                // A chunked answer declares no length, so the client can only notice the excess by
                // counting what it receives.
                response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink &sink) {
                    const std::string piece(64 * 1024, '[');
                    // The loop stops once the client hangs up. Its own ceiling of 100000 pieces of
                    // 64 KiB, about 6.1 GiB, keeps the handler from running forever if the client
                    // never does.
                    for (int i = 0; i < 100000 && sink.is_writable(); ++i)
                        sink.write(piece.data(), piece.size());
                    sink.done();
                    return true;
                });
            });
        QVERIFY(server.start());

        Delegate delegate;
        URLConnection *connection = URLConnection::connectionWithURL(QUrl(server.url(path)), &delegate);
        // Read before the event loop runs again: the connection releases itself after its last
        // callback, and this raw pointer must not be used from then on.
        const qint64 bound = connection->maximumBodyBytes();
        QTRY_VERIFY_WITH_TIMEOUT(delegate.ended, 20000);
        // Only the last call is fixed, because a response and some data may rightly come before
        // the bound is reached.
        QCOMPARE(delegate.calls.last(), QStringLiteral("fail"));
        QVERIFY(delegate.body.size() <= bound);
        QVERIFY(!delegate.error.isEmpty());
    }

    void delegateGoneFirst()
    {
        TestServer server;
        server.routes().Get("/slow", [](const httplib::Request &, httplib::Response &response) {
            // Holds the answer back so that the delegate is destroyed while the request is still
            // pending.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            response.set_content("late", "application/octet-stream");
        });
        QVERIFY(server.start());

        auto delegate = std::make_unique<Delegate>();
        QPointer<URLConnection> connection =
            URLConnection::connectionWithURL(QUrl(server.url(QStringLiteral("/slow"))), delegate.get());
        // From here a callback through a stale pointer would touch freed memory.
        delegate.reset();
        // Nothing to call any more; the connection still ends and releases itself.
        QTRY_VERIFY_WITH_TIMEOUT(connection.isNull(), 5000);
        // Shows that the request did reach the server, so the connection did not end merely by
        // never starting; the count then rules out a repeat.
        QVERIFY(server.waitForRequests(1));
        QCOMPARE(server.countOf("/slow"), 1);
    }
};

QTEST_GUILESS_MAIN(URLConnectionTest)
#include "test_URLConnection.moc"
