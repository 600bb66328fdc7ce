// cmake --install into a prefix of the test's own: the program and what the desktop needs
// of it, valid for the desktop's own checkers; the reference server only on request.

#include "support_desktop.h"

#include "platform/foundation/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace desktoptest;

namespace {

// The class shares one install: initTestCase puts the program into m_prefix once, and the tests
// after it read that tree or run programs from it, so they do not depend on each other's order.
// Outside programs are started through run, which gives back their output and fills in the exit
// code and the error text, and the tests judge by these. A test that needs a different tree makes
// a temporary one of its own. installInto reports by string, empty for success and cmake's error
// text otherwise, so that a caller can show the reason.
QString installInto(const QString &prefix, const QStringList &more = {})
{
    // Starts at -1, so that a run which leaves it untouched does not read as success.
    int code = -1;
    QByteArray errors;
    run(QStringLiteral(MIRAVELT_CMAKE_COMMAND),
        QStringList{QStringLiteral("--install"), QStringLiteral(MIRAVELT_BUILD_DIR), QStringLiteral("--prefix"), prefix} +
            more,
        &code, QProcessEnvironment::systemEnvironment(), 120000, &errors);
    return code == 0 ? QString() : QString::fromUtf8(errors);
}

// The value of KEY in the [Desktop Entry] group.
QString desktopEntryValue(const QString &text, const QString &key)
{
    // The first matching line in the text wins. The equals sign is part of the match, so a longer
    // key that begins alike is passed over. For Exec, mid(5) cuts "Exec=" off "Exec=miravelt %u"
    // and leaves "miravelt %u".
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    // A missing key gives an empty string, which fails the comparisons below, since they all
    // expect some text.
    return {};
}

} // namespace

// m_prefix lives as long as the test object: the installed tree is there for each test and is
// removed with it.
class InstallTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefix;

