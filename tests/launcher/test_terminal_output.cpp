// The program as a person at a terminal runs it: the developer log goes whole to
// Library/Logs/miravelt.log, standard error shows warnings only unless asked for more, and a
// file-size limit makes writes fail instead of ending the program.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(MIRAVELT_BUILD_DIR "/bin/miravelt");

struct Run
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray standardError;
    QByteArray logFile;
};

// A short session: launch, let the catalogue fetch fail (nothing listens on port 1), quit.
Run runProgram(const QString &home, const QStringList &extraArguments, const QStringList &environment,
               int fileSizeLimitKiB = 0)
{
    QTemporaryDir scriptDir;
    const QString script = scriptDir.filePath(QStringLiteral("quit.mvs"));
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("pause 1\nquit\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("MIRAVELT_VERBOSE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &pair : environment) {
        const QString name = pair.section(QLatin1Char('='), 0, 0), value = pair.section(QLatin1Char('='), 1);
        if (value.isEmpty())
            env.remove(name); // "NAME=": not set at all
        else
            env.insert(name, value);
    }

    QStringList arguments{QStringLiteral("--home"), home, QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1"),
                          QStringLiteral("--script"), script};
    arguments += extraArguments;
    QProcess process;
    process.setProcessEnvironment(env);
    if (fileSizeLimitKiB > 0) {
        // The limit the shell sets with ulimit -f, inherited by the program.
        process.setProgram(QStringLiteral("/bin/bash"));
        process.setArguments(QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -f %1 && exec \"$0\" \"$@\"").arg(fileSizeLimitKiB),
                                         kProgram} + arguments);
    } else {
        process.setProgram(kProgram);
        process.setArguments(arguments);
    }
    process.start();
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.standardError = process.readAllStandardError();
    QFile log(home + QStringLiteral("/Library/Logs/miravelt.log"));
    if (log.open(QIODevice::ReadOnly))
        run.logFile = log.readAll();
    return run;
}

} // namespace

class TerminalOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void standardErrorShowsWarningsUnlessVerbose_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("everyLine");
        QTest::newRow("default") << QStringList() << QStringList() << false;
        QTest::newRow("--verbose") << QStringList{QStringLiteral("--verbose")} << QStringList() << true;
        QTest::newRow("MIRAVELT_VERBOSE=1") << QStringList() << QStringList{QStringLiteral("MIRAVELT_VERBOSE=1")} << true;
    }
    void standardErrorShowsWarningsUnlessVerbose()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, everyLine);
        QTemporaryDir home;
        const Run run = runProgram(home.path(), arguments, environment);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);

        const QByteArray plainLine = QStringLiteral("数据库初始化完毕！").toUtf8();
        const QByteArray warning = "Connection failed: ";
        // The file has every line, whatever the terminal shows.
        QVERIFY(run.logFile.contains(plainLine));
        QVERIFY(run.logFile.contains(warning));
        QVERIFY2(run.standardError.contains(warning), run.standardError.constData());
        QCOMPARE(run.standardError.contains(plainLine), everyLine);
        if (!everyLine)
            QVERIFY2(run.standardError.count('\n') < 10, run.standardError.constData());
    }

    // What Qt and the libraries say in passing (here: no runtime folder) goes to the log
    // only; standard error keeps to the program's own warnings unless asked for more.
    void libraryMessagesStayInTheLogUnlessVerbose_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("onTerminal");
        QTest::newRow("default") << QStringList() << false;
        QTest::newRow("--verbose") << QStringList{QStringLiteral("--verbose")} << true;
    }
    void libraryMessagesStayInTheLogUnlessVerbose()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, onTerminal);
        QTemporaryDir home;
        const Run run = runProgram(home.path(), arguments,
                                   {QStringLiteral("XDG_RUNTIME_DIR="), QStringLiteral("PULSE_SERVER=unix:/nowhere")});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        const QByteArray runtime = "XDG_RUNTIME_DIR not set";
        // Kept, whatever the terminal shows: once as Qt starts, once for the single-copy lock.
        QVERIFY2(run.logFile.count(runtime) >= 1 && run.logFile.count(runtime) <= 2, run.logFile.constData());
        QCOMPARE(run.standardError.contains(runtime), onTerminal);
        if (!onTerminal) {
            for (const QByteArray &line : run.standardError.split('\n'))
                QVERIFY2(line.isEmpty() || line.startsWith("Connection failed: "), line.constData());
        }
    }

    // Every write past 4 KiB fails (the store's first write among them) and is logged on
    // standard error; the program runs its session to the end.
    void fileSizeLimitFailsWritesInsteadOfEndingTheProgram()
    {
        QTemporaryDir home;
        const Run run = runProgram(home.path(), {}, {}, 4);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.standardError.contains("Err "), run.standardError.constData());
    }
};

QTEST_GUILESS_MAIN(TerminalOutputTest)
#include "test_terminal_output.moc"
