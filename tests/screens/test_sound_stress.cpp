// Taps that make sounds, 500 of them as fast as the script driver goes, while every core is
// busy: the main thread keeps its heartbeat and the run finishes.
#include "support/QuickExitTestMain.h"
#include "support_launch.h"
#include "support/MachineLoad.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/script/ScreenshotRecorder.h"
#include "platform/ui/script/ScriptRunner.h"
#include "server/support_ServerProcess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// Nanoseconds a thread has run on a core and has waited runnable for one, from the kernel.
struct SchedTimes
{
    std::int64_t ran = 0;
    std::int64_t waited = 0;
};
SchedTimes schedTimes(pid_t tid)
{
    SchedTimes times;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(tid));
    if (FILE *file = std::fopen(path, "r")) {
        long long ran = 0;
        long long waited = 0;
        if (std::fscanf(file, "%lld %lld", &ran, &waited) == 2)
            times = {ran, waited};
        std::fclose(file);
    }
    return times;
}

std::int64_t monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the main thread was doing when its heartbeat stalled: its kernel state and its stack,
// taken by a watchdog while the stall lasts, so a failure names the call that blocked.
class StallWatch
{
public:
    StallWatch() : m_mainTid(pid_t(syscall(SYS_gettid))), m_main(pthread_self())
    {
        struct sigaction action = {};
        action.sa_handler = [](int) { s_depth = backtrace(s_frames, kFrames); };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR2, &action, &m_previous);
        backtrace(s_frames, kFrames); // its first call loads what it needs, outside the handler
        beat();
        m_thread = std::thread([this] { watch(); });
    }
    ~StallWatch()
    {
        m_stop = true;
        m_thread.join();
        sigaction(SIGUSR2, &m_previous, nullptr);
    }

    pid_t mainTid() const { return m_mainTid; }
    void beat() { m_lastBeat.store(monotonicMs()); }

    // The main thread's state and stack from the longest stall seen, for the failure message.
    QString report()
    {
        QString text = QStringLiteral("main thread state %1, syscall %2; stack:").arg(m_state, m_syscall);
        if (s_depth > 0) {
            char **names = backtrace_symbols(s_frames, s_depth);
            for (int i = 0; i < s_depth; ++i)
                text += QStringLiteral("\n  ") + QString::fromLocal8Bit(names ? names[i] : "?");
            std::free(names);
        }
        return text;
    }

private:
    static constexpr int kFrames = 48;
    static inline void *s_frames[kFrames];
    static inline volatile sig_atomic_t s_depth = 0;

    void watch()
    {
        std::int64_t longest = 0;
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::int64_t stalled = monotonicMs() - m_lastBeat.load();
            // Sampled once a stall has lasted well past a beat, and again only for a longer one.
            if (stalled < 120 || stalled <= longest + 60)
                continue;
            longest = stalled;
            m_state = readProc("stat");
            const qsizetype close = m_state.lastIndexOf(QLatin1Char(')'));
            m_state = m_state.mid(close + 2, 1);
            m_syscall = readProc("syscall").section(QLatin1Char(' '), 0, 0);
            pthread_kill(m_main, SIGUSR2);
        }
    }
    QString readProc(const char *name) const
    {
        QFile file(QStringLiteral("/proc/self/task/%1/%2").arg(m_mainTid).arg(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }

    const pid_t m_mainTid;
    const pthread_t m_main;
    struct sigaction m_previous = {};
    std::atomic<std::int64_t> m_lastBeat{0};
    std::atomic<bool> m_stop{false};
    QString m_state;
    QString m_syscall;
    std::thread m_thread;
};
} // namespace

class SoundStressTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QTemporaryDir m_content;
    QTemporaryDir m_scripts;
    ServerProcess m_server;

