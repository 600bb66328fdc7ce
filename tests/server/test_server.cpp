/*
 * Tests the real server binary over HTTP. Most tests talk to one shared server, started once over
 * a folder of fixture archives; those that need other options or a clean upload folder start a
 * server of their own. Requests go out in two ways: fetch() and its wrappers use Qt's network
 * client, while rawExchange() writes bytes to a socket where the client would hide or refuse what
 * is being tested. Faults switched on through the server's control path stay on between requests,
 * so cleanup() switches them off. Uploads land in a shared folder under one fixed name, which the
 * upload tests remove before they begin.
 */
#include "server/support_ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Limit for one request on either way out; fetch() adds a backstop two seconds later.
constexpr int kRequestTimeoutMs = 10000;
// Has the form the server accepts: 32 uppercase hex digits and ".mp4". The rows of
// uploadRejectsBadNames_data() depart from this form.
const QString kVideoName = QStringLiteral("0123456789ABCDEF0123456789ABCDEF.mp4");
const QByteArray kInvalidHost = "<h1>Bad Request (Invalid Hostname)</h1>";

// The outcome of one request sent by fetch(). The status stays 0 when no response arrived at all,
// so a comparison with an expected code fails by itself.
struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QNetworkReply *reply = nullptr;   // for headers; deleted with the manager's next run
    qint64 ms = 0;
    // Gives an empty value for a missing header, so comparing with an empty QByteArray checks for
    // absence.
    QByteArray header(const char *name) const { return reply->rawHeader(name); }
};

// Bytes that depend on their position, so that a slice taken from the wrong offset shows. With
// seed 1 they run 1, 8, 15 and so on; byte 35 is 246 and byte 36 wraps to 253 % 251 = 2. As 7 and
// 251 share no factor, the sequence repeats only after 251 bytes.
QByteArray pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
}

