#include "capture/FaceFit.h"
#include "platform/media/BgraFrameConverter.h"
#include "platform/media/TrackReader.h"
#include "platform/social/support_DesktopFixture.h"
#include "platform/vision/VisionLoader.h"
#include "server/support_ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVideoFrameFormat>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// One run of the program with a home of its own; offscreen, the screenshots in the home.
struct Run
{
    // Declared before the process, so it is destroyed after it: QProcess first kills a child that
    // is still running, and only then is the directory removed.
    QTemporaryDir home;
    QProcess process;
    // Filled by finish() alone; empty before that, even if the program has already written
    // something.
    QByteArray errors;

    // The two variables are inserted last, so they win over the same names in the caller's
    // environment. The call doesn't wait for the launch: a program that can't be started shows up
    // later as -1 from finish().
    void start(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MIRAVELT_NO_DESKTOP"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(MIRAVELT_APP_PATH));
        // The program's home is a subdirectory, which keeps scripts, screenshots and album beside
        // it instead of among the program's own files.
        process.setArguments(QStringList{QStringLiteral("--home"), home.filePath(QStringLiteral("home"))} + arguments);
        process.start();
    }

    // The exit code, or -1 when the program did not end in time (it is killed then).
    int finish(int timeoutMs)
    {
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            // Waits for the killed child to be gone, so that its last output can still be read
            // below.
            process.waitForFinished(5000);
            errors += process.readAllStandardError();
            return -1;
        }
        errors += process.readAllStandardError();
        // A crash gives -1 too, because exitCode() has a meaning only after a normal exit.
        // Comparing with 0 or 2 therefore rejects a timeout, a failed launch and a crash alike.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString shots() const { return home.filePath(QStringLiteral("shots")); }
    QString album() const { return home.filePath(QStringLiteral("album")); }

    // The share screen's "share: ..." lines of the developer log.
    QStringList shareLines() const
    {
        // A log that can't be opened gives an empty list, which the callers' checks on its
        // contents then report as a failure.
        QFile file(home.filePath(QStringLiteral("home/Library/Logs/miravelt.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^share: ")));
    }

    // The screenshot saved at the script's "screenshot name" step.
    QString screenshotPath(const QString &name) const
    {
        const QStringList files = QDir(shots()).entryList({QStringLiteral("*-") + name + QStringLiteral(".png")});
        return files.isEmpty() ? QString() : QDir(shots()).filePath(files.first());
    }
    QImage screenshot(const QString &name) const
    {
        const QString path = screenshotPath(name);
        return path.isEmpty() ? QImage() : QImage(path);
    }
};

// The text of the one QR code zbarimg finds in a picture file.
QString decodedQrCode(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("(no picture)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("(zbarimg did not finish)");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// The end of what a run wrote: QtTest cuts a message at 1024 bytes, so its start would show.
QByteArray tail(const QByteArray &text) { return text.right(800); }

// The video's pictures at about these times, as BGRA.
QList<QImage> videoPictures(const QString &path, QList<double> seconds)
{
    QList<QImage> pictures;
    QString error;
    const std::unique_ptr<platform::TrackReader> reader = platform::TrackReader::open(path, 0, &error);
    platform::BgraFrameConverter converter;
    while (reader && !seconds.isEmpty()) {
        const AVFrame *decoded = reader->nextFrame(&error);
        if (!decoded || decoded->format != AV_PIX_FMT_YUV420P)
            break;
        if (reader->timeOf(decoded).seconds() + 1e-3 < seconds.first())
            continue;
        seconds.removeFirst();
        QVideoFrame frame(QVideoFrameFormat(QSize(decoded->width, decoded->height), QVideoFrameFormat::Format_YUV420P));
        if (!frame.map(QVideoFrame::WriteOnly))
            break;
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane == 0 ? decoded->height : (decoded->height + 1) / 2); ++y)
                std::memcpy(frame.bits(plane) + qsizetype(y) * frame.bytesPerLine(plane),
                            decoded->data[plane] + qsizetype(y) * decoded->linesize[plane],
                            size_t(plane == 0 ? decoded->width : (decoded->width + 1) / 2));
        frame.unmap();
        pictures.append(converter.image(frame));
    }
    return pictures;
}

