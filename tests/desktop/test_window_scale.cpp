// The window drawn at another size than the device's screen: chosen with --scale, or fitted
// to a desktop that is too small. What X shows must be the whole native picture scaled, and
// X's own pointer must reach the controls where they are drawn.

#include "support_desktop.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace desktoptest;

namespace {

QSize devicePoints(const QString &device)
{
    if (device == QLatin1String("pad"))
        return {768, 1024};
    if (device == QLatin1String("phone5"))
        return {320, 568};
    return {320, 480};
}

QString writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return path;
}

// The first-use alert over the introduction, then the main menu, then the theme browser.
// `taps`: the script presses the controls itself; otherwise it waits for someone to.
QByteArray walk(bool taps)
{
    QByteArray text = "wait-screen AppStartController 10\n"
                      "wait-alert 首次使用 15\n"
                      "pause 0.5\n"
                      "screenshot alert\n";
    text += taps ? "tap alertButton0\n" : "";
    text += "wait-gone alertView 30\n";
    text += taps ? "tap gotoMainViewBtn\n" : "";
    text += "wait-screen ViewController 30\n"
            "pause 3.5\n"
            "screenshot menu\n";
    text += taps ? "tap startBtn\n" : "";
    text += "wait-screen ThemeViewController 30\n"
            "quit\n";
    return text;
}

QStringList commonArguments(const QString &device, const QString &home, const QString &shots, const QString &script)
{
    return {QStringLiteral("--device"), device, QStringLiteral("--home"), home, QStringLiteral("--screenshots"), shots,
            QStringLiteral("--script"), script, QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1")};
}

const QStringList kSteps{QStringLiteral("alert"), QStringLiteral("menu")};

// "screenshot: DIR/002-alert.png" -> "alert"
QString stepOf(const QString &line) { return line.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0); }

// The picture of each screenshot step and the window points the script tapped, in order.
struct NativeRun
{
    QMap<QString, QImage> pictures; // by step name
    QList<QPoint> taps;
};

std::optional<NativeRun> runNative(const QString &device, const QString &dir, QString *why)
{
    AppProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString script = writeScript(dir + QStringLiteral("/native.mvs"), walk(true));
    if (!app.start(commonArguments(device, dir + QStringLiteral("/native-home"), dir + QStringLiteral("/native-shots"), script),
                   environment)) {
        *why = QStringLiteral("the program did not start");
        return std::nullopt;
    }
    static const QRegularExpression tapLine(QStringLiteral("点按 \\S+，窗口坐标 (\\d+),(\\d+)"));
    NativeRun run;
    while (const auto line = app.nextLine(60000)) {
        if (const auto match = tapLine.match(*line); match.hasMatch())
            run.taps << QPoint(match.captured(1).toInt(), match.captured(2).toInt());
        else if (line->startsWith(QLatin1String("screenshot: ")) && kSteps.contains(stepOf(*line)))
            run.pictures.insert(stepOf(*line), QImage(line->mid(12)));
    }
    if (app.waitForExit(30000) != 0 || run.taps.size() != 3 || run.pictures.size() != kSteps.size()) {
        *why = QStringLiteral("the native run failed:\n") + app.failureSummary();
        return std::nullopt;
    }
    return run;
}

} // namespace

class WindowScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeContentIsDrawnScaledAndThePointerFollows_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("scale"); // empty: fitted to the desktop
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<double>("factor");
        QTest::newRow("phone-0.25") << QStringLiteral("phone") << QStringLiteral("0.25") << QSize(1024, 768) << 0.25;
        QTest::newRow("phone-0.75") << QStringLiteral("phone") << QStringLiteral("0.75") << QSize(1024, 768) << 0.75;
        QTest::newRow("phone5-0.5") << QStringLiteral("phone5") << QStringLiteral("0.5") << QSize(1024, 768) << 0.5;
        QTest::newRow("phone-1.25") << QStringLiteral("phone") << QStringLiteral("1.25") << QSize(1024, 768) << 1.25;
        QTest::newRow("phone-4") << QStringLiteral("phone") << QStringLiteral("4") << QSize(1400, 2000) << 4.0;
        // 976 rows of room under the title bar: the pad drawn 976 / 1024 as large.
        QTest::newRow("pad-fit") << QStringLiteral("pad") << QString() << QSize(1280, 1024) << 976.0 / 1024.0;
    }

    void wholeContentIsDrawnScaledAndThePointerFollows()
    {
        QFETCH(QString, device);
        QFETCH(QString, scale);
        QFETCH(QSize, desktop);
        QFETCH(double, factor);
        QTemporaryDir dir;
        QString why;
        const std::optional<NativeRun> native = runNative(device, dir.path(), &why);
        QVERIFY2(native, qPrintable(why));

        XServer x;
        QVERIFY2(x.start(desktop), "Xvfb did not start");
        const QString script = writeScript(dir.filePath(QStringLiteral("scaled.mvs")), walk(false));
        QStringList arguments{QStringLiteral("-platform"), QStringLiteral("xcb")};
        if (!scale.isEmpty())
            arguments << QStringLiteral("--scale") << scale;
        arguments += commonArguments(device, dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("shots")), script);
        AppProcess app;
        app.holdAtSnapshots();
        QVERIFY(app.start(arguments, x.environment()));

        const QSize expectedSize = (QSizeF(devicePoints(device)) * factor).toSize();
        const QString keep = QStringLiteral(MIRAVELT_BUILD_DIR "/test-output/window-scale/") + QTest::currentDataTag();
        QDir(keep).removeRecursively();
        std::optional<XServer::WindowInfo> window;
        QImage held;
        int taps = 0;
        QStringList problems;
        while (const auto line = app.nextLine(60000)) {
            if (line->startsWith(QLatin1String("snapshot held: "))) {
                if (!window) {
                    window = x.findWindow(QStringLiteral("Miravelt"));
                    QVERIFY2(window, "no window titled Miravelt on the X screen");
                    QCOMPARE(window->geometry.size(), expectedSize);
                }
                held = x.grabScreen().copy(window->geometry);
                app.resume();
                continue;
            }
            if (!line->startsWith(QLatin1String("screenshot: ")))
                continue;
            const QString step = stepOf(*line);
            if (!kSteps.contains(step))
                continue; // the program's own picture of each new screen
            QVERIFY2(!held.isNull(), "a screenshot without a snapshot");
            // What X shows is what the program saved, and both are the native picture scaled.
            const QImage own(line->mid(12));
            const QImage expected = native->pictures.value(step).scaled(expectedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const Difference fromOwn = compare(own, held);
            const Difference fromNative = compare(expected, held);
            if (!isSamePicture(fromOwn))
                problems << QStringLiteral("%1: X shows another picture than the program saved (%2)").arg(step, describe(fromOwn));
            if (!isScaledPicture(fromNative))
                problems << QStringLiteral("%1: X shows another picture than the native one scaled (%2)").arg(step, describe(fromNative));
            qInfo("%s: against the native picture scaled: %s", qPrintable(step), qPrintable(describe(fromNative)));
            if (!problems.isEmpty()) {
                QDir().mkpath(keep);
                held.save(keep + QLatin1Char('/') + step + QStringLiteral("-x.png"));
                expected.save(keep + QLatin1Char('/') + step + QStringLiteral("-native-scaled.png"));
            }
            // X's pointer presses what the native run tapped next, where it is drawn now:
            // the alert's button, then the introduction's way in, then Start.
            const int presses = step == QLatin1String("alert") ? 2 : 1;
            for (int i = 0; i < presses && taps < native->taps.size(); ++i, ++taps) {
                const QPointF at = QPointF(window->geometry.topLeft()) + QPointF(native->taps.at(taps)) * factor;
                if (i > 0)
                    QTest::qWait(1500); // the alert leaves first
                QVERIFY(x.xdotool({QStringLiteral("mousemove"), QString::number(int(std::lround(at.x()))),
                                   QString::number(int(std::lround(at.y()))), QStringLiteral("click"), QStringLiteral("1")}));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("(kept in %1)\n").arg(keep) + problems.join('\n')));
        const int code = app.waitForExit(30000);
        QVERIFY2(code == 0, qPrintable(QStringLiteral("the pointer did not reach the controls:\n") + app.failureSummary()));
    }

private:
    // A picture drawn at another size is not the native one resampled pixel for pixel: text
    // and edges fall on other pixels. A cut or blank part moves it much farther.
    static bool isScaledPicture(const Difference &difference)
    {
        return difference.sameSize && difference.meanDelta <= 6.0 && difference.changedShare <= 0.04;
    }
};

QTEST_GUILESS_MAIN(WindowScaleTest)
#include "test_window_scale.moc"
