/*
 * Starts programs through GLib on a queue of its own and watches them from the main thread. The
 * start functions create a launch and give spawnOnQueue() a closure that returns a process id or
 * an error; started() receives that on the main thread and either reports at once or sets up a
 * timer that calls poll(). poll() asks for the program's end with waitpid(), so the process has to
 * stay a child of this one. All outcomes meet in report(), which lets only the first through, and
 * the launch deletes itself once there is nothing left to watch.
 */
#include "platform/social/ProgramLaunch.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr int kFastPollMs = 20;  // while the watch lasts
constexpr int kSlowPollMs = 500; // afterwards, only to reap the program when it ends

// Starting a program can take a moment (the desktop entry is read, the session bus asked
// for), so it happens here rather than on the main thread.
SerialQueue &launchQueue()
{
    static SerialQueue queue(QStringLiteral("launchQueue"));
    return queue;
}

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
// Frees the list's nodes only. The string a node points to belongs to a QByteArray and must not be
// freed here.
struct GListFree
{
    void operator()(GList *list) const { g_list_free(list); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// /dev/null, for the program's input and output.
class NullDevice
{
public:
    // O_CLOEXEC keeps this extra descriptor out of the started program, which gets copies as its
    // standard streams. When opening fails, fd() is -1, which GLib takes as no descriptor given.
    NullDevice() : m_fd(::open("/dev/null", O_RDWR | O_CLOEXEC)) {}
    ~NullDevice()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NullDevice(const NullDevice &) = delete;
    NullDevice &operator=(const NullDevice &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

QString describeStatus(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("ended with status %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("was ended by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("ended");
}

} // namespace

// The application object is the parent, so a launch lives on without an owner until it deletes
// itself or the application goes.
ProgramLaunch::ProgramLaunch(QString name, int watchMs)
    : QObject(QCoreApplication::instance()), m_name(std::move(name)), m_watchMs(watchMs)
{
}

ProgramLaunch::~ProgramLaunch() = default;

ProgramLaunch *ProgramLaunch::start(const QString &program, const QStringList &arguments, int watchMs)
{
    auto *launch = new ProgramLaunch(QFileInfo(program).fileName(), watchMs);
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.append(argument.toUtf8());
    // The closure holds its own copy of the words. The pointers in argv refer to their bytes, so
    // the copy has to last until the spawn call returns.
    launch->spawnOnQueue([words]() -> Spawned {
        std::vector<const char *> argv;
        for (const QByteArray &word : words)
            argv.push_back(word.constData());
        // GLib finds the end of the argument list by this null entry.
        argv.push_back(nullptr);
        const NullDevice null;
        GPid pid = 0;
        GError *rawError = nullptr;
        // With G_SPAWN_DO_NOT_REAP_CHILD the program stays our direct child, so poll() can read
        // its exit status. Without it GLib would put a process in between and waitpid() would find
        // no such child.
        const bool started = g_spawn_async_with_pipes_and_fds(
            nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
            nullptr, null.fd(), null.fd(), null.fd(), nullptr, nullptr, 0, &pid, nullptr, nullptr, nullptr, &rawError);
        // Takes over the error if there is one; a null pointer is fine, as unique_ptr then skips
        // the deleter.
        const ErrorPtr error(rawError);
        if (!started)
            return {0, error ? QString::fromUtf8(error->message) : QStringLiteral("it did not start")};
        return {pid, {}};
    });
    return launch;
}

ProgramLaunch *ProgramLaunch::startEntry(const QString &entryPath, const QString &url, int watchMs)
{
    return startEntry(entryPath, [url] { return url; }, watchMs);
}

ProgramLaunch *ProgramLaunch::startEntry(const QString &entryPath, std::function<QString()> prepareUrl, int watchMs)
{
    auto *launch = new ProgramLaunch(QFileInfo(entryPath).fileName(), watchMs);
    const QByteArray path = QFile::encodeName(entryPath);
    launch->spawnOnQueue([path, prepareUrl = std::move(prepareUrl)]() -> Spawned {
        // Runs before the entry is even loaded, so whatever it writes exists by the time the
        // program starts. The bytes stay in this variable because the list below stores only a
        // pointer to them.
        const QByteArray uri = prepareUrl().toUtf8();
        const std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(g_desktop_app_info_new_from_filename(path.constData()));
        if (!info)
            return {0, QStringLiteral("%1 is not a usable desktop entry").arg(QFile::decodeName(path))};
        const std::unique_ptr<GList, GListFree> uris(g_list_append(nullptr, const_cast<char *>(uri.constData())));
        const NullDevice null;
        GPid pid = 0;
        GError *rawError = nullptr;
        // The callback stores the process id. With a single URL there is at most one process to
        // note; when the session bus activates the program instead, the callback is not called and
        // pid stays 0, which started() takes as success.
        const bool started = g_desktop_app_info_launch_uris_as_manager_with_fds(
            info.get(), uris.get(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
            nullptr, [](GDesktopAppInfo *, GPid started, gpointer data) { *static_cast<GPid *>(data) = started; }, &pid,
            null.fd(), null.fd(), null.fd(), &rawError);
        const ErrorPtr error(rawError);
        if (!started)
            return {0, error ? QString::fromUtf8(error->message) : QStringLiteral("the program did not start")};
        return {pid, {}};
    });
    return launch;
}

ProgramLaunch *ProgramLaunch::settled(const QString &name, bool ok, const QString &reason)
{
    auto *launch = new ProgramLaunch(name, 0);
    // Reporting on a later turn gives the caller time to connect to the signals of the launch it
    // gets back.
    MainQueue::async(launch, [launch, ok, reason] {
        launch->report(ok, reason);
        launch->deleteLater();
    });
    return launch;
}

void ProgramLaunch::spawnOnQueue(std::function<Spawned()> spawn)
{
    // The launch may be deleted while the program is being started, so the queue carries a guarded
    // pointer, which is tested only back on the main thread.
    QPointer<ProgramLaunch> self = this;
    launchQueue().async([self, spawn = std::move(spawn)] {
        const Spawned spawned = spawn();
        MainQueue::async([self, spawned] {
            if (self) {
                self->started(spawned);
            } else if (spawned.pid > 0) {
                // Nobody watches it any more: let the kernel reap it when it ends.
                ::waitpid(spawned.pid, nullptr, WNOHANG);
            }
        });
    });
}

void ProgramLaunch::started(const Spawned &spawned)
{
    // The error has to be tested before the pid: a failed start also carries pid 0, which the next
    // test would report as opened.
    if (!spawned.error.isEmpty()) {
        report(false, QStringLiteral("%1 could not be started: %2").arg(m_name, spawned.error));
        deleteLater();
        return;
    }
    if (spawned.pid <= 0) {
        report(true, {});
        deleteLater();
        return;
    }
    m_pid = spawned.pid;
    m_since.start();
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, [this] { poll(); });
    m_poll->start(kFastPollMs);
}

void ProgramLaunch::poll()
{
    int status = 0;
    // WNOHANG makes this return at once: 0 while the program runs, its pid once it has ended and
    // been reaped, -1 when there is no such child to wait for.
    const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
    if (ended == 0) {
        // Still running: past the watch it has taken the hand-over.
        if (!m_reported && m_since.elapsed() >= m_watchMs) {
            report(true, {});
            m_poll->setInterval(kSlowPollMs);
        }
        return;
    }
    m_poll->stop();
    // Stored before report(), so that a handler of failed() can already read it. A program that
    // ends with status 3 after 300 ms gives exitStatus() 3 and the reason "<name> ended with
    // status 3".
    if (ended > 0 && WIFEXITED(status))
        m_exitStatus = WEXITSTATUS(status);
    if (ended < 0)
        report(true, {}); // no longer ours to watch
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        report(true, {});
    else
        report(false, QStringLiteral("%1 %2").arg(m_name, describeStatus(status)));
    deleteLater();
}

void ProgramLaunch::report(bool ok, const QString &reason)
{
    // A program that outlived its watch was already reported as opened, so a bad status at its
    // later end is ignored here.
    if (m_reported)
        return;
    m_reported = true;
    if (ok) {
        emit opened();
    } else {
        devLog(QStringLiteral("启动失败：%1").arg(reason));
        emit failed(reason);
    }
}

} // namespace platform