// The face with its margin, as the face fit measures it, of the largest face in the picture.
std::optional<QRectF> headIn(platform::vision::Vision &vision, const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::optional<QRectF> best;
    for (const QRect &box : vision.faces({grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())}, 30, 400))
        if (!best || box.width() > best->width())
            best = QRectF(box);
    return best ? std::optional<QRectF>(FaceFit::withMargin(*best)) : std::nullopt;
}

// The frame's opening as the capture screen found it, from its log line.
std::optional<QRectF> openingInLog(const QString &logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression line(QStringLiteral("face fit: 相框开口 ([0-9.]+),([0-9.]+) ([0-9.]+)×([0-9.]+)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return QRectF(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                  match.captured(4).toDouble());
}

} // namespace

class LauncherTest : public QObject
{
    Q_OBJECT

private slots:
    // The status tokens hang on the salt: a wrong one is refused before anything starts, and
    // the message names the rule, not the secret.
    void saltIsCheckedAtStartUp_data()
    {
        QTest::addColumn<QString>("option");      // --token-salt value; empty for none
        QTest::addColumn<QString>("environment"); // MIRAVELT_TOKEN_SALT; empty for none
        QTest::addColumn<int>("exitCode");
        // The refused values differ in what they break: 17 characters, then 43, then 34 characters
        // of which the last two are outside ASCII. The accepted one has 34 as well and includes a
        // space and a tilde, the two ends of the printable range.
        QTest::newRow("too short") << QStringLiteral("short-salt-secret") << QString() << 2;
        QTest::newRow("too long") << QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz-secret") << QString() << 2;
        QTest::newRow("not ASCII") << QStringLiteral("0123456789abcdefghijklmnopqrstuv密码") << QString() << 2;
        QTest::newRow("from the environment") << QString() << QStringLiteral("env-secret") << 2;
        QTest::newRow("34 printable, given") << QStringLiteral("0123456789 abcdefghijklmnopqrstuv~") << QString() << 0;
        QTest::newRow("the compiled one") << QString() << QString() << 0;
    }
    void saltIsCheckedAtStartUp()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(int, exitCode);
        Run run;
        QFile script(run.home.filePath(QStringLiteral("quit.mvs")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("quit\n");
        // Closed before the launch, so the buffered text is on disk when the program reads it.
        // With an accepted salt the script ends the session, which gives exit code 0.
        script.close();
        QStringList arguments{QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1"), QStringLiteral("--script"),
                              script.fileName()};
        if (!option.isEmpty())
            arguments << QStringLiteral("--token-salt") << option;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A salt set in the developer's own shell would otherwise decide the rows that give none.
        env.remove(QStringLiteral("MIRAVELT_TOKEN_SALT"));
        if (!environment.isEmpty())
            env.insert(QStringLiteral("MIRAVELT_TOKEN_SALT"), environment);
        run.start(arguments, env);
        QCOMPARE(run.finish(30000), exitCode);
        if (exitCode == 2) {
            QVERIFY2(run.errors.contains("token salt") && run.errors.contains("34 printable ASCII"), run.errors.constData());
            // Refused rows whose value contains this word would fail here if the message echoed
            // the salt.
            QVERIFY(!run.errors.contains("secret"));
            QVERIFY(!QFileInfo::exists(run.home.filePath(QStringLiteral("home/Library/Caches/data.sqlite"))));
        }
    }

    // The interface language: --language, else MIRAVELT_LANGUAGE, else the desktop's locale.
    void languageIsChosenByOptionEnvironmentOrLocale_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("locale"); // LANG
        QTest::addColumn<QString>("expected"); // the language taken; empty: refused
        // In the first three rows the source that should win disagrees with a weaker one. In
        // "variable", for example, the C locale alone would give zh, so en can only come from the
        // variable.
        QTest::newRow("option") << "en" << "" << "zh_CN.UTF-8" << "en";
        QTest::newRow("variable") << "" << "en" << "C" << "en";
        QTest::newRow("option over variable") << "zh" << "en" << "en_US.UTF-8" << "zh";
        QTest::newRow("english locale") << "" << "" << "en_GB.UTF-8" << "en";
        // A named locale that isn't Chinese gives English, while the plain C locale below gives
        // Chinese.
        QTest::newRow("other locale") << "" << "" << "de_DE.UTF-8" << "en";
        QTest::newRow("chinese locale") << "" << "" << "zh_TW.UTF-8" << "zh";
        QTest::newRow("C locale") << "" << "" << "C" << "zh";
        // An unknown code is refused with exit code 2; it doesn't fall through to the next source.
        QTest::newRow("unknown code") << "fr" << "" << "C" << "";
        QTest::newRow("unknown in the variable") << "" << "klingon" << "C" << "";
    }
    void languageIsChosenByOptionEnvironmentOrLocale()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        Run run;
        QFile script(run.home.filePath(QStringLiteral("quit.mvs")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("quit\n");
        script.close();
        // The check below looks for the chosen language on standard error, where ordinary log
        // lines appear only with --verbose.
        QStringList arguments{QStringLiteral("--verbose"), QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1"),
                              QStringLiteral("--script"), script.fileName()};
        if (!option.isEmpty())
            arguments << QStringLiteral("--language") << option;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can override the message
        // language, so values inherited from the shell would hide the row's locale.
        for (const char *name : {"MIRAVELT_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), locale);
        if (!environment.isEmpty())
            env.insert(QStringLiteral("MIRAVELT_LANGUAGE"), environment);
        run.start(arguments, env);
        const int exitCode = run.finish(30000);
        if (expected.isEmpty()) {
            QCOMPARE(exitCode, 2);
            QVERIFY2(run.errors.contains("unknown language"), run.errors.constData());
        } else {
            QVERIFY2(exitCode == 0, tail(run.errors).constData());
            QVERIFY2(run.errors.contains(("interface language: " + expected).toUtf8()), tail(run.errors).constData());
        }
    }

    // The demo script passes on all three devices, and its screens fill each device's screen.
    // The three runs go at once, each with its own home and album; their text messages go to
    // a stand-in phone. Two film a real face, with the face fit on and off: the video of the
    // one shows the face in the frame's opening, that of the other the plain head frames.
    void demoScriptRunsOnEveryDevice()
    {
        // A server for each run: the three start together on one machine, so they name their
        // videos alike (the name is made of the machine's identifier and the millisecond), and
        // one server takes each name once.
        std::vector<std::unique_ptr<ServerProcess>> servers;
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        QVERIFY(desktop.installKdeConnect({QStringLiteral("phone1")}));
        QVERIFY(desktop.installProgram(QStringLiteral("xdg-email")));
        const QString script = QStringLiteral(MIRAVELT_SOURCE_DIR "/scripts/demo.mvs");
        const QList<std::pair<QString, QSize>> devices{{QStringLiteral("phone"), {320, 480}},
                                                       {QStringLiteral("phone5"), {320, 568}},
                                                       {QStringLiteral("pad"), {768, 1024}}};
        const QString realFace = QStringLiteral(MIRAVELT_BUILD_DIR "/samples/camera/astronaut.mp4");
        const QMap<QString, QStringList> cameras{
            {QStringLiteral("phone"), {QStringLiteral("--camera"), realFace}},
            {QStringLiteral("phone5"), {QStringLiteral("--camera"), realFace, QStringLiteral("--face-fit"), QStringLiteral("off")}},
            {QStringLiteral("pad"), {QStringLiteral("--camera"), QStringLiteral(MIRAVELT_BUILD_DIR "/samples/camera/face.mp4")}}};
        std::vector<std::unique_ptr<Run>> runs;
        for (const auto &[device, size] : devices) {
            runs.push_back(std::make_unique<Run>());
            Run &run = *runs.back();
            servers.push_back(std::make_unique<ServerProcess>());
            const ServerProcess &server = *servers.back();
            QVERIFY2(servers.back()->start({}), "miravelt-server did not start");
            run.start(QStringList{QStringLiteral("--device"), device, QStringLiteral("--server"), server.baseUrl(),
                                  QStringLiteral("--screenshots"), run.shots(), QStringLiteral("--script"), script,
                                  QStringLiteral("--album"), run.album(), QStringLiteral("--render-pace"), QStringLiteral("fast")} +
                      cameras.value(device));
        }
        std::optional<QRectF> opening;
        QMap<QString, QString> videos;
        for (int i = 0; i < devices.size(); ++i) {
            const auto &[device, size] = devices[i];
            Run &run = *runs[size_t(i)];
            const int exitCode = run.finish(240000);
            QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("%1: exit %2 (%3): ").arg(device).arg(exitCode)
                                                   .arg(run.process.exitStatus() == QProcess::CrashExit ? "crashed" : "ended") +
                                               QString::fromUtf8(tail(run.errors))));
            for (const QString &name : {QStringLiteral("themes-page-1"), QStringLiteral("frames-page-1"),
                                        QStringLiteral("frame-chosen"), QStringLiteral("composer-accessory-placed"),
                                        QStringLiteral("share-saved"), QStringLiteral("share-sms"),
                                        QStringLiteral("back-at-main-menu")}) {
                const QImage shot = run.screenshot(name);
                QVERIFY2(!shot.isNull(), qPrintable(device + QLatin1Char(' ') + name));
                QCOMPARE(shot.size() / shot.devicePixelRatio(), size);
                // The screen reaches the bottom corners: no black band below a phone-sized screen.
                const QColor corner = shot.pixelColor(shot.width() - 2, shot.height() - 2);
                QVERIFY2(corner != QColor(Qt::black), qPrintable(device + QLatin1Char(' ') + name));
            }
            // The greeting reached the album, the maker's server and a short link.
            const QStringList shared = run.shareLines();
            const QString albumLine = shared.filter(QStringLiteral("share: album file = ")).value(0);
            const QString saved = albumLine.mid(albumLine.indexOf(QLatin1Char('=')) + 2);
            QVERIFY2(QFileInfo(saved).path() == run.album() && QFileInfo(saved).size() > 0,
                     qPrintable(device + QStringLiteral(": ") + shared.join(QLatin1Char('|'))));
            QVERIFY2(shared.filter(QStringLiteral("share: short link = ")).size() == 1, qPrintable(device));
            videos.insert(device, saved);
            if (device == QLatin1String("phone"))
                opening = openingInLog(run.home.filePath(QStringLiteral("home/Library/Logs/miravelt.log")));
            QVERIFY2(shared.filter(QStringLiteral("share: video page = ")).size() == 1, qPrintable(device));
            // The QR code in the share screen's screenshot is exactly the short link.
            const QString link = shared.filter(QStringLiteral("share: short link = ")).value(0).section(QStringLiteral(" = "), 1);
            QCOMPARE(decodedQrCode(run.screenshotPath(QStringLiteral("share-qr"))), link);
        }
        // The mail: the theme in the subject, the blessing and the link in the body.
        const std::optional<QStringList> mail = desktop.handedArguments(QStringLiteral("xdg-email"), 0);
        QVERIFY(mail && mail->size() == 5 && mail->at(1) == QStringLiteral("--subject"));
        QVERIFY2(mail->at(2).contains(QStringLiteral("新年")), qPrintable(mail->at(2)));
        QVERIFY2(mail->at(4).contains(QStringLiteral("\nhttp://127.0.0.1:")), qPrintable(mail->at(4)));
        const std::optional<QStringList> sent = desktop.handedArguments(QStringLiteral("kdeconnect-cli"), 0);
        QVERIFY(sent && sent->contains(QStringLiteral("13800138000")));

        // The real face in the videos: in the opening with the fit, the plain small face without.
        QVERIFY2(opening, "the capture screen found the frame's opening");
        const std::shared_ptr<platform::vision::Vision> vision = platform::vision::VisionLoader::shared().wait();
        QVERIFY(vision);
        int fitted = 0;
        const QList<QImage> withFit = videoPictures(videos.value(QStringLiteral("phone")), {0.5, 1.5, 2.5, 3.5});
        QCOMPARE(withFit.size(), 4);
        for (const QImage &picture : withFit) {
            const std::optional<QRectF> head = headIn(*vision, picture);
            if (head && QLineF(head->center(), opening->center()).length() <= 20 &&
                std::abs(head->height() / opening->height() - 1) <= 0.25)
                ++fitted;
        }
        QVERIFY2(fitted >= 3, qPrintable(QStringLiteral("%1 of 4 pictures show the face in the opening").arg(fitted)));
        const QList<QImage> withoutFit = videoPictures(videos.value(QStringLiteral("phone5")), {0.5, 1.5, 2.5, 3.5});
        QCOMPARE(withoutFit.size(), 4);
        for (const QImage &picture : withoutFit) {
            const std::optional<QRectF> head = headIn(*vision, picture);
            QVERIFY2(!head || head->height() < 0.7 * opening->height(), "no fitted face without the fit");
        }
    }
};

// The .moc include has to follow because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(LauncherTest)
#include "test_launcher.moc"
