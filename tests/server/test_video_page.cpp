// The video page in a real browser: headless Chromium loads it from the server and the page's
// own script reports how far the video element got.
#include "server/support_ServerProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// One name ties the steps together: upload() sends it as the name field and as the file name, the
// page address ends in it, and the last check looks for it in the server's log.
const QString kVideoName = QStringLiteral("3F2A0C7B9D4E1A6B8C0D2E4F6A8B0C1D.mp4");
constexpr double kSeconds = 3.0;

// The environment variable wins and is returned without looking at the file, so a wrong path shows
// up later as a browser that does not start, not as a skipped test. An empty result means that
// neither name was found on PATH.
QString chromiumPath()
{
    const QString configured = qEnvironmentVariable("MIRAVELT_CHROMIUM");
    if (!configured.isEmpty())
        return configured;
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// What the page's script wrote into the video element, -1 when it wrote nothing.
double attribute(const QString &dom, const QString &name)
{
    // Cuts out the opening tag first, so that an attribute of the same name elsewhere in the page
    // is not read. Without such a tag captured(0) is empty, the second pattern cannot match and
    // the result is -1.
    const QRegularExpression video(QStringLiteral("<video[^>]*\\bid=\"greeting\"[^>]*>"));
    const QString element = video.match(dom).captured(0);
    // Takes digits and dots, so data-duration="3.02" gives 3.02, while a value such as NaN does
    // not match and counts as nothing written.
    const QRegularExpression value(QStringLiteral("\\b%1=\"([0-9.]+)\"").arg(name));
    const QRegularExpressionMatch match = value.match(element);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

} // namespace

class VideoPageTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    // Declared after m_work and therefore destroyed before it, so the server object is gone when
    // its content and uploads directories are removed.
    ServerProcess m_server;
    QNetworkAccessManager m_net;

    // A real H.264 MP4, as the application uploads it.
    bool makeVideo(const QString &path)
    {
        QProcess ffmpeg;
        // Five pictures a second for kSeconds make 15 frames, enough to decode and quick to
        // encode. The +faststart flag puts the index ahead of the picture data, so the length can
        // be read from the start of the file.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=320x480:rate=5:duration=%1").arg(kSeconds), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-movflags"), QStringLiteral("+faststart"), path});
        // waitForFinished() is also false when ffmpeg could not be started, so a missing program
        // ends here as a plain false.
        return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    }

    // Returns the HTTP status, or 0 when the file cannot be opened or no status came back, so one
    // comparison with 200 covers every failure.
    int upload(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // Lives on the heap because post() reads from it after returning. It becomes the reply's
        // child below and is deleted together with it.
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const QList<QPair<QString, QByteArray>> fields{
            {QStringLiteral("name"), kVideoName.toLatin1()}, {QStringLiteral("describe"), "祝福视频"},
            {QStringLiteral("uid"), "0a1b2c3d4e5f"}, {QStringLiteral("client"), "Linux"}};
        for (const auto &[name, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value);
            multipart->append(part);
        }
        QHttpPart video;
        video.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(kVideoName));
        video.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("video/mp4"));
        video.setBody(file.readAll());
        multipart->append(video);

        QNetworkRequest request(m_server.url(QStringLiteral("/upload_file.php")));
        request.setTransferTimeout(20000);
        QNetworkReply *reply = m_net.post(request, multipart);
        multipart->setParent(reply);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(25000, &loop, &QEventLoop::quit);
        // A reply that has already finished will not emit finished() again, and the loop would
        // then sit until the 25 s timer. That timer also ends the wait if the 20 s transfer
        // time-out does not.
        if (!reply->isFinished())
            loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        QVERIFY(QDir(m_work.path()).mkpath(QStringLiteral("content")));
        QVERIFY(QDir(m_work.path()).mkpath(QStringLiteral("uploads")));
        QVERIFY(m_server.start({QStringLiteral("--content"), m_work.filePath(QStringLiteral("content")),
                                QStringLiteral("--uploads"), m_work.filePath(QStringLiteral("uploads"))}));
    }

    void browserPlaysTheUploadedVideo()
    {
        const QString chromium = chromiumPath();
        if (chromium.isEmpty())
            QSKIP("no chromium on PATH (or MIRAVELT_CHROMIUM): the page cannot be tried in a browser");
        const QString video = m_work.filePath(QStringLiteral("greeting.mp4"));
        QVERIFY2(makeVideo(video), "ffmpeg could not make the test video");
        QCOMPARE(upload(video), 200);

        // A new profile holds no cached copy of the page or video, so the browser has to ask the
        // server. It is declared before the process and so outlives it.
        QTemporaryDir profile;
        QVERIFY(profile.isValid());
        QStringList arguments{QStringLiteral("--headless"),
                              QStringLiteral("--disable-gpu"),
                              QStringLiteral("--disable-quic"),
                              QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--user-data-dir=") + profile.path(),
                              // Virtual time runs on while the page has nothing left to load.
                              QStringLiteral("--virtual-time-budget=15000"),
                              QStringLiteral("--dump-dom")};
        // Chromium's sandbox refuses to run as root.
        if (::geteuid() == 0)
            arguments.prepend(QStringLiteral("--no-sandbox"));
        arguments << m_server.url(QStringLiteral("/v_show/") + kVideoName).toString();

        QProcess browser;
        browser.start(chromium, arguments);
        QVERIFY2(browser.waitForStarted(10000), qPrintable(browser.errorString()));
        // The 40 s are real time, unlike the virtual budget given to the page. The second wait
        // collects the killed process before its profile directory is removed.
        if (!browser.waitForFinished(40000)) {
            browser.kill();
            browser.waitForFinished(5000);
            QFAIL("chromium did not finish within 40 s");
        }
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
        QVERIFY2(dom.contains(QStringLiteral("id=\"greeting\"")), qPrintable(QString::fromLocal8Bit(browser.readAllStandardError()).right(2000)));

        // HAVE_CURRENT_DATA or better: the browser decoded a picture of the video.
        QVERIFY2(attribute(dom, QStringLiteral("data-ready-state")) >= 2, qPrintable(dom));
        // The container's length may differ slightly from 3 s, hence the tolerance. A missing
        // attribute reads as -1, which is 4 away and fails.
        QVERIFY2(qAbs(attribute(dom, QStringLiteral("data-duration")) - kSeconds) < 0.05, qPrintable(dom));
        // The browser fetched the file in ranges, as the server offers them.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.log().contains("GET /videos/" + kVideoName.toLatin1() + " 206"), 5000);
    }
};

QTEST_GUILESS_MAIN(VideoPageTest)
#include "test_video_page.moc"
