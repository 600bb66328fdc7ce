// Download throughput of HTTPFileManager against curl, and the memory an upload costs.
// Runs the reference server on a free port over a temporary folder, which it removes again.

#include "server/support_ServerProcess.h"
#include "transfer/HTTPFileManager.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Md5.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Measures HTTPFileManager against a local ServerProcess in two parts that share one temporary
// folder. First it fetches the same file in turn with the manager and with curl, and keeps each
// side's best time. Then it posts a much larger file while sampling this process's resident memory
// from the event loop. Waiter turns the manager's callbacks into a blocking wait, so the steps in
// main read in order. The server has to be running before the first transfer, and the download
// file is written before that.
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kDownloadSize = 200 * kMiB;
// 1 GiB, far above the 32 MiB allowed for growth, so holding the file in memory would show at
// once.
constexpr qint64 kUploadSize = 1024 * kMiB;

// Finds the VmRSS line and takes its number: "VmRSS:   5124 kB" gives 5124. Returns -1 when the
// file can't be opened or has no such line.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Writes whole blocks of 1 MiB, so the size should be a multiple of that; any other would be
// rounded up. Returns false on the first block that isn't taken in full.
bool writePattern(const QString &path, qint64 size)
{
    QByteArray block(kMiB, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run, and random data leaves nothing to gain from
    // compression.
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < size; written += block.size()) {
        block[0] = char(written / kMiB); // no two blocks alike
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Records the outcome of one transfer. Nothing resets done, so each transfer needs a new Waiter.
// The status is filled in only by a completed post; the other callbacks leave 0.
class Waiter : public HTTPFileManagerDelegate
{
public:
    bool done = false;
    bool ok = false;
    int status = 0;
    void OnHTTPFileComplete(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QString &,
                            const QVariant &) override
    {
        finish(true, 0);
    }
    void OnHTTPFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override
    {
        finish(false, 0);
    }
    void OnHTTPPostFileComplete(HTTPFileManager *, platform::HTTPRequest *request, const QString &,
                                const QVariant &) override
    {
        finish(true, request->responseStatusCode());
    }
    void OnHTTPPostFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override
    {
        finish(false, 0);
    }
    // Spins the event loop until a callback came, or the limit passed.
    bool wait(int limitMs, const std::function<void()> &tick = {})
    {
        QElapsedTimer clock;
        clock.start();
        // Each pass handles events for up to about 20 ms and then calls tick, so tick runs on this
        // thread between events. The result says only that a callback came: callers have to look
        // at ok as well.
        while (!done && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (tick)
                tick();
        }
        return done;
    }

private:
    void finish(bool success, int code)
    {
        done = true;
        ok = success;
        status = code;
    }
};

// Time from the request to the completion callback, or -1 on an error, after two minutes, or when
// the size is wrong.
double managerSeconds(const QString &url)
{
    HTTPFileManager manager;
    Waiter waiter;
    manager.setHTTPFileManagerDelegate(&waiter);
    QElapsedTimer clock;
    clock.start();
    manager.GetFileByURL(url, nullptr, 1);
    if (!waiter.wait(120000) || !waiter.ok)
        return -1;
    // Read before the file is looked at, so the check and the removal aren't counted.
    const double seconds = clock.nsecsElapsed() / 1e9;
    const QString file = HTTPFileManager::GetFilePathByURL(url);
    const bool whole = QFileInfo(file).size() == kDownloadSize;
    // Removed even when incomplete, so the next round has to download it again.
    QFile::remove(file);
    return whole ? seconds : -1;
}

// The time includes starting the curl process. Returns -1 on failure, as managerSeconds does.
double curlSeconds(const QString &url, const QString &output)
{
    QElapsedTimer clock;
    clock.start();
    const int code = QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), output, url});
    const double seconds = clock.nsecsElapsed() / 1e9;
    // Without --fail, curl exits with 0 for an HTTP error page too; the size tells that apart from
    // the real file.
    const bool whole = QFileInfo(output).size() == kDownloadSize;
    QFile::remove(output);
    return code == 0 && whole ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Miravelt"));
    QCoreApplication::setApplicationVersion(QStringLiteral("bench"));

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const QString content = root.filePath(QStringLiteral("content"));
    const QString uploads = root.filePath(QStringLiteral("uploads"));
    QDir().mkpath(content);
    // Set before any manager is used, so the files it keeps under the home folder land in the
    // temporary one.
    platform::HomeDirectory::setPath(root.filePath(QStringLiteral("home")));
    if (!writePattern(content + QStringLiteral("/bench.zip"), kDownloadSize)) {
        std::fprintf(stderr, "cannot write the download file\n");
        return 1;
    }

    ServerProcess server;
    // The upload is far larger than a greeting: the server's limit is raised for it.
    if (!server.start({QStringLiteral("--content"), content, QStringLiteral("--uploads"), uploads,
                       QStringLiteral("--upload-limit"), QStringLiteral("2G")})) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(ServerProcess::binaryPath()));
        return 1;
    }
    // The file written to the content folder is asked for below /themes/.
    const QString url = server.baseUrl() + QStringLiteral("/themes/bench.zip");

    // Best of three each, alternating, so that neither side profits from a warmer cache.
    double manager = 1e9;
    // Larger than any possible result, so the first round replaces it.
    double curl = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double m = managerSeconds(url);
        const double c = curlSeconds(url, root.filePath(QStringLiteral("curl.out")));
        if (m < 0 || c < 0) {
            std::fprintf(stderr, "a download failed (manager %.3f s, curl %.3f s)\n", m, c);
            return 1;
        }
        manager = std::min(manager, m);
        curl = std::min(curl, c);
    }
    const double mib = double(kDownloadSize) / kMiB;
    std::printf("download %.0f MiB: HTTPFileManager %.3f s (%.0f MiB/s), curl %.3f s (%.0f MiB/s)\n", mib, manager,
                mib / manager, curl, mib / curl);
    // Throughput is the inverse of time, so curl's time goes on top: 1.0 s for curl and 1.25 s for
    // the manager give 0.80.
    std::printf("throughput ratio (manager / curl): %.2f (target >= 0.90)\n", curl / manager);
    // Gives back 200 MiB of disk before the 1 GiB upload file is written.
    QFile::remove(content + QStringLiteral("/bench.zip"));

    // Upload: the video streams from disk, so resident memory hardly grows.
    const QString name = platform::md5Text(QStringLiteral("bench upload")) + QStringLiteral(".mp4");
    const QString video = platform::HomeDirectory::libraryCaches() + QLatin1Char('/') + name;
    QDir().mkpath(platform::HomeDirectory::libraryCaches());
    if (!writePattern(video, kUploadSize)) {
        std::fprintf(stderr, "cannot write the upload file\n");
        return 1;
    }
    HTTPFileManager uploader;
    Waiter waiter;
    uploader.setHTTPFileManagerDelegate(&waiter);
    // Taken after the file is written, so that work isn't counted. The peak starts from the same
    // value, so the growth can't come out negative.
    const qint64 before = residentKiB();
    qint64 peak = before;
    QElapsedTimer clock;
    clock.start();
    uploader.PostFileByURL(server.baseUrl() + QStringLiteral("/upload_file.php"),
                           QVariantMap{{QStringLiteral("name"), name},
                                       {QStringLiteral("describe"), QStringLiteral("祝福视频")},
                                       {QStringLiteral("uid"), QStringLiteral("bench")},
                                       {QStringLiteral("client"), QStringLiteral("phone")}},
                           QStringLiteral("file"), video, nullptr, 0);
    // Memory is sampled once per pass of the wait, for at most five minutes; a spike that comes
    // and goes within a pass isn't seen.
    const bool finished = waiter.wait(300000, [&] { peak = std::max(peak, residentKiB()); });
    const double seconds = clock.nsecsElapsed() / 1e9;
    // A completed post may still carry an error status, so the answer has to be 200 as well.
    if (!finished || !waiter.ok || waiter.status != 200) {
        std::fprintf(stderr, "the upload failed (status %d)\n", waiter.status);
        return 1;
    }
    // The server is expected to keep the file under the name sent in the form; only its size is
    // compared, not its bytes.
    const bool stored = QFileInfo(uploads + QLatin1Char('/') + name).size() == kUploadSize;
    std::printf("upload %.0f MiB in %.2f s (%.0f MiB/s), stored %s\n", double(kUploadSize) / kMiB, seconds,
                double(kUploadSize) / kMiB / seconds, stored ? "in full" : "INCOMPLETE");
    std::printf("resident memory growth during the upload: %.1f MiB (target < 32 MiB)\n", (peak - before) / 1024.0);
    server.stop();
    // Only an incomplete upload fails here. The throughput and memory targets are printed for the
    // reader and don't change the status.
    return stored ? 0 : 1;
}
