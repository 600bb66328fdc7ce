// Taps that make sounds, 500 of them as fast as the script driver goes, while every core is
// busy: the main thread keeps its heartbeat and the run finishes.
#include "support_launch.h"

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

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Every core spinning until the fixture ends, at the lowest priority, as background work
// beside a desktop application would be: what is measured is the application's own
// threads, not the scheduler's sharing of a core.
class MachineLoad
{
public:
    MachineLoad()
    {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            m_threads.emplace_back([this] {
                setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
                volatile std::uint64_t x = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x * 6364136223846793005ULL + 1;
            });
    }
    ~MachineLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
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

        QTimer heartbeat;
        QElapsedTimer sinceLastBeat;
        qint64 longestGap = 0;
        int beats = 0;
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            const qint64 gap = sinceLastBeat.restart();
            longestGap = std::max(longestGap, gap);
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
        qInfo("%d heartbeats, longest gap %lld ms", beats, longestGap);
        QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap)));
        // The sounds went through the engine: the last one is the page sound, and the
        // engine kept mixing all along.
        QVERIFY(app.delegate().avaPlayer);
        QVERIFY(app.delegate().avaPlayer->path().endsWith(QStringLiteral("页面切换按钮.mp3")));
        QVERIFY(platform::AudioEngine::shared().mixedFrames() > mixedBefore);
        while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
            alert->pressButton(0);
    }
};

QTEST_MAIN(SoundStressTest)
#include "test_sound_stress.moc"
