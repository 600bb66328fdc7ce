// The Debian package as a user gets it: unpacked with dpkg -x into a root of its own, the
// program it holds runs a short script from there, into the screens of its late parts.

#include "support_desktop.h"

#include "server/support_ServerProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace desktoptest;

// Looks at the built package from two sides: its control fields, which field asks dpkg-deb for,
// and its files, which initTestCase unpacks into m_root. initTestCase has to come first, as it
// fills both m_package and m_root; the tests after it leave the package alone and can run in any
// order. The last one goes furthest: it starts the unpacked program against a local server, lets a
// script drive it, and judges by the exit code and the picture it leaves.
class PackageTest : public QObject
{
    Q_OBJECT
    QString m_package;
    QTemporaryDir m_root;

    // Given one field name, dpkg-deb prints the bare value, and trimmed takes off the line end. A
    // failed call gives an empty value, which then fails the caller's check.
    QByteArray field(const QString &name)
    {
        int code = -1;
        const QByteArray value = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, name}, &code).trimmed();
        return code == 0 ? value : QByteArray();
    }

private slots:
    void initTestCase()
    {
        const QDir folder(QStringLiteral(MIRAVELT_PACKAGE_DIR));
        const QStringList packages = folder.entryList({QStringLiteral("miravelt_*.deb")}, QDir::Files);
        // Two packages, say of an older and a newer build, would leave open which one is tested,
        // so they fail just as none does.
        QVERIFY2(packages.size() == 1, qPrintable(QStringLiteral("no single package in ") + folder.path()));
        m_package = folder.filePath(packages.first());
        int code = -1;
        // With -x dpkg only unpacks: it runs no maintainer scripts and records nothing in the
        // package database, so the test needs no root rights.
        run(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_package, m_root.path()}, &code);
        QCOMPARE(code, 0);
    }

    void dependsOnTheLibrariesItLinks()
    {
        QCOMPARE(field(QStringLiteral("Package")), QByteArray("miravelt"));
        // Compared as a whole, so a revision added behind the version, such as "-1", would fail
        // here.
        QCOMPARE(field(QStringLiteral("Version")), QByteArray(MIRAVELT_VERSION));
        // The names below are looked for as plain text. Where one ends in "(>=", the package must
        // also carry a lowest version. The 406 belongs to the name of the OpenCV package, so a
        // package named for another release needs a change here.
        const QByteArray depends = field(QStringLiteral("Depends"));
        // Found by dpkg-shlibdeps from the program, with versions.
        for (const char *library : {"libqt6core6 (>=", "libqt6widgets6 (>=", "libqt6multimedia6 (>=", "libsqlite3-0 (>=", "libc6 (>="})
            QVERIFY2(depends.contains(library), depends.constData());
        // Loaded at run time, so named by hand.
        QVERIFY2(depends.contains("fonts-wqy-zenhei"), depends.constData());
        // The vision module's libraries, found in it as in the program; its cascade by hand.
        QVERIFY2(depends.contains("libopencv-objdetect406 (>="), depends.constData());
        QVERIFY2(depends.contains("opencv-data"), depends.constData());
    }

    void holdsTheApplicationOnly()
    {
        QVERIFY(QFile::exists(m_root.filePath(QStringLiteral("usr/bin/miravelt"))));
        QVERIFY(QFile::exists(m_root.filePath(QStringLiteral("usr/share/applications/miravelt.desktop"))));
        QVERIFY(QFile::exists(m_root.filePath(QStringLiteral("usr/share/icons/hicolor/48x48/apps/miravelt.png"))));
        QVERIFY(QFile::exists(m_root.filePath(QStringLiteral("usr/share/man/man1/miravelt.1.gz"))));
        // The folder under usr/lib can differ between architectures, so the module is searched for
        // by name.
        QDirIterator modules(m_root.filePath(QStringLiteral("usr/lib")), {QStringLiteral("miravelt-vision.so")}, QDir::Files,
                             QDirIterator::Subdirectories);
        QVERIFY2(modules.hasNext(), "the face fit's vision module");
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("usr/bin/miravelt-server"))));
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("usr/share/miravelt"))));
    }

    void unpackedProgramRunsAScript()
    {
        // Unpacking installs no dependencies: the libraries the program links must already be on
        // this machine.
        const QString program = m_root.filePath(QStringLiteral("usr/bin/miravelt"));
        int code = -1;
        QCOMPARE(run(program, {QStringLiteral("--version")}, &code).trimmed(), QByteArray("miravelt " MIRAVELT_VERSION));
        QCOMPARE(code, 0);

        ServerProcess server;
        QVERIFY(server.start({}));
        QTemporaryDir work;
        const QString script = work.filePath(QStringLiteral("menu.mvs"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The theme browser comes with the late parts, which the program finds beside it.
        file.write("wait-screen AppStartController 10\n"
                   "tap gotoMainViewBtn\n"
                   "wait-screen ViewController 10\n"
                   "screenshot menu\n"
                   "pause 3.2\n" // the splash picture fades
                   "tap startBtn\n"
                   "wait-screen ThemeViewController 20\n"
                   "quit\n");
        // The program is another process: closing flushes the text, which it could otherwise find
        // missing or cut short.
        file.close();
        // Declared after the server and the work folder, so it is destroyed before them, also when
        // a check below leaves the test early.
        AppProcess app;
        QVERIFY(app.start({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--home"),
                           work.filePath(QStringLiteral("home")), QStringLiteral("--server"), server.baseUrl(),
                           QStringLiteral("--screenshots"), work.filePath(QStringLiteral("shots")),
                           QStringLiteral("--script"), script},
                          QProcessEnvironment::systemEnvironment(), program));
        QVERIFY2(app.waitForExit(60000) == 0, qPrintable(app.failureSummary()));
        // The program puts something of its own before "-menu.png", hence the pattern.
        const QStringList shots = QDir(work.filePath(QStringLiteral("shots"))).entryList({QStringLiteral("*-menu.png")});
        QCOMPARE(shots.size(), 1);
        // No --device is given, and the picture has the size the real window test expects of
        // "phone".
        QCOMPARE(QImage(work.filePath(QStringLiteral("shots/")) + shots.first()).size(), QSize(320, 480));
    }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "test_package.moc"
