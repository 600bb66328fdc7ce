// One running copy per home folder, with real processes: a later copy hands its URL to the
// running one and leaves; without a running copy the URL is handled after the launch.

#include "support_desktop.h"

#include "platform/foundation/ApplicationInstance.h"
#include "platform/foundation/Settings.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace desktoptest;

namespace {

// Runs real copies of the program without a display and follows them by exit code, log lines and
// the files of their home. startRunningCopy brings up the copy that holds a home and returns once
// it listens; runSecondCopy then runs another copy to its end, mostly on that same home, and hands
// back its code and log. offscreen gives both the common arguments, and messengerUrl the URL to be
// passed on. Each test uses home folders of its own under m_dir, so a lock or socket from one test
// does not get in the way of another.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An empty result stands for a script that could not be opened or written whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    // file is closed and flushed as the function returns, so the path handed back names a complete
    // script.
    return path;
}

// What the test adds comes last, behind the common options. The server address is on this machine,
// so no real server is needed.
QStringList offscreen(const QString &home, const QStringList &more)
{
    return QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--home"), home,
                       QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1")} +
           more;
}

// The messenger's way back: its scheme is our messenger application id.
QString messengerUrl(const QString &host)
{
    return platform::Settings::instance().wechatAppId() + QStringLiteral("://") + host +
           QStringLiteral("?errCode=0&token=secret-7781");
}

// A second copy started the way the desktop starts it, run to its end.
int runSecondCopy(const QStringList &arguments, QString *output)
{
    // A copy that does not start gives -1, apart from the 0, 1 and 2 the tests expect, and leaves
    // output as it was.
    AppProcess second;
    if (!second.start(arguments))
        return -1;
    // The log is read only after this wait, so that it holds the copy's last words too.
    const int code = second.waitForExit(30000);
    *output = second.log();
    return code;
}

} // namespace

class SingleCopyTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by initTestCase, which must have run before startRunningCopy. It also serves as the
    // script a second copy is refused with.
    QString m_longScript;

    // Starts a copy that stays for a while, and waits until it answers for its home.
    bool startRunningCopy(AppProcess &app, const QString &home)
    {
        // Waiting for the line matters: a second copy started sooner might find nobody listening
        // and take the home itself. The caller owns app, and so can stop or kill it.
        return app.start(offscreen(home, {QStringLiteral("--script"), m_longScript})) &&
               app.waitForLine(QStringLiteral("single copy: listening"), 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The pause sets how long a running copy stays. A test has to be done with it before then,
        // as the script ends by quitting the program.
        m_longScript = writeScript(m_dir, QStringLiteral("stay.mvs"), "pause 60\nquit\n");
        QVERIFY(!m_longScript.isEmpty());
    }

    void laterCopiesHandTheirRequestToTheRunningOne()
    {
        const QString home = m_dir.filePath(QStringLiteral("home-a"));
        AppProcess running;
        QVERIFY2(startRunningCopy(running, home), qPrintable(running.failureSummary()));

        // A URL: handed over, and the running copy passes it on as an opened URL.
        QString output;
        // Handing the URL over is a success for the second copy, hence 0.
        QCOMPARE(runSecondCopy(offscreen(home, {messengerUrl(QStringLiteral("handover-a"))}), &output), 0);
        QVERIFY2(output.contains(QStringLiteral("handed the URL")), qPrintable(output));
        const auto opened = running.waitForLine(QStringLiteral("opened URL"), 20000);
        QVERIFY2(opened, qPrintable(running.failureSummary()));
        // The whole line is compared: scheme and host are there, and the query is not.
        QCOMPARE(*opened, QStringLiteral("opened URL %1://handover-a (handled)")
                              .arg(platform::Settings::instance().wechatAppId()));
        QVERIFY2(!running.log().contains(QStringLiteral("secret-7781")), "the URL's query reached the log");

        // No URL: the running copy is asked to come to the front.
        QCOMPARE(runSecondCopy(offscreen(home, {}), &output), 0);
        // The second copy's 0 alone would not show that the request arrived; this line from the
        // running copy does.
        QVERIFY(running.waitForLine(QStringLiteral("another copy asked for the window"), 20000));

        // A script cannot share the home of a running copy.
        QCOMPARE(runSecondCopy(offscreen(home, {QStringLiteral("--script"), m_longScript}), &output), 1);
        // The same code 1 could have another cause, so the reason is checked as well.
        QVERIFY2(output.contains(QStringLiteral("another copy runs with this home")), qPrintable(output));

        // Another home is another copy: it starts and handles its URL itself, after its launch.
        const QString script = writeScript(m_dir, QStringLiteral("short.mvs"), "wait-screen AppStartController 10\nquit\n");
        AppProcess other;
        QVERIFY(other.start(offscreen(m_dir.filePath(QStringLiteral("home-b")),
                                      {QStringLiteral("--script"), script, messengerUrl(QStringLiteral("handover-b"))})));
        QCOMPARE(other.waitForExit(30000), 0);
        const QString log = other.log();
        // The text is the program's log line saying that the database has been initialised; it
        // marks the launch.
        const qsizetype launched = log.indexOf(QStringLiteral("数据库初始化完毕"));
        const qsizetype handled = log.indexOf(QStringLiteral("opened URL ") +
                                              platform::Settings::instance().wechatAppId() +
                                              QStringLiteral("://handover-b (handled)"));
        // indexOf gives -1 for a text that is not there. With launched at 500, a handled of 900
        // passes, while 300 or -1 fails, so the second comparison also covers a URL that was not
        // handled.
        QVERIFY2(launched >= 0 && handled > launched, qPrintable(log.right(2000)));
        // The copy of home-a must not hear of a URL meant for home-b.
        QVERIFY(!running.log().contains(QStringLiteral("handover-b")));

        QVERIFY(running.isRunning());
        running.stop();
    }

    void aCopyThatDiedLeavesNothingInTheWay()
    {
        const QString home = m_dir.filePath(QStringLiteral("home-c"));
        {
            // The block ends the life of the crashed copy's object before the next copy is
            // started.
            AppProcess crashed;
            QVERIFY(startRunningCopy(crashed, home));
            ::kill(pid_t(crashed.pid()), SIGKILL);
            // A process cannot catch SIGKILL, so it has no chance to tidy up its files;
            // waitForExit reports such an end as -1.
            QCOMPARE(crashed.waitForExit(10000), -1);
        }
        // Makes sure that there is a leftover socket; without one the takeover below would prove
        // nothing.
        QVERIFY(QFile::exists(platform::ApplicationInstance::socketPath(home)));
        // Its lock and socket are left behind; the next copy takes over and runs.
        AppProcess next;
        QVERIFY2(startRunningCopy(next, home), qPrintable(next.failureSummary()));
        QString output;
        QVERIFY2(runSecondCopy(offscreen(home, {messengerUrl(QStringLiteral("after-crash"))}), &output) == 0,
                 qPrintable(output + QStringLiteral("\nthe running copy: ") + next.failureSummary()));
        // Seen in the new copy's own log, so the URL went to it and was not lost on the old
        // socket.
        QVERIFY(next.waitForLine(QStringLiteral("://after-crash (handled)"), 20000));
        next.stop();
    }

    void onlyWellFormedMessagesFromThisUserAreTaken()
    {
        const QString home = m_dir.filePath(QStringLiteral("home-d"));
        AppProcess running;
        QVERIFY(startRunningCopy(running, home));
        const QString socketPath = platform::ApplicationInstance::socketPath(home);
        // The six bits for group and others. Mode 0600 leaves nothing under this mask and passes,
        // while 0660 leaves two bits and fails; the owner's own bits are not judged.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(socketPath) & others, QFile::Permissions());

        // Talks to the socket directly, so the running copy can be sent messages the program
        // itself might not write. It returns the reply up to its line end, or whatever had come
        // when the peer closed or ten seconds were over.
        const auto answer = [&socketPath](const QByteArray &message) {
            QLocalSocket peer;
            peer.connectToServer(socketPath);
            if (!peer.waitForConnected(5000))
                return QByteArray("no connection");
            peer.write(message);
            // No event loop runs here, so the waitFor calls are what moves the bytes.
            peer.waitForBytesWritten(5000);
            QByteArray reply;
            QDeadlineTimer deadline(10000);
            while (!reply.contains('\n') && !deadline.hasExpired()) {
                // Short waits let the loop look at the deadline and the connection. Reading comes
                // before the check for a closed peer, so that a reply sent just before closing is
                // kept.
                const bool more = peer.waitForReadyRead(200);
                reply += peer.readAll();
                if (!more && peer.state() == QLocalSocket::UnconnectedState)
                    break;
            }
            return reply;
        };
        // A request is the word open, a space, a URL and a line end. Each of the first three
        // messages breaks this in another way: no such word, a text that is no URL, and a path
        // without a scheme.
        QCOMPARE(answer("hello\n"), QByteArray("refused\n"));
        QCOMPARE(answer("open not a url\n"), QByteArray("refused\n"));
        QCOMPARE(answer("open /etc/passwd\n"), QByteArray("refused\n"));
        // Ten bytes over the limit and with no line end: the refusal must come from the length
        // alone, not from waiting for the rest of the line.
        QCOMPARE(answer(QByteArray(platform::ApplicationInstance::kMaxMessageBytes + 10, 'x')), QByteArray("refused\n"));
        QCOMPARE(answer("open " + messengerUrl(QStringLiteral("raw-peer")).toUtf8() + "\n"), QByteArray("ok\n"));
        QVERIFY(running.waitForLine(QStringLiteral("://raw-peer (handled)"), 20000));
        // The refused messages must not have brought the copy down.
        QVERIFY(running.isRunning());
        running.stop();
    }

    void badArgumentsAreRefusedBeforeAnythingStarts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a URL") << QStringList{QStringLiteral("plain words")} << QStringLiteral("is not a URL");
        // One URL is allowed, so it is the second that is unexpected.
        QTest::newRow("two URLs") << QStringList{QStringLiteral("a://x"), QStringLiteral("b://y")}
                                  << QStringLiteral("unexpected argument");
        // 0.1 is a number but out of range, and "big" is no number; both lead to the same message.
        QTest::newRow("scale too small") << QStringList{QStringLiteral("--scale"), QStringLiteral("0.1")}
                                         << QStringLiteral("--scale needs a factor");
        QTest::newRow("scale not a number") << QStringList{QStringLiteral("--scale"), QStringLiteral("big")}
                                            << QStringLiteral("--scale needs a factor");
    }
    void badArgumentsAreRefusedBeforeAnythingStarts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString home = m_dir.filePath(QStringLiteral("home-e"));
        QString output;
        // Code 2 marks bad arguments and keeps them apart from the 1 for a home in use.
        QCOMPARE(runSecondCopy(offscreen(home, arguments), &output), 2);
        QVERIFY2(output.contains(message), qPrintable(output));
        // Without a lock file the copy was refused before it claimed the home. This also lets the
        // rows share home-e, since none may leave a lock for the next.
        QVERIFY(!QFile::exists(platform::ApplicationInstance::lockPath(home)));
    }
};

QTEST_GUILESS_MAIN(SingleCopyTest)
#include "test_single_copy.moc"