// Encodes the name as UTF-8 percent escapes, so the path is plain ASCII and can also go into a
// hand-written request line.
QString themePath(const QString &file)
{
    return QStringLiteral("/themes/") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

// The order is the one the catalogue must keep; only three of these have an archive in the fixture
// folder.
const QStringList kThemes{QStringLiteral("新年主题"), QStringLiteral("浪漫主题"), QStringLiteral("电影主题"),
                          QStringLiteral("小2B主题"), QStringLiteral("文艺主题"), QStringLiteral("快乐北传")};

// An answer read straight off the socket, without a client that retries or mends anything.
struct RawAnswer
{
    // The status line and the headers. For a complete head the CRLF of the last header is kept,
    // because header() looks for it as the end of the value.
    QByteArray head;
    QByteArray body;
    bool closed = false;   // the server closed the connection
    qint64 ms = 0;

    // The code follows "HTTP/1.1 ", which is nine characters long. A head too short to hold one
    // gives 0.
    int status() const { return head.mid(9, 3).toInt(); }
    // Tells a missing header from an empty one, which header() cannot.
    bool has(const QByteArray &name) const { return headerLine(name) >= 0; }
    // Takes what lies between the colon and the line's CRLF. For "Content-Length: 10" the name has
    // 14 characters, so the value begins 15 after the start of the line, and trimming drops the
    // space.
    QByteArray header(const QByteArray &name) const
    {
        const qsizetype line = headerLine(name);
        if (line < 0)
            return {};
        const qsizetype end = head.indexOf("\r\n", line);
        return head.mid(line + name.size() + 1, end - line - name.size() - 1).trimmed();
    }

private:
    // Returns where the header's line starts, or -1. The CRLF in front of the name pins the match
    // to the start of a line, so "Range" is not found inside "Content-Range"; the 2 added skips
    // that CRLF. Both sides are lowered because header names ignore case.
    qsizetype headerLine(const QByteArray &name) const
    {
        const QByteArray lower = head.toLower();
        const qsizetype at = lower.indexOf("\r\n" + name.toLower() + ":");
        return at < 0 ? -1 : at + 2;
    }
};

// Sends the request as it stands and reads until the answer is complete by its Content-Length,
// the server closes the connection, or the time is up.
RawAnswer rawExchange(quint16 port, const QByteArray &request, int timeoutMs = kRequestTimeoutMs)
{
    RawAnswer answer;
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // With no connection the answer keeps its defaults, with status 0 and closed false.
    if (!socket.waitForConnected(timeoutMs))
        return answer;
    socket.write(request);
    QByteArray bytes;
    // Splits everything received so far anew each time, since a read may end anywhere, even inside
    // the blank line. Of the four bytes "\r\n\r\n" the first two stay with the head and the body
    // starts after the last. Returns whether the head is complete.
    const auto split = [&] {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        answer.head = end < 0 ? bytes : bytes.left(end + 2);
        answer.body = end < 0 ? QByteArray() : bytes.mid(end + 4);
        return end >= 0;
    };
    while (clock.elapsed() < timeoutMs) {
        // A false result means either that the time is up or that the connection has ended; the
        // socket's state tells which. A complete answer leaves the loop below, so closed can
        // remain false for it even if the server closes right after.
        if (!socket.waitForReadyRead(int(timeoutMs - clock.elapsed()))) {
            answer.closed = socket.state() != QAbstractSocket::ConnectedState;
            break;
        }
        bytes += socket.readAll();
        // split() must run first, because status() and header() read the head it fills in. A 304
        // has no body and may have no Content-Length, so its head is enough. Other answers without
        // that header are read until the close or the time limit.
        if (split() && (answer.status() == 304 || (answer.has("Content-Length")
                                                   && answer.body.size() >= answer.header("Content-Length").toLongLong())))
            break;
    }
    // Takes in bytes that came together with the close, then splits once more so the answer
    // includes them.
    bytes += socket.readAll();
    split();
    answer.ms = clock.elapsed();
    return answer;
}

// Pieces of a multipart upload written by hand (boundary "B"), for requests a client library
// would not send: a head alone, a chunked body, a body that trickles.
QByteArray uploadHead(const QByteArray &lengthHeader)
{
    // The caller gives one length header without its line end, and must replace "PORT" by the
    // server's port before sending. A Content-Length counts the body alone, so that replacement in
    // the head does not upset it.
    return "POST /upload_file.php HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Type: multipart/form-data; boundary=B\r\n"
        + lengthHeader + "\r\n\r\n";
}

// Leaves the closing "--B--" to the caller, so that further parts can follow.
QByteArray multipartField(const QByteArray &name, const QByteArray &value)
{
    return "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// Separate from multipartFile() so that a test can open the file part and then leave its content
// unfinished.
QByteArray multipartFileHead()
{
    return "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"v.mp4\"\r\nContent-Type: video/mp4\r\n\r\n";
}

QByteArray multipartFile(const QByteArray &bytes)
{
    return multipartFileHead() + bytes + "\r\n";
}

// Wraps a body in HTTP chunks, each led by its size in hexadecimal: 10000 bytes are announced as
// "2710". The last chunk may be shorter, and the chunk of size 0 ends the body; an empty body
// gives that one alone. The chunk size must be above zero, or the loop would not advance.
QByteArray chunked(const QByteArray &body, qsizetype chunkSize)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

// A slot whose name ends in "_data" fills the table for the slot named like it, which Qt Test then
// runs once per row. The helpers above the slots that use QCOMPARE or QVERIFY return only from
// themselves on failure.
class ServerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_content;
    QTemporaryDir m_uploads;
    // Declared after the two folders and so destroyed before them: the process is stopped before
    // its files are removed.
    ServerProcess m_server;
    QNetworkAccessManager m_net;
    QHash<QString, QByteArray> m_files;   // fixture archives by file name
    // Owns the replies until the test object goes, which keeps the reply in an Answer usable for
    // its headers through a whole test. Being declared after m_net, it is emptied before the
    // manager is destroyed.
    std::vector<std::unique_ptr<QNetworkReply>> m_replies;

    // Sends a request and waits for it in a local event loop, so that tests read as plain
    // sequences. A multipart must live as long as the reply that reads from it, which upload()
    // sees to. When one is given, the body argument is not used.
    Answer fetch(QNetworkRequest request, const QByteArray &verb = "GET", QHttpMultiPart *multipart = nullptr,
                 const QByteArray &body = {})
    {
        // Redirects are not followed, so shortLinkRoundTrip() can see the 302 and its Location.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(kRequestTimeoutMs);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply *reply = multipart ? m_net.sendCustomRequest(request, verb, multipart)
                                         : m_net.sendCustomRequest(request, verb, body);
        m_replies.emplace_back(reply);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A backstop in case the transfer time-out does not finish the reply. The loop is the
        // timer's context, so a timer left over after a quick answer does nothing once the loop is
        // gone.
        QTimer::singleShot(kRequestTimeoutMs + 2000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        // Reached when the backstop ended the loop; the answer then carries the error of an
        // aborted request.
        if (!reply->isFinished())
            reply->abort();
        Answer answer;
        answer.reply = reply;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.body = reply->readAll();
        answer.ms = clock.elapsed();
        return answer;
    }

    // The headers are set raw and as given. A "Host" among them replaces the one the client would
    // write, which the tests of invalid hosts rely on.
    Answer get(const QString &pathAndQuery, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(m_server.url(pathAndQuery));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        return fetch(request);
    }

    // The path must already be percent-encoded, and each extra header must bring its own CRLF,
    // because "Connection: close" follows directly.
    RawAnswer rawGet(const QString &path, const QByteArray &extraHeaders = {})
    {
        return rawExchange(m_server.port(), "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:"
                                                + QByteArray::number(m_server.port()) + "\r\n" + extraHeaders
                                                + "Connection: close\r\n\r\n");
    }

    // Sets a fault through the server's control path and checks that it was accepted. It lasts
    // until its "times" are used up or "mode=off" is sent.
    void fault(const QString &query)
    {
        const Answer answer = get(QStringLiteral("/_fault?") + query);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("ok"));
    }

    // Hidden and system entries are listed too, so that a partial file under a dotted name would
    // also be noticed. The sorting makes two listings comparable.
    QStringList uploadsListing() const
    {
        return QDir(m_uploads.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // The order of the list is the order on the wire. An entry called "file" only marks where the
    // video goes; its own value is ignored and the bytes come from the second argument.
    Answer upload(const QList<QPair<QString, QByteArray>> &parts, const QByteArray &video)
    {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // Must be the same text as the boundary in the Content-Type header below, which is written
        // by hand.
        multipart->setBoundary("0xKhTmLbOuNdArY");
        for (const auto &[name, value] : parts) {
            QHttpPart part;
            if (name == QLatin1String("file")) {
                part.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(kVideoName));
                part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("video/mp4"));
                part.setBody(video);
            } else {
                part.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"%1\"").arg(name));
                part.setBody(value);
            }
            multipart->append(part);
        }
        QNetworkRequest request(m_server.url(QStringLiteral("/upload_file.php")));
        // The header exactly as the application's upload sends it, charset before the boundary.
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY"));
        const Answer answer = fetch(request, "POST", multipart);
        // The reply is finished by now; as its child, the multipart is deleted along with it.
        multipart->setParent(answer.reply);
        return answer;
    }

    // Without the long URL the field is left out altogether, which is a different case from an
    // empty one. Percent-encoding hides the "&" and "=" of the URL's own query, so it stays one
    // field of the form.
    Answer shorten(const QString &longUrl, bool withLongUrl = true)
    {
        QByteArray form = "source=123456789";
        if (withLongUrl)
            form += "&url_long=" + QUrl::toPercentEncoding(longUrl);
        QNetworkRequest request(m_server.url(QStringLiteral("/2/short_url/shorten.json")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        return fetch(request, "POST", nullptr, form);
    }

    // Opening for writing alone also truncates, so a file can be rewritten with shorter content.
    // It is closed on return and can then be read by the server.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_content.isValid() && m_uploads.isValid());
        // Three of the six themes, out of order on disk, plus files outside the theme list.
        m_files = {
            {QStringLiteral("新年主题.zip"), pattern(100000, 1)},
            {QStringLiteral("电影主题.zip"), pattern(3000, 2)},
            {QStringLiteral("快乐北传.zip"), pattern(10, 3)},
            {QStringLiteral("empty.zip"), QByteArray()},
            {QStringLiteral("notes.txt"), "not a theme"},
        };
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
            writeFile(m_content.filePath(it.key()), it.value());
        // Sparse, so 3 GiB cost nothing: offsets that need more than 31 bits.
        QFile huge(m_content.filePath(QStringLiteral("huge.bin")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // The size is 3221225472 bytes. The cast comes before the shift because the result does
        // not fit a 32-bit int.
        QVERIFY(huge.resize(qint64(3) << 30));
        huge.close();

        QVERIFY(m_server.start({QStringLiteral("--content"), m_content.path(), QStringLiteral("--uploads"), m_uploads.path()}));
    }

    // Qt Test calls this after each test and each data row, failed ones included, so a fault left
    // on cannot reach the next one.
    void cleanup()
    {
        fault(QStringLiteral("mode=off"));
    }

    void catalogueKeepsEveryThemeAtItsPosition()
    {
        const Answer answer = get(QStringLiteral("/client/ios/json_data/mvt_ios.json"));
        QCOMPARE(answer.status, 200);
        const QJsonArray items = QJsonDocument::fromJson(answer.body).object().value("MVT").toArray();
        // Collected in the order received and compared with kThemes at the end, which also catches
        // an empty catalogue, for which the loop checks nothing.
        QStringList names;
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            names << item.value("item_name").toString();
            for (const char *key : {"description", "cost", "version"})
                QVERIFY2(item.value(key).isString(), key);
            // The URL must work as given, Chinese name and all; a missing archive answers 404.
            const QString url = item.value("download_url").toString();
            QVERIFY2(url.startsWith(m_server.baseUrl() + "/themes/"), qPrintable(url));
            const QString file = names.last() + ".zip";
            // Asks for the address exactly as the catalogue gives it instead of building it with
            // themePath(), so an address encoded wrongly would fail here.
            const Answer archive = fetch(QNetworkRequest(QUrl(url)));
            if (m_files.contains(file)) {
                QCOMPARE(archive.status, 200);
                QCOMPARE(archive.body, m_files.value(file));
                QCOMPARE(archive.header("Content-Type"), QByteArray("application/zip"));
            } else {
                QCOMPARE(archive.status, 404);
            }
        }
        // Three of the six archives are missing, and no later theme moves up into their places.
        QCOMPARE(names, kThemes);
    }

    // An empty range means that no Range header is sent, and an empty contentRange that the answer
    // must have none. The last two columns give the slice of the file expected as the body.
    void ranges_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length");
        const QString big = QStringLiteral("新年主题.zip");
        // Both ends of a range are inclusive: from 99990 to the last byte, 99999, makes 10 bytes.
        QTest::newRow("resume from N") << big << QByteArray("bytes=99990-") << 206 << QByteArray("bytes 99990-99999/100000") << qint64(99990) << qint64(10);
        QTest::newRow("N to M") << big << QByteArray("bytes=10-19") << 206 << QByteArray("bytes 10-19/100000") << qint64(10) << qint64(10);
        // An end past the file is cut to the last byte: 99000 to 99999 is 1000 bytes.
        QTest::newRow("M past the end") << big << QByteArray("bytes=99000-500000") << 206 << QByteArray("bytes 99000-99999/100000") << qint64(99000) << qint64(1000);
        QTest::newRow("suffix") << big << QByteArray("bytes=-5") << 206 << QByteArray("bytes 99995-99999/100000") << qint64(99995) << qint64(5);
        QTest::newRow("N at the size") << big << QByteArray("bytes=100000-") << 416 << QByteArray("bytes */100000") << qint64(0) << qint64(0);
        // An empty file has no byte 0, so even the widest range cannot be met.
        QTest::newRow("empty file") << QStringLiteral("empty.zip") << QByteArray("bytes=0-") << 416 << QByteArray("bytes */0") << qint64(0) << qint64(0);
        QTest::newRow("unit in capitals") << big << QByteArray("BYTES=5-9") << 206 << QByteArray("bytes 5-9/100000") << qint64(5) << qint64(5);
        // From here on, a header the server cannot use as one range is ignored and the whole file
        // is sent with 200.
        QTest::newRow("malformed: letters") << big << QByteArray("bytes=abc") << 200 << QByteArray() << qint64(0) << qint64(100000);
        QTest::newRow("malformed: end before start") << big << QByteArray("bytes=20-10") << 200 << QByteArray() << qint64(0) << qint64(100000);
        // Twenty digits do not fit a signed 64-bit number, so this start must be recognised as too
        // large instead of wrapping to some other offset.
        QTest::newRow("malformed: 20-digit start") << big << QByteArray("bytes=99999999999999999999-") << 200 << QByteArray() << qint64(0) << qint64(100000);
        QTest::newRow("unknown unit") << big << QByteArray("items=0-5") << 200 << QByteArray() << qint64(0) << qint64(100000);
        QTest::newRow("several ranges: whole") << big << QByteArray("bytes=0-1,5-6") << 200 << QByteArray() << qint64(0) << qint64(100000);
        QTest::newRow("no range") << big << QByteArray() << 200 << QByteArray() << qint64(0) << qint64(100000);
        // The last 72 bytes of the 3 GiB file: 3221225472 - 72 = 3221225400. The offset is above
        // 2147483647, so a signed 32-bit value anywhere on the way would spoil it.
        QTest::newRow("beyond 32 bits") << QStringLiteral("huge.bin") << QByteArray("bytes=3221225400-") << 206
                                        << QByteArray("bytes 3221225400-3221225471/3221225472") << qint64(3221225400) << qint64(72);
    }

    void ranges()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!range.isEmpty())
            headers.append(qMakePair(QByteArray("Range"), range));
        const Answer answer = get(themePath(file), headers);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Range"), contentRange);
        // The columns after this describe file content, which a 416 does not carry.
        if (status == 416)
            return;
        QCOMPARE(answer.header("Content-Length").toLongLong(), length);
        // The large file is not in m_files. It was only resized and never written, so it reads as
        // zeros.
        QCOMPARE(answer.body, m_files.contains(file) ? m_files.value(file).mid(first, length) : QByteArray(length, '\0'));
    }

    void conditionalRequests_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("value");   // $etag and $date stand for the file's own
        QTest::addColumn<bool>("withRange");
        QTest::addColumn<int>("status");
        QTest::newRow("If-None-Match same") << QByteArray("If-None-Match") << QByteArray("$etag") << false << 304;
        QTest::newRow("If-None-Match in a list") << QByteArray("If-None-Match") << QByteArray("\"x\", $etag") << false << 304;
        QTest::newRow("If-None-Match other") << QByteArray("If-None-Match") << QByteArray("\"other\"") << false << 200;
        QTest::newRow("If-Modified-Since same") << QByteArray("If-Modified-Since") << QByteArray("$date") << false << 304;
        QTest::newRow("If-Modified-Since older") << QByteArray("If-Modified-Since") << QByteArray("Sat, 01 Jan 2000 00:00:00 GMT") << false << 200;
        // If-Range makes the range depend on the tag: while it matches, the part is sent with 206;
        // once it differs, the whole file comes with 200, so that parts of two versions are never
        // joined.
        QTest::newRow("If-Range same") << QByteArray("If-Range") << QByteArray("$etag") << true << 206;
        QTest::newRow("If-Range changed") << QByteArray("If-Range") << QByteArray("\"other\"") << true << 200;
    }

    void conditionalRequests()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, value);
        QFETCH(bool, withRange);
        QFETCH(int, status);
        const QString path = themePath(QStringLiteral("电影主题.zip"));
        // A plain request comes first to learn the file's tag and date, which the placeholders in
        // the row are then replaced with.
        const Answer plain = get(path);
        QCOMPARE(plain.status, 200);
        const QByteArray etag = plain.header("ETag");
        const QByteArray date = plain.header("Last-Modified");
        QVERIFY(etag.startsWith('"') && !date.isEmpty());
        QCOMPARE(plain.header("Cache-Control"), QByteArray("no-cache"));

        QList<QPair<QByteArray, QByteArray>> headers{{header, QByteArray(value).replace("$etag", etag).replace("$date", date)}};
        if (withRange)
            headers.append(qMakePair(QByteArray("Range"), QByteArray("bytes=100-")));
        const Answer answer = get(path, headers);
        QCOMPARE(answer.status, status);
        const QByteArray whole = m_files.value(QStringLiteral("电影主题.zip"));
        // A range from 100 of the 3000-byte archive leaves 2900 bytes; a 200 must bring all 3000
        // even though a range was asked for.
        QCOMPARE(answer.body, status == 304 ? QByteArray() : status == 206 ? whole.mid(100) : whole);
        QCOMPARE(answer.header("ETag"), etag);
        // A 304 stands for the unchanged body; it must not claim a length of its own.
        if (status == 304)
            QVERIFY(!answer.reply->hasRawHeader("Content-Length"));
    }

    // Read off the socket: an HTTP client may send a cut request again by itself and hide the cut.
    void faultModes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("length");     // Content-Length announced
        QTest::addColumn<QByteArray>("body");   // "whole" or the exact bytes that arrive
        QTest::addColumn<qint64>("minMs");
        const QByteArray whole = pattern(100000, 1);
        // The announced length stays that of the whole file while only the first 1000 bytes
        // arrive; this mismatch is how a client can tell that the answer was cut.
        QTest::newRow("cut") << "mode=cut&after=1000" << QByteArray() << 200 << qint64(100000) << whole.left(1000) << qint64(0);
        // The count starts at the beginning of the range: 99500 bytes are announced from offset
        // 500, and bytes 500 to 509 arrive.
        QTest::newRow("cut a range") << "mode=cut&after=10" << QByteArray("bytes=500-") << 206 << qint64(99500) << whole.mid(500, 10) << qint64(0);
        // Asks for one second but requires only 900 ms, which leaves room for the clocks of two
        // processes.
        QTest::newRow("stall") << "mode=stall&seconds=1" << QByteArray() << 200 << qint64(100000) << QByteArray("whole") << qint64(900);
        QTest::newRow("status") << "mode=status&code=503" << QByteArray() << 503 << qint64(18) << QByteArray("fault: status 503\n") << qint64(0);
        // The server acts as one without range support: the header is ignored and the full file
        // comes with 200.
        QTest::newRow("norange") << "mode=norange" << QByteArray("bytes=500-") << 200 << qint64(100000) << QByteArray("whole") << qint64(0);
    }

    void faultModes()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, length);
        QFETCH(QByteArray, body);
        QFETCH(qint64, minMs);
        const QString path = themePath(QStringLiteral("新年主题.zip"));
        const QByteArray whole = m_files.value(QStringLiteral("新年主题.zip"));
        const QByteArray headers = range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n";

        // Limited to one request, so that the second request below can show the fault has worn off
        // by itself.
        fault(query + "&times=1");
        const RawAnswer answer = rawGet(path, headers);
        QCOMPARE(answer.status(), status);
        QCOMPARE(answer.header("Content-Length").toLongLong(), length);
        QCOMPARE(answer.body, body == "whole" ? whole : body);
        // Only a short body proves a cut. For a complete answer rawExchange() stops reading before
        // it would notice a close.
        if (answer.body.size() < length)
            QVERIFY(answer.closed);   // cut: the server closed the connection mid-body
        QVERIFY2(answer.ms >= minMs, qPrintable(QString::number(answer.ms)));

        // times=1: the next request is served normally.
        const RawAnswer next = rawGet(path, headers);
        // Both rows with a range start at 500, hence the fixed offset.
        QCOMPARE(next.body, range.isEmpty() ? whole : whole.mid(500));
    }

    // The requests lack their final blank line; the test adds "Connection: close" and the line
    // ends that complete the head. The rows cover successes, refusals and a head that is not HTTP
    // at all, because an answer made on an early error path needs its date too.
    void everyAnswerIsDated_data()
    {
        QTest::addColumn<QByteArray>("request");   // $host stands for the server's own
        QTest::addColumn<int>("status");
        const QByteArray archive = "GET " + themePath(QStringLiteral("新年主题.zip")).toLatin1() + " HTTP/1.1\r\nHost: $host\r\n";
        QTest::newRow("document") << QByteArray("GET /client/ios/json_data/mvt_ios.json HTTP/1.1\r\nHost: $host\r\n") << 200;
        QTest::newRow("range") << archive + "Range: bytes=0-9\r\n" << 206;
        // The "*" matches whatever tag the file has, so no request is needed to learn it first.
        QTest::newRow("not modified") << archive + "If-None-Match: *\r\n" << 304;
        QTest::newRow("unsatisfiable") << archive + "Range: bytes=100000-\r\n" << 416;
        QTest::newRow("malformed range") << archive + "Range: bytes=abc\r\n" << 200;
        QTest::newRow("unknown path") << QByteArray("GET /nowhere HTTP/1.1\r\nHost: $host\r\n") << 404;
        QTest::newRow("invalid host") << QByteArray("GET / HTTP/1.1\r\nHost: evil.example\r\n") << 400;
        QTest::newRow("bad request line") << QByteArray("NONSENSE\r\n") << 400;
    }

    void everyAnswerIsDated()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        request.replace("$host", "127.0.0.1:" + QByteArray::number(m_server.port()));
        const RawAnswer answer = rawExchange(m_server.port(), request + "Connection: close\r\n\r\n");
        QCOMPARE(answer.status(), status);
        const QByteArray date = answer.header("Date");
        // The C locale is used because the header's day and month names are English whatever the
        // user's language. "GMT" is quoted as literal text and so sets no zone; the next line
        // marks the time as UTC without shifting it.
        QDateTime sent = QLocale::c().toDateTime(QString::fromLatin1(date), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        sent.setTimeSpec(Qt::UTC);
        QVERIFY2(sent.isValid(), date.constData());
        // A day of tolerance, either way: this is to catch a wrong date, not a clock that is
        // slightly off.
        QVERIFY2(qAbs(sent.secsTo(QDateTime::currentDateTimeUtc())) < 24 * 3600, date.constData());
        if (status == 304)
            QVERIFY(!answer.has("Content-Length"));
    }

    // Clients that send their request heads a byte at a time hold no worker: others are served
    // at once, and the slow ones are closed at the head deadline.
    void slowClientsStallNoOne()
    {
        QTemporaryDir uploads;
        ServerProcess server;
        QVERIFY(server.start({QStringLiteral("--content"), m_content.path(), QStringLiteral("--uploads"), uploads.path(),
                              QStringLiteral("--header-timeout"), QStringLiteral("3")}));
        // Started before the first connection, so the time measured at the end cannot be shorter
        // than what the earliest connection really had.
        QElapsedTimer sinceFirstConnection;
        sinceFirstConnection.start();
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 200; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), server.port());
            QVERIFY(socket->waitForConnected(kRequestTimeoutMs));
            socket->write("G");
            socket->flush();
            slow.push_back(std::move(socket));
        }
        const QByteArray request = "GET /client/ios/json_data/mvt_ios.json HTTP/1.1\r\nHost: 127.0.0.1:"
            + QByteArray::number(server.port()) + "\r\nConnection: close\r\n\r\n";
        // Each round adds one more byte to all 200 heads, which keeps the connections active but
        // unfinished, and then times an ordinary request beside them. The three waits add up to
        // 900 ms, well within the 3 seconds allowed for a head.
        for (int round = 0; round < 3; ++round) {
            QTest::qWait(300);
            for (auto &socket : slow) {
                socket->write("E");
                socket->flush();
            }
            const RawAnswer answer = rawExchange(server.port(), request);
            QCOMPARE(answer.status(), 200);
            QVERIFY2(answer.ms < 1000, qPrintable(QStringLiteral("round %1: %2 ms").arg(round).arg(answer.ms)));
        }
        for (auto &socket : slow) {
            // All sockets share one budget of 20 seconds from the start instead of 20 seconds
            // each. The lower bound of 0 matters because Qt takes a wait of -1 as waiting without
            // end.
            const int left = int(std::max<qint64>(0, 20000 - sinceFirstConnection.elapsed()));
            // The state is looked at first, because waitForDisconnected() returns false for a
            // socket that is already closed.
            QVERIFY(socket->state() == QAbstractSocket::UnconnectedState || socket->waitForDisconnected(left));
        }
        // The deadline runs from each connection's accept, after this clock started.
        QVERIFY2(sinceFirstConnection.elapsed() >= 3000, qPrintable(QString::number(sinceFirstConnection.elapsed())));
    }

    // The page for an unknown application must be HTML in UTF-8 as well, since one test checks the
    // type for all rows.
    void storePages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the application's review page") << "/store/miravelt" << 200 << QStringLiteral("评价");
        QTest::newRow("the messenger's download page") << "/store/wechat" << 200 << QStringLiteral("免费下载微信");
        QTest::newRow("no such application") << "/store/other" << 404 << QStringLiteral("没有这个应用");
    }

    void storePages()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, shown);
        const Answer answer = get(path);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY2(QString::fromUtf8(answer.body).contains(shown), answer.body.constData());
    }

    void faultPathsAndCounts()
    {
        const QString catalogue = QStringLiteral("/client/ios/json_data/mvt_ios.json");
        const QString archive = themePath(QStringLiteral("快乐北传.zip"));
        // The default path is the archives only.
        fault(QStringLiteral("mode=status&code=500"));
        QCOMPARE(get(catalogue).status, 200);
        QCOMPARE(get(archive).status, 500);
        // A path of its own, for two requests, beside the archive fault.
        fault(QStringLiteral("mode=status&code=404&path=/client/&times=2"));
        // The two counted requests use the fault up, and the third is normal again. The archive
        // fault set before has no count and is still on afterwards.
        QCOMPARE(get(catalogue).status, 404);
        QCOMPARE(get(catalogue).status, 404);
        QCOMPARE(get(catalogue).status, 200);
        QCOMPARE(get(archive).status, 500);
        // A cut works on a generated document as well.
        fault(QStringLiteral("mode=cut&after=7&path=/client/"));
        // Read raw, because the network client might repeat a cut request and get a different
        // result.
        const RawAnswer cut = rawGet(catalogue);
        QCOMPARE(cut.body.size(), 7);
        QVERIFY(cut.header("Content-Length").toLongLong() > 7);
        QVERIFY(cut.closed);
        // Given without a path, this ends both the fault on the archives and the one on
        // "/client/".
        fault(QStringLiteral("mode=off"));
        QCOMPARE(get(archive).status, 200);
        QCOMPARE(get(catalogue).error, QNetworkReply::NoError);
    }

    void faultControlRejectsBadRequests_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("no mode") << "after=3";
        QTest::newRow("unknown mode") << "mode=explode";
        QTest::newRow("cut without after") << "mode=cut";
        QTest::newRow("status out of range") << "mode=status&code=99";
        QTest::newRow("stall without seconds") << "mode=stall";
        QTest::newRow("times zero") << "mode=norange&times=0";
        QTest::newRow("relative path") << "mode=norange&path=themes";
    }

    // A refused request must also leave nothing switched on, which the archive request afterwards
    // shows.
    void faultControlRejectsBadRequests()
    {
        QFETCH(QString, query);
        QCOMPARE(get(QStringLiteral("/_fault?") + query).status, 400);
        QCOMPARE(get(themePath(QStringLiteral("快乐北传.zip"))).status, 200);
    }

    // With the file first, the server receives the video before it knows the name to store it
    // under, so both orders need to work.
    void uploadStoresVideo_data()
    {
        QTest::addColumn<bool>("nameFirst");
        QTest::newRow("fields, then file") << true;
        QTest::newRow("file, then fields") << false;
    }

    void uploadStoresVideo()
    {
        QFETCH(bool, nameFirst);
        // A video left by an earlier test would make the server refuse a different one under the
        // same name.
        QFile::remove(m_uploads.filePath(kVideoName));
        const QByteArray video = pattern(300000, 9);
        QList<QPair<QString, QByteArray>> parts{{"name", kVideoName.toLatin1()}, {"describe", "祝福视频"}, {"uid", "AABBCCDDEEFF"}, {"client", "iPhone"}};
        if (nameFirst)
            parts.append(qMakePair(QStringLiteral("file"), QByteArray()));
        else
            parts.prepend(qMakePair(QStringLiteral("file"), QByteArray()));
        const Answer answer = upload(parts, video);
        QCOMPARE(answer.status, 200);
        QCOMPARE(QJsonDocument::fromJson(answer.body).object().value("result").toString(), QStringLiteral("ok"));
        // Exactly one entry: the finished video and no temporary file beside it.
        QCOMPARE(uploadsListing(), QStringList{kVideoName});
        QFile stored(m_uploads.filePath(kVideoName));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), video);

        // The page plays the file it names, which is served with ranges like the archives.
        const Answer page = get(QStringLiteral("/v_show/") + kVideoName);
        QCOMPARE(page.status, 200);
        const QByteArray source = "src=\"/videos/" + kVideoName.toLatin1() + "\"";
        QVERIFY2(page.body.contains(source), page.body.constData());
        const Answer part = get(QStringLiteral("/videos/") + kVideoName, {{"Range", "bytes=1000-1999"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.header("Content-Type"), QByteArray("video/mp4"));
        // Bytes 1000 to 1999, both included, are 1000 bytes.
        QCOMPARE(part.body, video.mid(1000, 1000));
    }

    void uploadRejectsBadNames_data()
    {
        QTest::addColumn<QByteArray>("name");   // empty: no name field
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("nameFirst");
        // One digit short on purpose: used as it is for the wrong length, or with an "F" added
        // where only the extension should be wrong.
        const QByteArray hex31 = "0123456789ABCDEF0123456789ABCDE";
        QTest::newRow("lowercase hex") << QByteArray("0123456789abcdef0123456789abcdef.mp4") << true << true;
        QTest::newRow("31 digits") << QByteArray(hex31 + ".mp4") << true << true;
        QTest::newRow("other extension") << QByteArray(hex31 + "F.mov") << true << true;
        // "../" and 29 digits make 32 characters before the extension, as many as in a good name,
        // so a check of the length alone would let it pass.
        QTest::newRow("path escape") << QByteArray("../0123456789ABCDEF0123456789ABC.mp4") << true << true;
        QTest::newRow("absolute path") << QByteArray("/tmp/0123456789ABCDEF0123456789ABCD.mp4") << true << true;
        // Here the name arrives after the file, so the refusal comes when the video has already
        // been received.
        QTest::newRow("bad name after the file") << QByteArray("../../evil.mp4") << true << false;
        QTest::newRow("no name") << QByteArray() << true << true;
        QTest::newRow("no file part") << kVideoName.toLatin1() << false << true;
    }

    void uploadRejectsBadNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, withFile);
        QFETCH(bool, nameFirst);
        QFile::remove(m_uploads.filePath(kVideoName));
        // Compared afterwards instead of expecting an empty folder, so the test does not depend on
        // what other tests have stored.
        const QStringList before = uploadsListing();
        QList<QPair<QString, QByteArray>> parts{{"describe", "祝福视频"}};
        if (!name.isEmpty())
            parts.append(qMakePair(QStringLiteral("name"), name));
        if (withFile)
            nameFirst ? parts.append(qMakePair(QStringLiteral("file"), QByteArray())) : parts.prepend(qMakePair(QStringLiteral("file"), QByteArray()));
        const Answer answer = upload(parts, pattern(200000, 4));
        QCOMPARE(answer.status, 400);
        QCOMPARE(uploadsListing(), before);
        // The names with a path could have put a file outside the upload folder, where the listing
        // would not show it.
        QVERIFY(!QFile::exists(QDir(m_uploads.path()).filePath(QStringLiteral("../evil.mp4"))));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/0123456789ABCDEF0123456789ABCD.mp4")));
    }

    // A bad name keeps the file part off the disk; a good name given after it does not bring
    // the missing file back.
    void uploadNameGivenAgainAfterTheFile()
    {
        QFile::remove(m_uploads.filePath(kVideoName));
        const QStringList before = uploadsListing();
        // The parts are sent in this order: bad name, file, good name. The final name is valid,
        // yet the request must fail as a whole.
        const Answer answer = upload({{"name", "../evil.mp4"}, {"file", {}}, {"name", kVideoName.toLatin1()}}, pattern(5000, 8));
        QCOMPARE(answer.status, 400);
        QCOMPARE(uploadsListing(), before);
        QCOMPARE(get(themePath(QStringLiteral("快乐北传.zip"))).status, 200);
    }

    // The name itself is valid; what is refused is the form encoding, which cannot carry a file
    // part.
    void uploadRejectsPlainForm()
    {
        QNetworkRequest request(m_server.url(QStringLiteral("/upload_file.php")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        const Answer answer = fetch(request, "POST", nullptr, "name=" + kVideoName.toLatin1() + "&uid=x");
        QCOMPARE(answer.status, 400);
    }

    // A name is stored once: a different video under it is refused and the first one stays;
    // the very same video again (a retry whose answer was lost) is accepted, replacing nothing.
    void uploadRefusesTakenName_data()
    {
        QTest::addColumn<bool>("nameFirst");
        QTest::newRow("name before the file") << true;
        QTest::newRow("name after the file") << false;
    }

    void uploadRefusesTakenName()
    {
        QFETCH(bool, nameFirst);
        QFile::remove(m_uploads.filePath(kVideoName));
        const auto send = [&](const QByteArray &video) {
            QList<QPair<QString, QByteArray>> parts{{"name", kVideoName.toLatin1()}, {"uid", "AABBCCDDEEFF"}};
            nameFirst ? parts.append(qMakePair(QStringLiteral("file"), QByteArray()))
                      : parts.prepend(qMakePair(QStringLiteral("file"), QByteArray()));
            return upload(parts, video);
        };
        const QByteArray first = pattern(200000, 5);
        QCOMPARE(send(first).status, 200);
        const QByteArray same = first;
        QByteArray other = first;
        // One byte differs and the size is the same, so the server has to compare content to tell
        // the two videos apart.
        other[100] = char(other[100] + 1);
        // The identical video comes last, after two refusals, so its 200 also shows that those
        // left the stored file as it was. After each attempt the file must still hold the first
        // video.
        for (const auto &[video, status] : {std::pair{other, 409}, std::pair{pattern(1000, 6), 409}, std::pair{same, 200}}) {
            const Answer answer = send(video);
            QCOMPARE(answer.status, status);
            QCOMPARE(uploadsListing(), QStringList{kVideoName});
            QFile stored(m_uploads.filePath(kVideoName));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QVERIFY(stored.readAll() == first);
        }
    }

    // Bodies past the upload limit are refused with 413 and nothing is kept, whether the length
    // is announced or the body just goes on.
    void uploadLimit_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray fields = multipartField("name", kVideoName.toLatin1());
        // The limit set in the test is 100000 bytes for the body; 90000 bytes of video leave room
        // for the boundaries and the name field.
        const QByteArray withinLimit = fields + multipartFile(pattern(90000, 7)) + "--B--\r\n";
        // The video alone is one byte over the limit, whatever the multipart text adds.
        const QByteArray pastLimit = fields + multipartFile(pattern(100001, 7)) + "--B--\r\n";
        QTest::newRow("within the limit") << uploadHead("Content-Length: " + QByteArray::number(withinLimit.size())) + withinLimit << 200;
        // Only the head: the body is refused before a byte of it is read.
        QTest::newRow("announced past the limit") << uploadHead("Content-Length: 100001") << 413;
        // A chunked body announces no total, so the server can only find out by counting while it
        // reads.
        QTest::newRow("chunked past the limit") << uploadHead("Transfer-Encoding: chunked") + chunked(pastLimit, 10000) << 413;
    }

    void uploadLimit()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QTemporaryDir uploads;
        ServerProcess server;
        QVERIFY(server.start({QStringLiteral("--content"), m_content.path(), QStringLiteral("--uploads"), uploads.path(),
                              QStringLiteral("--upload-limit"), QStringLiteral("100000")}));
        // Only the head contains "PORT", so the replacement leaves the announced body length
        // correct.
        const RawAnswer answer = rawExchange(server.port(), request.replace("PORT", QByteArray::number(server.port())), 4000);
        QCOMPARE(answer.status(), status);
        const QStringList stored = QDir(uploads.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(stored, status == 200 ? QStringList{kVideoName} : QStringList());
    }

    // Uploads whose bodies trickle in hold only a few workers: a catalogue request is still
    // answered at once, whether they all come from one client or from many.
    void slowUploadsStallNoOne_data()
    {
        // The number of loopback addresses that the 80 connections are spread over.
        QTest::addColumn<int>("clients");
        QTest::newRow("one client") << 1;
        QTest::newRow("ten clients") << 10;
    }

    void slowUploadsStallNoOne()
    {
        QFETCH(int, clients);
        QTemporaryDir uploads;
        ServerProcess server;
        QVERIFY(server.start({QStringLiteral("--content"), m_content.path(), QStringLiteral("--uploads"), uploads.path()}));
        // Announces a million bytes, of which each connection sends its opening and then at most 4
        // KiB, so that none of these uploads can complete during the test.
        const QByteArray head = uploadHead("Content-Length: 1000000").replace("PORT", QByteArray::number(server.port()))
            + multipartField("name", kVideoName.toLatin1()) + multipartFileHead();
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 80; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            // Other clients come from other loopback addresses.
            QVERIFY(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(1 + i % clients))));
            socket->connectToHost(QStringLiteral("127.0.0.1"), server.port());
            QVERIFY(socket->waitForConnected(kRequestTimeoutMs));
            socket->write(head);
            socket->flush();
            slow.push_back(std::move(socket));
        }
        const QByteArray catalogue = "GET /client/ios/json_data/mvt_ios.json HTTP/1.1\r\nHost: 127.0.0.1:"
            + QByteArray::number(server.port()) + "\r\nConnection: close\r\n\r\n";
        const QByteArray kibibyte(1024, 'x');
        for (int round = 0; round < 4; ++round) {
            for (auto &socket : slow) {
                // The server may already have turned some of these connections away, which is not
                // a failure here.
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(kibibyte);
            }
            QTest::qWait(500);
            const RawAnswer answer = rawExchange(server.port(), catalogue, 3000);
            QCOMPARE(answer.status(), 200);
            QVERIFY2(answer.ms < 1000, qPrintable(QStringLiteral("round %1: %2 ms").arg(round).arg(answer.ms)));
        }
        // Drops the connections in the middle of their uploads. The folder is then checked at
        // once: no unfinished file may show in it, not even a hidden one.
        slow.clear();
        QVERIFY(QDir(uploads.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }

    void videoPageEscapesAndMisses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("shown");   // what the 404 page must show of the name
        // The server decodes the escapes in the path before it writes the name into the page, so
        // the markup characters have to be escaped again as HTML.
        QTest::newRow("markup in the name") << "/v_show/%3Cscript%3Ealert(1)%3C%2Fscript%3E"
                                            << QByteArray("&lt;script&gt;alert(1)&lt;/script&gt;");
        QTest::newRow("quote and ampersand") << "/v_show/a%22b%26c" << QByteArray("a&quot;b&amp;c");
        QTest::newRow("video never uploaded") << "/v_show/FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.mp4" << QByteArray("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.mp4");
        // The empty text is contained in any body, so this row checks only the status and that no
        // script tag appears.
        QTest::newRow("file of no video") << "/videos/FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.mp4" << QByteArray();
    }

    void videoPageEscapesAndMisses()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, shown);
        const Answer answer = get(path);
        QCOMPARE(answer.status, 404);
        QVERIFY(!answer.body.contains("<script"));
        QVERIFY2(answer.body.contains(shown), answer.body.constData());
    }

    void shortLinkRoundTrip()
    {
        // The query has non-ASCII text and an "&", both of which must come through the form, the
        // JSON and the redirect unchanged.
        const QString longUrl = m_server.baseUrl() + QStringLiteral("/v_show/") + kVideoName + QStringLiteral("?from=短信&x=1");
        const Answer answer = shorten(longUrl);
        QCOMPARE(answer.status, 200);
        const QJsonObject first = QJsonDocument::fromJson(answer.body).object().value("urls").toArray().at(0).toObject();
        QCOMPARE(first.value("url_long").toString(), longUrl);
        QCOMPARE(first.value("result").toBool(), true);
        const QString shortUrl = first.value("url_short").toString();
        QVERIFY2(shortUrl.startsWith(m_server.baseUrl() + "/s/"), qPrintable(shortUrl));

        const Answer redirect = fetch(QNetworkRequest(QUrl(shortUrl)));
        QCOMPARE(redirect.status, 302);
        // Compared as URLs, because the header holds the percent-encoded form of the address.
        QCOMPARE(QUrl::fromEncoded(redirect.header("Location")), QUrl(longUrl));

        // One link per long URL; another URL gets another one.
        const auto shortOf = [&](const QString &url) {
            return QJsonDocument::fromJson(shorten(url).body).object()["urls"].toArray().at(0).toObject()["url_short"].toString();
        };
        // Shortening the same address again must return the code it already has.
        QCOMPARE(shortOf(longUrl), shortUrl);
        QVERIFY(shortOf(QStringLiteral("https://example.com/other")) != shortUrl);
        QCOMPARE(get(QStringLiteral("/s/nosuchcode")).status, 404);
    }

    void shortLinkRejects_data()
    {
        QTest::addColumn<QString>("longUrl");
        QTest::addColumn<bool>("given");
        QTest::newRow("javascript") << "javascript:alert(1)" << true;
        QTest::newRow("file") << "file:///etc/passwd" << true;
        QTest::newRow("ftp") << "ftp://example.com/x" << true;
        QTest::newRow("no scheme") << "example.com/x" << true;
        // The scheme is an accepted one; only the missing host is wrong.
        QTest::newRow("no host") << "http:///x" << true;
        QTest::newRow("missing") << QString() << false;
    }

    void shortLinkRejects()
    {
        QFETCH(QString, longUrl);
        QFETCH(bool, given);
        const Answer answer = shorten(longUrl, given);
        QCOMPARE(answer.status, 400);
        const QJsonObject object = QJsonDocument::fromJson(answer.body).object();
        // A refusal must not look like a success: no list of links, but an error text.
        QVERIFY(!object.contains("urls"));
        QVERIFY(object.value("error").isString());
    }

    // The shared server was started without "--push", so this looks at the document it serves
    // without one, and checks only its form, not its wording. The version has to be a JSON number,
    // not a string.
    void pushDocument()
    {
        const Answer answer = get(QStringLiteral("/client/ios/push_msg/miravelt_push_msg.json"));
        QCOMPARE(answer.status, 200);
        const QJsonObject document = QJsonDocument::fromJson(answer.body).object();
        QVERIFY(document.value("VERSION").isDouble());
        const QJsonObject push = document.value("PUSH").toObject();
        for (const char *key : {"NAME", "TEXT", "LINK"})
            QVERIFY2(!push.value(key).toString().isEmpty(), key);
        QVERIFY(!document.value("BLESSING_MSG").toString().isEmpty());
    }

    void invalidHostOnEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("catalogue") << "/client/ios/json_data/mvt_ios.json" << QByteArray("evil.example");
        QTest::newRow("archive") << themePath(QStringLiteral("新年主题.zip")) << QByteArray("evil.example");
        // A loopback address too, but not the one the server goes by.
        QTest::newRow("push") << "/client/ios/push_msg/miravelt_push_msg.json" << QByteArray("127.0.0.2");
        QTest::newRow("fault control") << "/_fault?mode=status&code=500" << QByteArray("evil.example");
        QTest::newRow("unknown path") << "/nowhere" << QByteArray("evil.example");
        // The address is right and only the port differs, so the port must be part of the
        // comparison.
        QTest::newRow("other port") << "/client/ios/json_data/mvt_ios.json" << QByteArray("127.0.0.1:1");
    }

    void invalidHostOnEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, host);
        const Answer answer = get(path, {{"Host", host}});
        QCOMPARE(answer.status, 400);
        // The same fixed text on each path, so the host is judged before the path makes a
        // difference. For the fault row this also means the fault is not set.
        QCOMPARE(answer.body, kInvalidHost);
        QCOMPARE(get(themePath(QStringLiteral("快乐北传.zip"))).status, 200);   // no fault was switched on
    }

    void requestLog()
    {
        get(themePath(QStringLiteral("新年主题.zip")), {{"Range", "bytes=99990-"}});
        // From 99990 to the end of the 100000-byte archive is 10 bytes, the count expected in the
        // line. The multi-line option lets "^" and "$" match at each line of the growing log.
        const QRegularExpression line(QStringLiteral("^GET /themes/\\S+ 206 10 bytes \\d+ ms$"), QRegularExpression::MultilineOption);
        // The line reaches this process through a pipe and may come later than the answer; log()
        // picks up new output on each try.
        QTRY_VERIFY_WITH_TIMEOUT(line.match(QString::fromUtf8(m_server.log())).hasMatch(), 5000);
    }

    void hostNamesPushFileAndStartFault()
    {
        QTemporaryDir folder;
        const QString pushFile = folder.filePath(QStringLiteral("push.json"));
        writeFile(pushFile, R"({"VERSION": 3, "BLESSING_MSG": "one"})");
        ServerProcess other;
        // Starts with a fault already set from the command line, good for one request, and with a
        // public host name in place of the default.
        QVERIFY(other.start({QStringLiteral("--content"), m_content.path(), QStringLiteral("--uploads"), folder.path(),
                             QStringLiteral("--hostname"), QStringLiteral("maker.example"), QStringLiteral("--push"), pushFile,
                             QStringLiteral("--fault"), QStringLiteral("mode=status&code=503&path=/client/ios/json_data/&times=1")}));
        const auto request = [&](const QString &path, const QByteArray &host) {
            // Connects to the address the server printed, while the Host header carries the name
            // under test; "maker.example" itself is never looked up.
            QNetworkRequest r(other.url(path));
            r.setRawHeader("Host", host);
            return fetch(r);
        };
        const QString catalogue = QStringLiteral("/client/ios/json_data/mvt_ios.json");
        QCOMPARE(request(catalogue, "maker.example").status, 503);   // the --fault, once
        const Answer served = request(catalogue, "maker.example");
        QCOMPARE(served.status, 200);
        const QString url = QJsonDocument::fromJson(served.body).object()["MVT"].toArray().at(0).toObject()["download_url"].toString();
        // The first four pieces between slashes are "http:", an empty one, the host with its port,
        // and "themes". The links must carry the public name and the real port.
        QCOMPARE(url.section('/', 0, 3), QStringLiteral("http://maker.example:%1/themes").arg(other.port()));
        // Once a host name is set, the loopback address no longer counts as a valid host.
        QCOMPARE(request(catalogue, "127.0.0.1:" + QByteArray::number(other.port())).body, kInvalidHost);

        const QString push = QStringLiteral("/client/ios/push_msg/miravelt_push_msg.json");
        QCOMPARE(request(push, "maker.example:" + QByteArray::number(other.port())).body, QByteArray(R"({"VERSION": 3, "BLESSING_MSG": "one"})"));
        // Rewritten while the server runs: the next answer must already show the new content,
        // without a restart.
        writeFile(pushFile, R"({"VERSION": 4})");
        QCOMPARE(request(push, "maker.example").body, QByteArray(R"({"VERSION": 4})"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2;
        // A port has 16 bits, so 65535 is the highest.
        QTest::newRow("bad port") << QStringList{"--port", "70000"} << 2;
        QTest::newRow("missing value") << QStringList{"--content"} << 2;
        QTest::newRow("bad fault") << QStringList{"--port", "0", "--fault", "mode=cut"} << 2;
        QTest::newRow("bad header time-out") << QStringList{"--port", "0", "--header-timeout", "0"} << 2;
        QTest::newRow("bad upload limit") << QStringList{"--port", "0", "--upload-limit", "64X"} << 2;
    }

    // Runs the binary directly, because ServerProcess::start() waits for a listening line that
    // these runs should not print. If a bad option were accepted, the server would keep running
    // and the wait below would time out.
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QProcess process;
        process.start(ServerProcess::binaryPath(), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), exitCode);
        // Help that was asked for belongs on standard output, and complaints on standard error;
        // the stream in question must not be empty.
        const QByteArray output = exitCode == 0 ? process.readAllStandardOutput() : process.readAllStandardError();
        QVERIFY(!output.isEmpty());
    }
};

// Runs on a core application without a display; the network classes need only its event loop.
QTEST_GUILESS_MAIN(ServerTest)
#include "test_server.moc"