private slots:
    void fiveHundredTapsUnderLoad()
    {
        QVERIFY(m_server.start({QStringLiteral("--content"), m_content.path()}));
        platform::Settings::instance().setServer(m_server.baseUrl());
        platform::HomeDirectory::setPath(m_home.path());
        platform::UserDefaults::standard().reload();
        platform::UserDefaults::standard().setBool(QStringLiteral("everLaunched"), true);

        // Start opens the theme browser and back returns: each tap plays the page sound.
        const auto writeScript = [this](const QString &name, const QString &opening, int rounds) {
            const QString path = m_scripts.filePath(name);
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly))
                return QString();
            QTextStream text(&out);
            text << opening;
            for (int i = 0; i < rounds; ++i)
                text << "tap startBtn\nwait-screen ThemeViewController\ntap backBtn\nwait-screen ViewController\n";
            text << "quit\n";
            return path;
        };
        // The first visit builds the theme browser's pages; that is screen work, not sound,
        // and it is done before the heartbeat starts.
        const QString warmUp = writeScript(QStringLiteral("warm-up.mvs"), QStringLiteral("wait-screen ViewController 20\npause 3.5\n"), 1);
        const QString script = writeScript(QStringLiteral("taps.mvs"), QString(), 250);

        LaunchedApp app(m_home.path());
        {
            platform::ui::ScriptRunner runner(warmUp);
            QSignalSpy finished(&runner, &platform::ui::ScriptRunner::finished);
            runner.start();
            QVERIFY(finished.wait(30000));
            QCOMPARE(finished.at(0).at(0).toInt(), 0);
        }
        MachineLoad load;

        // The limit is on the time the application kept its main thread from beating; the
        // part of a gap in which the thread was ready but got no core is the machine's.
        QTimer heartbeat;
        StallWatch watch;
        QElapsedTimer sinceLastBeat;
        SchedTimes lastTimes = schedTimes(watch.mainTid());
        qint64 longestGap = 0;
        qint64 longestOwnGap = 0;
        QString longestGapText;
        int beats = 0;
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            watch.beat();
            const qint64 gap = sinceLastBeat.restart();
            const SchedTimes times = schedTimes(watch.mainTid());
            const qint64 waitedMs = (times.waited - lastTimes.waited) / 1000000;
            const qint64 ranMs = (times.ran - lastTimes.ran) / 1000000;
            lastTimes = times;
            const qint64 ownGap = gap - waitedMs;
            if (gap > longestGap) {
                longestGap = gap;
                longestGapText = QStringLiteral("%1 ms gap: ran %2 ms, waited for a core %3 ms")
                                     .arg(gap).arg(ranMs).arg(waitedMs);
            }
            longestOwnGap = std::max(longestOwnGap, ownGap);
            ++beats;
        });
        heartbeat.start(20);
        sinceLastBeat.start();

        const std::int64_t mixedBefore = platform::AudioEngine::shared().mixedFrames();
        platform::ui::ScriptRunner runner(script);
        QSignalSpy finished(&runner, &platform::ui::ScriptRunner::finished);
        runner.start();
        QVERIFY(finished.wait(50000));
        heartbeat.stop();

        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QVERIFY2(runner.errorString().isEmpty(), qPrintable(runner.errorString()));
        qInfo("%d heartbeats, longest gap %s; longest the application's own %lld ms", beats,
              qPrintable(longestGapText), longestOwnGap);
        if (longestGap >= 250)
            qInfo("%s", qPrintable(watch.report()));
        QVERIFY2(longestOwnGap < 250, qPrintable(QStringLiteral("%1 ms without a beat that the scheduler does not "
                                                                "explain; longest gap %2; %3")
                                                     .arg(longestOwnGap).arg(longestGapText, watch.report())));
        // The sounds went through the engine: the last one is the page sound, and the
        // engine is still mixing. The engine mixes when the sound server asks for sound, and
        // on a busy machine the server can go longer without asking than the taps take (they
        // are done in under two seconds): the engine is given that time, not more.
        QVERIFY(app.delegate().avaPlayer);
        QVERIFY(app.delegate().avaPlayer->path().endsWith(QStringLiteral("页面切换按钮.mp3")));
        QTRY_VERIFY_WITH_TIMEOUT(platform::AudioEngine::shared().mixedFrames() > mixedBefore, 10000);
        while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
            alert->pressButton(0);
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(SoundStressTest)
#include "test_sound_stress.moc"
