// Time from starting the program to the main menu's first paint and out, with a home that has
// been set up (introduction left, catalogue stored), against a bare Qt Widgets window of the
// same tree (one label of Chinese text in the application's font) started and left the same
// way. Both run in turn, each after a warm-up run; every run is a whole process, from its
// start to its exit. Both leave at their first paint (MIRAVELT_EXIT_AT=first-paint).
//
//   bench_launch [--runs N]
//
// The last line: the median milliseconds to the menu, the bare window's, and their ratio.

#include "server/support_ServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr double kGoalMs = 100.0;
constexpr double kRunTimeoutSeconds = 20.0;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_launch: %s\n", qPrintable(why));
    std::exit(1);
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Program
{
    QString name;
    std::vector<std::string> arguments; // the program first
};

// One whole run: milliseconds from the spawn to the exit, or the reason it failed.
double timedRun(const Program &program, QString *why)
{
    std::vector<char *> argv;
    for (const std::string &argument : program.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const double start = now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        *why = QStringLiteral("cannot start %1").arg(QString::fromStdString(program.arguments[0]));
        return -1;
    }
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (now() - start > kRunTimeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *why = QStringLiteral("%1 did not reach its first paint within %2 s").arg(program.name).arg(kRunTimeoutSeconds);
            return -1;
        }
        usleep(200);
    }
    const double ms = (now() - start) * 1000.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = QStringLiteral("%1 ended with status %2").arg(program.name).arg(status);
        return -1;
    }
    return ms;
}

struct Spread
{
    double min, median, max;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// The shared objects the dynamic loader maps before main, as ldd counts them.
int librariesBeforeMain(const QString &program)
{
    QProcess ldd;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    ldd.setProcessEnvironment(environment);
    ldd.start(program, {});
    if (!ldd.waitForFinished(20000))
        return -1;
    return int(ldd.readAllStandardOutput().trimmed().split('\n').size());
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            fail(QStringLiteral("usage: bench_launch [--runs N]"));
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QString home = dir.filePath(QStringLiteral("home"));
    // The runtime folder (the single-copy lock and socket) in memory, as a desktop's is.
    std::optional<QTemporaryDir> memoryDir;
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        memoryDir.emplace(QStringLiteral("/dev/shm/bench_launch-XXXXXX"));
    const QString runtime = memoryDir && memoryDir->isValid() ? memoryDir->path() : dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("MIRAVELT_LANGUAGE", "zh");
    qunsetenv("MIRAVELT_VERBOSE");
    qunsetenv("MIRAVELT_EXIT_AT");

    ServerProcess server;
    if (!server.start({}))
        fail(QStringLiteral("the reference server did not start"));

    // The home of someone who has used the program: introduction left, catalogue stored.
    const QString setUp = dir.filePath(QStringLiteral("set-up.mvs"));
    {
        QFile script(setUp);
        if (!script.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write the set-up script"));
        script.write("wait-screen AppStartController 20\n"
                     "tap gotoMainViewBtn\n"
                     "wait-screen ViewController 20\n"
                     "pause 2\n"
                     "quit\n");
    }
    const QString program = QStringLiteral(MIRAVELT_PROGRAM);
    const QStringList common{QStringLiteral("--home"), home, QStringLiteral("--server"), server.baseUrl()};
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, common + QStringList{QStringLiteral("--script"), setUp});
    if (!first.waitForFinished(120000) || first.exitStatus() != QProcess::NormalExit || first.exitCode() != 0)
        fail(QStringLiteral("setting the home up failed:\n") + QString::fromLocal8Bit(first.readAll()));
    if (!QFile::exists(home + QStringLiteral("/Library/Caches/data.sqlite")))
        fail(QStringLiteral("setting the home up left no store"));

    qputenv("MIRAVELT_EXIT_AT", "first-paint");
    Program menu{QStringLiteral("the program"), {}};
    menu.arguments.push_back(program.toStdString());
    for (const QString &argument : common)
        menu.arguments.push_back(argument.toStdString());
    Program bare{QStringLiteral("the bare window"), {std::string(MIRAVELT_BARE_WINDOW)}};

    std::printf("load average %s; %d runs of each, in turn, after one warm-up each\n", qPrintable(loadAverage()), runs);
    std::printf("shared objects before main: program %d, bare window %d\n", librariesBeforeMain(program),
                librariesBeforeMain(QStringLiteral(MIRAVELT_BARE_WINDOW)));
    std::fflush(stdout);

    std::vector<double> menuTimes, bareTimes;
    QString why;
    for (int r = -1; r < runs; ++r) {
        const double a = timedRun(menu, &why);
        if (a < 0)
            fail(why);
        const double b = timedRun(bare, &why);
        if (b < 0)
            fail(why);
        if (r >= 0) {
            menuTimes.push_back(a);
            bareTimes.push_back(b);
        }
    }
    server.stop();

    const Spread m = spread(menuTimes);
    const Spread b = spread(bareTimes);
    std::printf("start to the main menu's first paint and out: min %.1f / median %.1f / max %.1f ms (goal %.0f ms)\n",
                m.min, m.median, m.max, kGoalMs);
    std::printf("bare Qt Widgets window, same way:              min %.1f / median %.1f / max %.1f ms\n", b.min,
                b.median, b.max);
    std::printf("%.1f ms to the main menu, bare window %.1f ms, ratio %.2f\n", m.median, b.median,
                m.median / b.median);
    return 0;
}