private slots:
    // Qt Test calls this before the tests and skips them when it fails, so they can take an
    // installed tree for granted.
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const QString failure = installInto(m_prefix.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void theProgramRunsFromThePrefix()
    {
        int code = -1;
        const QByteArray out = run(m_prefix.filePath(QStringLiteral("bin/miravelt")), {QStringLiteral("--version")}, &code);
        QCOMPARE(code, 0);
        // The two literals are joined at compile time, so MIRAVELT_VERSION has to be a string
        // literal.
        QCOMPARE(out.trimmed(), QByteArray("miravelt " MIRAVELT_VERSION));
        // The face fit's vision module, where the program looks for it: beside its libraries.
        QDirIterator modules(m_prefix.path(), {QStringLiteral("miravelt-vision.so")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(modules.hasNext(), "the face fit's vision module");
        // Seen from bin, a module somewhere under the prefix's lib reads "../lib/...". The test
        // stops at "../lib", so lib64 or a folder per architecture passes as well.
        QVERIFY(QDir(m_prefix.filePath(QStringLiteral("bin"))).relativeFilePath(modules.next()).startsWith(QLatin1String("../lib")));
    }

    // The late parts are found from the prefix (the program's run path is relative to it), and
    // a program without them says so.
    void latePartsLoadFromThePrefix()
    {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("MIRAVELT_HOME"), home.path());
        environment.insert(QStringLiteral("MIRAVELT_EXIT_AT"), QStringLiteral("late-parts"));
        // An address on this machine, so the run depends on no real server.
        const QStringList offline{QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")};
        int code = -1;
        QByteArray errors;
        run(m_prefix.filePath(QStringLiteral("bin/miravelt")), offline, &code, environment, 60000, &errors);
        QVERIFY2(code == 0, errors.constData());

        // The second half copies the executable alone into an empty folder. With a run path
        // relative to the program, the late parts under m_prefix are out of its reach, and it must
        // end with 1 and name the library it misses.
        QTemporaryDir alone;
        QVERIFY(QDir().mkpath(alone.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::copy(m_prefix.filePath(QStringLiteral("bin/miravelt")), alone.filePath(QStringLiteral("bin/miravelt"))));
        // A fresh home replaces the first one in the environment, so nothing the first run left
        // there can change the second.
        QTemporaryDir otherHome;
        environment.insert(QStringLiteral("MIRAVELT_HOME"), otherHome.path());
        run(alone.filePath(QStringLiteral("bin/miravelt")), offline, &code, environment, 60000, &errors);
        // code still held 0 from the first run, so a 1 here can only come from the second.
        QCOMPARE(code, 1);
        QVERIFY2(errors.contains("libmiravelt-late.so"), errors.constData());
    }

    void desktopEntryOpensTheMessengersWayBack()
    {
        const QString path = m_prefix.filePath(QStringLiteral("share/applications/miravelt.desktop"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The desktop puts the URL it opens in place of %u; without it the messenger's link would
        // not reach the program.
        QCOMPARE(desktopEntryValue(text, QStringLiteral("Exec")), QStringLiteral("miravelt %u"));
        QCOMPARE(desktopEntryValue(text, QStringLiteral("Icon")), QStringLiteral("miravelt"));
        QCOMPARE(desktopEntryValue(text, QStringLiteral("Categories")), QStringLiteral("AudioVideo;Video;"));
        // The messenger comes back to a URL whose scheme is our messenger id.
        QCOMPARE(desktopEntryValue(text, QStringLiteral("MimeType")),
                 QStringLiteral("x-scheme-handler/%1;").arg(platform::Settings::instance().wechatAppId()));

        int code = -1;
        QByteArray errors;
        const QByteArray out = run(QStringLiteral("desktop-file-validate"), {path}, &code,
                                   QProcessEnvironment::systemEnvironment(), 30000, &errors);
        // The exit code alone is not enough: the validator can print hints and warnings and still
        // end with 0, so its output has to be empty too.
        QVERIFY2(code == 0 && out.trimmed().isEmpty(), out + errors);
    }

    void metainfoIsValidAppStream()
    {
        const QStringList found = QDir(m_prefix.filePath(QStringLiteral("share/metainfo")))
                                      .entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
        // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty
        // list.
        QCOMPARE(found.size(), 1);
        const QString path = m_prefix.filePath(QStringLiteral("share/metainfo/") + found.first());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The entry is tied to the desktop file by its name; a rename has to be made in both
        // places.
        QVERIFY(file.readAll().contains("<launchable type=\"desktop-id\">miravelt.desktop</launchable>"));
        int code = -1;
        QByteArray errors;
        // With --no-net the validator does not try the links in the file, so the result does not
        // hang on the network.
        const QByteArray out = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path},
                                   &code, QProcessEnvironment::systemEnvironment(), 60000, &errors);
        QVERIFY2(code == 0, out + errors);
    }

    void iconInEveryHicolorSize()
    {
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            // arg replaces both places of %1: size 48 gives the folder 48x48.
            const QString path = m_prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/miravelt.png").arg(size));
            const QImage icon(path);
            // A missing or unreadable file loads as a null image of size 0 x 0, so this check
            // covers presence, format and size at once. It also keeps the pixel positions below
            // inside the picture.
            QVERIFY2(icon.size() == QSize(size, size), qPrintable(path));
            // Drawn, not empty: the corners are clear and the middle is not.
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            // Of 255 steps of alpha, a little less than full is accepted.
            QVERIFY(qAlpha(icon.pixel(size / 2, size / 2)) > 200);
        }
    }

    void manualPageIsMadeFromTheHelp()
    {
        int code = -1;
        // With -dc gzip writes the unpacked page to its standard output and leaves the installed
        // file as it is.
        const QString page = QString::fromUtf8(
            run(QStringLiteral("gzip"), {QStringLiteral("-dc"), m_prefix.filePath(QStringLiteral("share/man/man1/miravelt.1.gz"))},
                &code));
        QCOMPARE(code, 0);
        QVERIFY(page.startsWith(QLatin1String(".\\\" DO NOT MODIFY")));
        QVERIFY(page.contains(QLatin1String(".TH MIRAVELT \"1\"")));
        // In the page a hyphen of an option is written as a backslash and a hyphen, and C++
        // doubles each backslash: the first literal looks for \-\-home.
        for (const char *option : {"\\-\\-home", "\\-\\-scale", "\\-\\-wechat\\-app\\-id", "\\-\\-script"})
            QVERIFY2(page.contains(QLatin1String(option)), option);
        QVERIFY(page.contains(QLatin1String(".SH KEYS")) && page.contains(QLatin1String("Escape")));
    }

    void referenceServerOnlyWithItsComponent()
    {
        // m_prefix was installed without naming a component, and the server and its themes must
        // not come along with that.
        QVERIFY(!QFile::exists(m_prefix.filePath(QStringLiteral("bin/miravelt-server"))));
        QVERIFY(!QFile::exists(m_prefix.filePath(QStringLiteral("share/miravelt"))));

        QTemporaryDir tools;
        // Naming a component limits cmake to that one, which is why the last check expects no
        // program in this tree.
        const QString failure = installInto(tools.path(), {QStringLiteral("--component"), QStringLiteral("ReferenceServer")});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        int code = -1;
        run(tools.filePath(QStringLiteral("bin/miravelt-server")), {QStringLiteral("--help")}, &code);
        QCOMPARE(code, 0);
        // An exact count: adding or dropping a sample theme means changing the 6 as well.
        QCOMPARE(QDir(tools.filePath(QStringLiteral("share/miravelt/sample-themes")))
                     .entryList({QStringLiteral("*.zip")}, QDir::Files)
                     .size(),
                 6);
        QVERIFY(!QFile::exists(tools.filePath(QStringLiteral("bin/miravelt"))));
    }
};

// The test process gets no GUI application object and needs no display; QImage, used for the
// icons, works without one.
QTEST_GUILESS_MAIN(InstallTest)
#include "test_install.moc"
