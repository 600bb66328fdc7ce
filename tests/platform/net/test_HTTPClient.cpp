// The HTTP client against a scripted local server: what goes on the wire, gzip and its bounds,
// the schemes it fetches, the response cache of the run (and downloads that bypass it), the
// inactivity time-out and the shared queue's limit.

#include "support_TestServer.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/RequestQueue.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;

namespace {

// Keeps the fractions in the order they arrive. Equal neighbours count as monotonic, and so does
// an empty list, so a test that expects progress must also check that there is some.
struct Recorder : ProgressSink
{
    QList<double> values;
    void setProgress(double fraction) override { values.append(fraction); }
    bool monotonic() const { return std::is_sorted(values.begin(), values.end()); }
};

// A copy of the outcome taken inside the callback, so that the checks need not touch the request
// afterwards. ok is false both for a failed request and for a wait that ran out; done tells the
// two apart.
struct Result
{
    bool done = false;
    bool ok = false;
    HTTPError error = HTTPError::None;
    int status = 0;
    QByteArray body;
    bool fromCache = false;
};

// Starts the request on the client's shared queue and waits (bounded) for its one callback.
Result run(HTTPClient &client, HTTPRequest *request, int timeoutMs = 10000)
{
    Result result;
    auto record = [&result](HTTPRequest *r, bool ok) {
        result.done = true;
        result.ok = ok;
        result.error = r->error();
        result.status = r->responseStatusCode();
        result.body = r->responseData();
        result.fromCache = r->didUseCachedResponse();
    };
    // Both callbacks are set before the start, so that neither outcome can be missed, and both
    // fill the same record: only ok differs.
    request->setCompletionCallback([record](HTTPRequest *r) { record(r, true); });
    request->setFailureCallback([record](HTTPRequest *r) { record(r, false); });
    request->startAsynchronous(&client);
    QElapsedTimer clock;
    clock.start();
    // A test slot has no running event loop of its own, so this turns it by hand. Each pass is
    // limited to about 20 ms, after which the flag and the clock are looked at again.
    while (!result.done && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike to
// the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A download request to destination (through destination + ".part").
HTTPRequest *download(const QUrl &url, const QString &destination)
{
    auto *request = new HTTPRequest(url);
    request->setDownloadDestinationPath(destination);
    // The tests look for leftovers under this same suffix, so the two have to change together.
    request->setTemporaryFileDownloadPath(destination + QStringLiteral(".part"));
    return request;
}

// Linux gives ru_maxrss in KiB, hence the factor. It is the highest value the process has reached
// and does not fall when memory is freed, so the difference of two readings shows only growth
// beyond the earlier peak.
qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Files below the run caches' folder that hold these bytes.
int cachedCopiesOf(const QByteArray &content)
{
    // A file adds at most one, since contains() yields a bool. Searching inside the file, not
    // comparing it whole, also finds a body stored together with other data.
    int copies = 0;
    QDirIterator files(HTTPClient::responseCacheRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        copies += readFile(files.next()).contains(content);
    return copies;
}

// A server that reads what it is sent 16 bytes every 100 ms, through a small receive buffer,
// and never answers.
class TrickleReader
{
public:
    // The order matters: the flag ends the loop, the join waits for it (a poll may take another
    // 100 ms), and only then is the listener closed, as the thread would otherwise poll a closed
    // descriptor. After a failed start there is no thread to join, and perhaps no socket either.
    ~TrickleReader()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    bool start()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set on the listener before it listens, so that accepted connections start with the small
        // buffer too. Little can then pile up on this side, and the sender soon feels how slowly
        // it is read.
        const int small = 4096;
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address asks for port 0, so the system picks a free one and getsockname tells
        // which. A failure at any step returns false and leaves the socket to the destructor.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        // The thread starts last, when the listener and the port it relies on are in place and no
        // longer change.
        m_thread = std::thread([this] { run(); });
        return true;
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/upload_file.php").arg(m_port); }

private:
    // Owns the accepted connections: they live in a local list and are closed by this same thread
    // when the loop ends. What is read is thrown away.
    void run()
    {
        std::vector<int> clients;
        while (!m_stop) {
            // The 100 ms wait for a new connection is also what paces the reading below. A
            // connection that does arrive ends the wait early.
            pollfd listening{m_listener, POLLIN, 0};
            if (::poll(&listening, 1, 100) > 0) {
                // Non-blocking, so that a client with nothing to read cannot hold up the loop, the
                // other clients or the look at the stop flag.
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client >= 0)
                    clients.push_back(client);
            }
            // One read per client and turn, about 160 bytes a second. At that rate a body of 8 MiB
            // would take more than 14 hours, yet the connection is never quite silent.
            char bytes[16];
            for (const int client : clients)
                [[maybe_unused]] const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
        }
        for (const int client : clients)
            ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    // Written by the test's thread and read by the reader's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// QTest calls initTestCase once and init before each test, again for every data row. Each test
// makes its own server and client, but the home folder is shared by the whole run.
class HTTPClientTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The user agent must begin with this name and version, as defaultHeadersOnEveryRequest
        // checks.
        QCoreApplication::setApplicationName(QStringLiteral("Miravelt"));
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
    }

    // Points the home directory at the temporary folder before a test makes its client, so that
    // the run stays out of the user's own home. Files of earlier tests are still there, which is
    // why the tests use different destination names.
    void init()
    {
        QVERIFY(m_home.isValid());
        HomeDirectory::setPath(m_home.path());
    }

    // withFile means two things: with POST a file to upload, with GET a file to download into.
    void defaultHeadersOnEveryRequest_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("GET") << QByteArray("GET") << false << QByteArray("gzip");
        QTest::newRow("HEAD") << QByteArray("HEAD") << false << QByteArray("gzip");
        QTest::newRow("URL-encoded POST") << QByteArray("POST") << false << QByteArray("gzip");
        QTest::newRow("multipart POST") << QByteArray("POST") << true << QByteArray("gzip");
        // A file is stored as it is: asked for without content coding.
        QTest::newRow("file download") << QByteArray("GET") << true << QByteArray("identity");
    }
    void defaultHeadersOnEveryRequest()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withFile);
        QFETCH(QByteArray, encoding);
        TestServer server;
        auto answer = [](const httplib::Request &, httplib::Response &response) {
            response.set_content("ok", "text/plain");
        };
        // cpp-httplib answers HEAD through the Get routes, so the HEAD row needs no route of its
        // own.
        server.routes().Get("/h", answer).Post("/h", answer);
        QVERIFY(server.start());

        HTTPClient client;
        auto *request = new HTTPRequest(QUrl(server.url(QStringLiteral("/h"))));
        if (method == "HEAD")
            request->setRequestMethod("HEAD");
        // The method is not set for POST: giving the request a value must be enough to change it,
        // and the recorded method below proves that.
        if (method == "POST")
            request->setPostValue(QStringLiteral("k"), QStringLiteral("v"));
        // Declared outside the branch because its destructor deletes the file, which must still
        // exist while the request runs. The flush puts the byte on disk, as the client opens the
        // file by name.
        QTemporaryFile file;
        if (method == "GET" && withFile) {
            request->setDownloadDestinationPath(m_home.filePath(QStringLiteral("h.bin")));
        } else if (withFile) {
            QVERIFY(file.open());
            file.write("x");
            file.flush();
            request->setFile(file.fileName(), QStringLiteral("file"));
        }
        QVERIFY(run(client, request).ok);

        QVERIFY(server.waitForRequests(1));
        const auto seen = server.requests();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(seen[0].method), method);
        QCOMPARE(QByteArray::fromStdString(seen[0].header("User-Agent")), client.userAgent());
        QCOMPARE(QByteArray::fromStdString(seen[0].header("Accept-Encoding")), encoding);
        QVERIFY(client.userAgent().startsWith("Miravelt 0.1 ("));
    }

    // The file path is set in each row, but the file exists only in the multipart one. A missing
    // file must therefore add nothing: with values the post stays URL-encoded, without them it
    // becomes a plain GET.
    void formBodies_data()
    {
        QTest::addColumn<bool>("withValues");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("values only: URL-encoded")
            << true << false << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded; charset=utf-8");
        QTest::newRow("values and a file: multipart")
            << true << true << QByteArray("POST") << QByteArray("multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY");
        QTest::newRow("nothing to send: GET without body") << false << false << QByteArray("GET") << QByteArray();
    }
    void formBodies()
    {
        QFETCH(bool, withValues);
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);

        TestServer server;
        auto answer = [](const httplib::Request &, httplib::Response &response) { response.set_content("{}", "application/json"); };
        server.routes().Post("/upload_file.php", answer).Get("/upload_file.php", answer);
        QVERIFY(server.start());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("clip.mp4"));
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end; 38 includes the literal's closing zero. The boundary line inside shows that
        // file bytes go out unchanged even when they look like form syntax.
        const QByteArray video("\x00\x01\r\n--0xKhTmLbOuNdArY\r\nnot a boundary", 38);
        if (fileExists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(video);
        }

        HTTPClient client;
        auto *request = new HTTPRequest(QUrl(server.url(QStringLiteral("/upload_file.php"))));
        if (withValues) {
            request->setPostValue(QStringLiteral("name"), QStringLiteral("0123.mp4"));
            request->setPostValue(QStringLiteral("describe"), QStringLiteral("祝福视频"));
            request->setPostValue(QStringLiteral("uid"), 42);
            request->setPostValue(QStringLiteral("name"), QStringLiteral("ABCD.mp4")); // replaces, in place
        }
        // Set whether or not the file was written above, so that the client has to find out for
        // itself that it is missing.
        request->setFile(path, QStringLiteral("file"));
        Recorder progress;
        request->setUploadProgressSink(&progress);
        const Result result = run(client, request);
        QVERIFY(result.ok);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, QByteArray("{}"));

        QVERIFY(server.waitForRequests(1));
        const auto seen = server.requests();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(seen[0].method), method);
        QCOMPARE(QByteArray::fromStdString(seen[0].contentType), contentType);
        const QByteArray body = QByteArray::fromStdString(seen[0].body);
        // Without a body there is nothing to report, so not even a final 1.0 may reach the sink.
        if (method == "GET") {
            QVERIFY(body.isEmpty());
            QVERIFY(progress.values.isEmpty());
            return;
        }
        if (!fileExists) {
            // The value set twice keeps its first place, so name comes before describe. The text
            // is escaped as UTF-8: four characters of three bytes each give twelve escapes.
            QCOMPARE(body, QByteArray("name=ABCD.mp4&describe=%E7%A5%9D%E7%A6%8F%E8%A7%86%E9%A2%91&uid=42"));
        } else {
            // The exact bytes: the values in the order they were first set, then the file, named
            // without its folder and typed by its extension, then the closing boundary with two
            // more dashes.
            const QByteArray expected =
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"name\"\r\n\r\nABCD.mp4\r\n"
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"describe\"\r\n\r\n" + QStringLiteral("祝福视频").toUtf8() + "\r\n"
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"uid\"\r\n\r\n42\r\n"
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"file\"; filename=\"clip.mp4\"\r\n"
                "Content-Type: video/mp4\r\n\r\n" + video + "\r\n"
                "--0xKhTmLbOuNdArY--\r\n";
            QCOMPARE(body, expected);
        }
        // Checked first, because an empty list would pass as monotonic and has no last value to
        // read.
        QVERIFY(!progress.values.isEmpty());
        QVERIFY(progress.monotonic());
        QCOMPARE(progress.values.last(), 1.0);
    }

    void gzipAnswersAreInflated()
    {
        // Declared before the server whose handler refers to it, so it is still there until the
        // server has been destroyed. The other tests that share locals with a handler keep the
        // same order.
        const std::string plain(200000, 'm');
        TestServer server;
        server.routes().Get("/z", [&plain](const httplib::Request &, httplib::Response &response) {
            response.set_header("Content-Encoding", "gzip");
            response.set_content(gzipped(plain), "application/octet-stream");
        });
        QVERIFY(server.start());

        HTTPClient client;
        const Result inMemory = run(client, new HTTPRequest(QUrl(server.url(QStringLiteral("/z")))));
        QVERIFY(inMemory.ok);
        QCOMPARE(inMemory.body, QByteArray::fromStdString(plain));

        const QString destination = m_home.filePath(QStringLiteral("z.bin"));
        // A download asks for "identity", but this server sends gzip regardless; the file must
        // still end up with the inflated bytes.
        QVERIFY(run(client, download(QUrl(server.url(QStringLiteral("/z"))), destination)).ok);
        QCOMPARE(readFile(destination), QByteArray::fromStdString(plain));
    }

    // 256 KiB on the wire that inflate to 256 MiB: a download stops at its bound with memory
    // to spare, and an answer kept in memory stops at the document bound.
    void inflationIsBounded_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("download") << true;
        QTest::newRow("answer in memory") << false;
    }
    void inflationIsBounded()
    {
        QFETCH(bool, toFile);
        // Static, so both rows use one copy and the handler can reach it without a capture. It is
        // built before the first memory reading, so its cost does not count as growth.
        static const std::string bomb = gzippedZeros(256 * 1024 * 1024);
        TestServer server;
        server.routes().Get("/bomb.zip", [](const httplib::Request &, httplib::Response &response) {
            response.set_header("Content-Encoding", "gzip");
            response.set_content(bomb, "application/zip");
        });
        QVERIFY(server.start());

        HTTPClient client;
        const QUrl url(server.url(QStringLiteral("/bomb.zip")));
        const QString destination = m_home.filePath(QStringLiteral("bomb.zip"));
        const qint64 peakBefore = peakResidentBytes();
        // Only the chosen branch is evaluated, so one request is made. The longer limit of 30 s
        // leaves time to inflate up to the bound.
        const Result result = run(client, toFile ? download(url, destination) : new HTTPRequest(url), 30000);
        QVERIFY(result.done);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, HTTPError::TooLarge);
        // The final name must stay free: an answer cut off at the bound may not look like a
        // finished download.
        QVERIFY(!QFileInfo::exists(destination));
        // A missing file has size 0 here, so this holds whether the partial file was removed or
        // left behind, and also for the answer in memory. 64 MiB is a quarter of the full 256 MiB.
        QVERIFY(QFileInfo(destination + QStringLiteral(".part")).size() < 64 * 1024 * 1024);
        // Server and client share this process, so the growth covers both. The shift by 20 turns
        // bytes into MiB for the message.
        QVERIFY2(peakResidentBytes() - peakBefore < 64 * 1024 * 1024,
                 qPrintable(QStringLiteral("peak grew by %1 MiB").arg((peakResidentBytes() - peakBefore) >> 20)));
    }

    // Only http and https are fetched, whoever asks: a file: URL in a catalogue never copies
    // a local file.
    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("toFile");
        // A file that exists on a usual Unix system, so it is the scheme that must stop the
        // request and not a failed open.
        QTest::newRow("local file, download") << QStringLiteral("file:///etc/passwd") << true;
        QTest::newRow("local file, in memory") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("data URL") << QStringLiteral("data:text/plain,secret") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:1/a.zip") << true;
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        QFETCH(bool, toFile);
        HTTPClient client;
        const QString destination = m_home.filePath(QStringLiteral("got.zip"));
        const Result result = run(client, toFile ? download(QUrl(url), destination) : new HTTPRequest(QUrl(url)));
        // A refused address must still end in the failure callback, or the caller would wait for
        // an answer that never comes.
        QVERIFY(result.done);
        QVERIFY(!result.ok);
        // The exact error matters: a connection that merely failed, as one to port 1 probably
        // would, must not pass for a refusal by scheme.
        QCOMPARE(result.error, HTTPError::UnsupportedURL);
        QVERIFY(result.body.isEmpty());
        QVERIFY(!QFileInfo::exists(destination));
        QVERIFY(!QFileInfo::exists(destination + QStringLiteral(".part")));
    }

    // Fresh by max-age: no second request. no-cache: revalidated, 304, copy reused.
    // Server gone: the copy of this run is delivered.
    void runCache_data()
    {
        // The last column counts requests that reached the server in both rounds together. The
        // third row stays at 1 because the server is stopped before the second.
        QTest::addColumn<QString>("cacheControl");
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<int>("requestsAfterSecondLoad");
        QTest::newRow("fresh copy, no transfer") << QStringLiteral("max-age=600") << false << 1;
        QTest::newRow("stale copy revalidated") << QStringLiteral("no-cache") << false << 2;
        QTest::newRow("copy used when the load fails") << QStringLiteral("no-cache") << true << 1;
    }
    void runCache()
    {
        QFETCH(QString, cacheControl);
        QFETCH(bool, serverGone);
        QFETCH(int, requestsAfterSecondLoad);
        const std::string content = "catalogue body";
        const std::string etag = "\"v1\"";
        // Counted on the server's side and read by the test, hence atomic.
        std::atomic<int> notModified{0};
        TestServer server;
        server.routes().Get("/c", [&](const httplib::Request &request, httplib::Response &response) {
            response.set_header("ETag", etag);
            response.set_header("Last-Modified", "Mon, 02 Jan 2023 10:00:00 GMT");
            response.set_header("Cache-Control", cacheControl.toStdString());
            // The client sent back the ETag of its copy, so the answer is a bare 304. The content
            // the second round compares can then come only from the cached copy.
            if (request.get_header_value("If-None-Match") == etag) {
                ++notModified;
                response.status = 304;
                return;
            }
            response.set_content(content, "text/plain");
        });
        QVERIFY(server.start());
        const QUrl url(server.url(QStringLiteral("/c")));

        HTTPClient client;
        for (int round = 0; round < 2; ++round) {
            if (round == 1 && serverGone) {
                // A request is recorded after its answer has gone out, so the server may be
                // stopped only once the first one is in the list; countOf is asked for it later.
                QVERIFY(server.waitForRequests(1));
                server.stop();
            }
            auto *request = new HTTPRequest(url);
            request->setUseRunCache(true);
            const Result result = run(client, request);
            QVERIFY2(result.ok, qPrintable(QStringLiteral("round %1").arg(round)));
            // The first round must load from the server and the second must report the cached
            // copy, in all three rows.
            QCOMPARE(result.fromCache, round == 1);
            QCOMPARE(result.body, QByteArray::fromStdString(content));
        }
        if (!serverGone)
            QVERIFY(server.waitForRequests(size_t(requestsAfterSecondLoad)));
        QCOMPARE(server.countOf("/c"), requestsAfterSecondLoad);
        // Every request after the first must have been a revalidation: 1 - 1 = 0 for the fresh
        // copy, 2 - 1 = 1 for no-cache, and 1 - 1 = 0 with the server gone.
        QCOMPARE(notModified.load(), requestsAfterSecondLoad - 1);
    }

    // A static server (Last-Modified, no Cache-Control) makes a copy fresh by heuristic; a
    // download must still reach the server every time (a retry after a bad archive), and the
    // file is not kept a second time in the cache.
    void downloadsBypassTheRunCache()
    {
        const std::string content(100000, 'a');
        TestServer server;
        server.routes().Get("/static.zip", [&content](const httplib::Request &, httplib::Response &response) {
            response.set_header("Last-Modified", "Mon, 02 Jan 2023 10:00:00 GMT");
            response.set_content(content, "application/zip");
        });
        QVERIFY(server.start());

        HTTPClient client;
        for (int round = 0; round < 2; ++round) {
            // A new name in each round, so the second comparison cannot be met by the file of the
            // first.
            const QString destination = m_home.filePath(QStringLiteral("static%1.zip").arg(round));
            HTTPRequest *request = download(QUrl(server.url(QStringLiteral("/static.zip"))), destination);
            // Asks for the cache on purpose: for a request with a download destination the setting
            // must have no effect.
            request->setUseRunCache(true);
            const Result result = run(client, request);
            QVERIFY(result.ok);
            QVERIFY(!result.fromCache);
            QCOMPARE(readFile(destination), QByteArray::fromStdString(content));
        }
        QVERIFY(server.waitForRequests(2));
        for (const RecordedRequest &request : server.requests())
            QVERIFY(request.header("If-Modified-Since").empty()); // whole answers, not revalidations
        QCOMPARE(server.countOf("/static.zip"), 2);
        // Looks through the whole cache folder for the body, since a copy kept there would take
        // the space of the file a second time.
        QCOMPARE(cachedCopiesOf(QByteArray::fromStdString(content)), 0);
    }

    // The time-out counts silence, not the length of the whole transfer.
    void inactivityTimeOut_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("silent for 3 s: fails") << 3000 << false;
        QTest::newRow("a chunk every 300 ms for 2.4 s: completes") << 300 << true;
    }
    void inactivityTimeOut()
    {
        QFETCH(int, pauseMs);
        QFETCH(bool, succeeds);
        TestServer server;
        server.routes().Get("/slow", [pauseMs](const httplib::Request &, httplib::Response &response) {
            // Not a text type: cpp-httplib would gzip it and hold the chunks back until the end.
            response.set_chunked_content_provider("application/octet-stream", [pauseMs](size_t, httplib::DataSink &sink) {
                // With 300 ms pauses the eight chunks take 2.4 s, longer than the 1 s limit in
                // total though no single gap reaches it.
                for (int chunk = 0; chunk < 8; ++chunk) {
                    // The pause comes before the chunk, so in the failing row no body byte is sent
                    // for 3 s.
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                    // The client may have given up during the sleep; returning false then ends the
                    // answer without a proper close of the body.
                    if (!sink.is_writable())
                        return false;
                    sink.write("data", 4);
                    // One chunk is enough for the failing row; all eight would keep the handler
                    // busy for 24 s.
                    if (pauseMs > 1000)
                        break;
                }
                sink.done();
                return true;
            });
        });
        QVERIFY(server.start());

        HTTPClient client;
        // Must be set before the request starts and lie between the two pauses, 300 ms and 3 s, or
        // the rows would not tell silence from length.
        client.setDefaultTimeOutSeconds(1);
        QElapsedTimer clock;
        clock.start();
        const Result result = run(client, new HTTPRequest(QUrl(server.url(QStringLiteral("/slow")))));
        QVERIFY(result.done);
        QCOMPARE(result.ok, succeeds);
        if (!succeeds) {
            QCOMPARE(result.error, HTTPError::TimedOut);
            // The first chunk comes at 3 s, so an end before 2.9 s shows that the client's own
            // clock stopped the request.
            QVERIFY2(clock.elapsed() < 2900, "gave up only when the server spoke again");
        } else {
            QCOMPARE(result.body, QByteArray("data").repeated(8));
        }
    }

    // A stall time-out counts progress, not silence: a server that takes the body a few bytes
    // at a time stops the post, a steady one does not. A deadline ends an answer that trickles.
    void stallAndDeadline_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("body read a few bytes at a time: fails") << "trickle reader" << false;
        QTest::newRow("body read at once: completes") << "steady reader" << true;
        QTest::newRow("answer trickling past the deadline: fails") << "deadline" << false;
    }
    void stallAndDeadline()
    {
        QFETCH(QString, kind);
        QFETCH(bool, succeeds);
        TestServer server;
        server.routes().Post("/upload_file.php", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("ok", "text/plain");
        });
        server.routes().Get("/slow", [](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink &sink) {
                // Thirty chunks at 200 ms last 6 s, longer than the 4.5 s the test waits, so the
                // request can only be done in time if its deadline ends it.
                for (int chunk = 0; chunk < 30 && sink.is_writable(); ++chunk) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    sink.write("data", 4);
                }
                sink.done();
                return true;
            });
        });
        QVERIFY(server.start());
        TrickleReader trickle;
        QVERIFY(trickle.start());

        const QString file = m_home.filePath(QStringLiteral("video.mp4"));
        {
            // The inner block closes the file, and so writes out its buffer, before a request
            // reads it by name.
            QFile video(file);
            QVERIFY(video.open(QIODevice::WriteOnly));
            QVERIFY(video.write(QByteArray(8 * 1024 * 1024, 'v')) == 8 * 1024 * 1024);
        }
        HTTPRequest *request = nullptr;
        if (kind == QLatin1String("deadline")) {
            request = new HTTPRequest(QUrl(server.url(QStringLiteral("/slow"))));
            // The chunks come five times a second, so the line is never silent for long; only a
            // limit on the whole transfer can end this after 1 s.
            request->setDeadlineSeconds(1);
        } else {
            const QString url = kind == QLatin1String("trickle reader") ? trickle.url() : server.url(QStringLiteral("/upload_file.php"));
            request = new HTTPRequest(QUrl(url));
            request->setPostValue(QStringLiteral("name"), QStringLiteral("v.mp4"));
            request->setFile(file, QStringLiteral("file"));
            // The trickling reader must be caught soon, well inside the wait below; the steady one
            // gets 3 s, so a slow machine does not fail it.
            request->setStallTimeOutSeconds(kind == QLatin1String("trickle reader") ? 1 : 3);
        }
        HTTPClient client;
        // Without the watch, the trickling server would hold the request far longer than this.
        const Result result = run(client, request, 4500);
        // Tells a request that ended by itself from one still running when the wait was over,
        // which would also have ok false.
        QVERIFY(result.done);
        QCOMPARE(result.ok, succeeds);
        if (!succeeds)
            QCOMPARE(result.error, HTTPError::TimedOut);
        else
            QCOMPARE(result.body, QByteArray("ok"));
    }

    void sharedQueueRunsFourAtOnce()
    {
        // Requests inside the handler now, and the highest number seen at once. Several server
        // threads change both.
        std::atomic<int> active{0};
        std::atomic<int> most{0};
        TestServer server;
        server.routes().Post("/p", [&](const httplib::Request &, httplib::Response &response) {
            const int now = ++active;
            int seen = most.load();
            // Raises the maximum without losing a higher one. When the exchange fails, seen takes
            // the stored value: with now 3 and seen 2, a 4 written meanwhile is loaded into seen
            // and the loop ends.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Holds each request long enough for the others to overlap it. Seven requests, four at
            // a time, need two turns, about 600 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Counted down before the answer goes out; otherwise the next request, started on that
            // answer, could arrive first and make five.
            --active;
            response.set_content("ok", "text/plain");
        });
        QVERIFY(server.start());

        HTTPClient client;
        int finished = 0;
        for (int i = 0; i < 7; ++i) {
            auto *request = new HTTPRequest(QUrl(server.url(QStringLiteral("/p"))));
            request->setPostValue(QStringLiteral("i"), i);
            request->setCompletionCallback([&finished](HTTPRequest *) { ++finished; });
            request->startAsynchronous(&client);
        }
        // Waiting requests count as well as running ones, so all seven are there although only
        // four may run.
        QCOMPARE(client.sharedQueue()->operationCount(), 7);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 7, 10000);
        // Exactly four: more would break the limit, fewer would mean the queue holds requests back
        // without need.
        QCOMPARE(most.load(), 4);
        QCOMPARE(client.sharedQueue()->operationCount(), 0);
    }

private:
    // Made with the test object and deleted with its contents when that goes, so nothing of the
    // run stays on disk.
    QTemporaryDir m_home;
};

// A core application without a GUI is enough, as the tests need only an event loop and the
// network.
QTEST_GUILESS_MAIN(HTTPClientTest)
#include "test_HTTPClient.moc"
