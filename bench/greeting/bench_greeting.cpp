// The whole greeting, offscreen, as the demo makes it: the program plays scripts/demo.mvs with
// the generated face video as its camera, a voice from a private PulseAudio room, the fast
// render, its own album and an upload to the reference server on 127.0.0.1 (stand-ins take the
// text message and the mail). The bench follows the program's resident memory while it runs
// (/proc/PID/status, every few milliseconds, and its high-water mark reset at each stage) and
// the time of each stage, the stages being told by the screenshots the run saves.
//
// Two greetings are made in turn, N times each: the demo as it is (an accessory placed, so
// the final pictures take the frame view's size) and the same demo without the accessory
// (the final pictures at the video's 320 x 480, the larger composition).
//
//   bench_greeting [--runs N] [--only with-accessory|without-accessory] [--device phone|phone5|pad]
//                  [--keep DIR] [--smaps DIR]
//
// --device makes the greetings on that device (the program's own default otherwise).
// --smaps DIR saves the program's /proc/PID/smaps as each stage ends (DIR/NN-stage.smaps), to
// see where the memory lies: libraries, heap arenas, picture blocks.
//
// Each run is checked: the script ran to its end, the album holds one video, H.264 320 x 480 at
// 30 fps with AAC, as long as the voice, and the server holds the very same bytes. A wrong run
// ends the bench with status 1 and no figure.
// The last line: the peak resident memory of the whole greeting (median of the runs of each
// greeting, the higher of the two) beside the main menu's resident memory in the same runs.

#include "platform/social/support_DesktopFixture.h"
#include "server/support_ServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

// The goal is printed beside the final figure and compared with nothing: a higher peak still ends
// with status 0.
constexpr double kGoalMiB = 200.0;
// Five minutes for one whole run, from launch to exit; runOnce kills a program that is still
// running then and counts the run as wrong.
constexpr int kRunTimeoutMs = 300000;
// A rise and fall between two polls is missed by VmRSS; the high-water mark covers that gap.
constexpr int kPollMs = 5;

// As it does not return, callers need no return of their own after it, even where they owe a
// value, as in demoWithoutAccessory.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_greeting: %s\n", qPrintable(why));
    std::fflush(stdout);
    std::exit(1);
}

// Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/467
// 12345" gives "0.52 0.58 0.59".
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The memory figures of /proc/PID/status, in MiB.
struct Resident
{
    double rss = 0, hwm = 0, anon = 0, file = 0;
    // Stays false when the status file cannot be opened or has no VmRSS line, so that a process
    // that has gone is not taken for one using 0 MiB.
    bool known = false;
};

// Reads the status file afresh at each call. The two RSS parts, anon and file, serve the report;
// the peaks are made from rss and hwm.
Resident residentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    Resident r;
    if (!file.open(QIODevice::ReadOnly))
        return r;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The kernel gives kB: "VmRSS:   204800 kB" loses its key and blanks, the first word is
        // 204800, and divided by 1024 that is 200 MiB.
        const auto value = [&](const char *key) { return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0; };
        if (line.startsWith("VmRSS:"))
            r.rss = value("VmRSS:"), r.known = true;
        else if (line.startsWith("VmHWM:"))
            r.hwm = value("VmHWM:");
        else if (line.startsWith("RssAnon:"))
            r.anon = value("RssAnon:");
        else if (line.startsWith("RssFile:"))
            r.file = value("RssFile:");
    }
    return r;
}

// Sets the high-water mark back to what is resident now, so that it measures the next stage.
bool resetHighWaterMark(qint64 pid)
{
    // Writing 5 to clear_refs is Linux's request to reset VmHWM. The result tells runOnce whether
    // the mark may count for the new stage; without a reset it would still hold the peak of an
    // earlier one.
    QFile file(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

void saveMemoryMap(qint64 pid, const QString &path)
{
    // The map is an extra for study: when either file cannot be opened the run goes on without it
    // and nothing is reported.
    QFile map(QStringLiteral("/proc/%1/smaps").arg(pid)), copy(path);
    if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(map.readAll());
}

// The stages of the demo, each begun by the screenshot named (a screen's class name when it
// appears, or a name of the script's own).
struct StageMark
{
    // Null for the first stage, which begins with the process itself and not with a screenshot.
    const char *shot;
    const char *stage;
};
// The order is the order of the run, since runOnce compares a screenshot with the next entry
// alone. That is how "ViewController" can stand twice: in stage 7 it is ignored, and it opens
// stage 9 once "share-saved" has opened stage 8.
constexpr StageMark kStages[] = {
    {nullptr, "start and introduction"},
    {"ViewController", "main menu"},
    {"ThemeViewController", "themes: download, frames"},
    {"frames-page-2", "capture screen: camera on"},
    {"frame-chosen", "capture: 70 head frames"},
    {"DIYViewController", "composer: accessory, music, voice"},
    {"composer-preview", "composing (next)"},
    {"ShareViewController", "render and album"},
    {"share-saved", "upload, text message, QR, mail"},
    {"ViewController", "main menu again, quit"},
};
constexpr int kStageCount = int(std::size(kStages));
// An index into kStages; it has to move with the "main menu" entry if stages are added before it.
constexpr int kMainMenuStage = 1;

struct StageFigure
{
    // Runs from one stage's mark to the next, or to the end of the process for the last stage.
    double seconds = 0;
    double peak = 0;   // MiB, highest resident during the stage
    // The last stage has no successor, so its figures here stay zero and are printed as 0.0.
    Resident atEnd;    // when the next stage began
};

// The figures count when problems is empty; main stops at the first run that has one. The stages
// are sized in advance because the samples index them by stage number.
struct RunResult
{
    std::vector<StageFigure> stages = std::vector<StageFigure>(kStageCount);
    // The highest of the stage peaks, worked out once the program has ended.
    double peak = 0;
    double mainMenu = 0; // resident at the main menu's own screenshot, after it settled
    QStringList problems;
};

// What all runs share; the folders of a single run are made from its own work folder in runOnce.
struct Setting
{
    QString program, camera, room, bin;
    QString serverUrl, uploads;
    QString smaps;  // where to save the memory maps at each stage's end, when asked
    QString device; // the program's --device, when asked
};

// ffprobe's view of a file.
QJsonObject probe(const QString &path)
{
    // A missing ffprobe, a timeout or an unreadable file all give an empty object. The caller then
    // reads empty names and zeros from it, which fail its checks, so no separate error is needed.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                              QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

// Returns what is wrong with the finished greeting, an empty list meaning nothing. Apart from the
// count of videos, without which there is no file to look at, the checks do not stop at the first
// failure, so one run shows all that differs.
QStringList checkGreeting(const QString &home, const QString &album, const QString &uploads)
{
    QStringList problems;
    const QFileInfoList videos = QDir(album).entryInfoList({QStringLiteral("*.mp4")}, QDir::Files);
    if (videos.size() != 1)
        return {QStringLiteral("the album holds %1 videos, not one").arg(videos.size())};
    const QString video = videos.first().filePath();
    const QJsonObject file = probe(video);
    const QJsonArray streams = file.value(QStringLiteral("streams")).toArray();
    // Whatever is not video lands in sound, and a later stream replaces an earlier one of its
    // kind; the check for exactly two streams catches such extras.
    QJsonObject picture, sound;
    for (const QJsonValue &s : streams) {
        const QString type = s.toObject().value(QStringLiteral("codec_type")).toString();
        (type == QLatin1String("video") ? picture : sound) = s.toObject();
    }
    if (streams.size() != 2 || picture.isEmpty() || sound.isEmpty())
        problems << QStringLiteral("the video has %1 streams, not one picture and one sound").arg(streams.size());
    if (picture.value(QStringLiteral("codec_name")).toString() != QLatin1String("h264") ||
        picture.value(QStringLiteral("width")).toInt() != 320 || picture.value(QStringLiteral("height")).toInt() != 480)
        problems << QStringLiteral("picture is %1 %2x%3, not h264 320x480")
                        .arg(picture.value(QStringLiteral("codec_name")).toString())
                        .arg(picture.value(QStringLiteral("width")).toInt())
                        .arg(picture.value(QStringLiteral("height")).toInt());
    if (picture.value(QStringLiteral("avg_frame_rate")).toString() != QLatin1String("30/1"))
        problems << QStringLiteral("frame rate %1, not 30/1").arg(picture.value(QStringLiteral("avg_frame_rate")).toString());
    if (sound.value(QStringLiteral("codec_name")).toString() != QLatin1String("aac"))
        problems << QStringLiteral("sound is %1, not aac").arg(sound.value(QStringLiteral("codec_name")).toString());

    // The voice as the program recorded it into its home during this run. It is the measure for
    // the video's length, since a recording differs a little from run to run.
    const QJsonObject voice = probe(home + QStringLiteral("/Library/Caches/tmp_audio.caf"));
    const double voiceSeconds = voice.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    const double videoSeconds = file.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    const int frames = picture.value(QStringLiteral("nb_frames")).toString().toInt();
    // The video has to cover the voice with whole frames. A voice of 5.01 s is 150.3 frames, so
    // 151 are expected, lasting 5.033 s: 0.023 s longer, within the one frame allowed. The 1e-6
    // keeps a product such as 150.0000001 from being rounded up to 151.
    if (voiceSeconds < 3.0)
        problems << QStringLiteral("the voice lasts %1 s").arg(voiceSeconds);
    else if (std::abs(videoSeconds - voiceSeconds) > 1.0 / 30 + 1e-3 || frames != int(std::ceil(voiceSeconds * 30 - 1e-6)))
        problems << QStringLiteral("the video lasts %1 s with %2 frames, the voice %3 s").arg(videoSeconds).arg(frames).arg(voiceSeconds);

    // The upload is looked for under the album's file name and compared byte by byte. A file that
    // cannot be opened on either side counts as a difference.
    QFile mine(video), theirs(uploads + QLatin1Char('/') + videos.first().fileName());
    if (!mine.open(QIODevice::ReadOnly) || !theirs.open(QIODevice::ReadOnly) || mine.readAll() != theirs.readAll())
        problems << QStringLiteral("the server does not hold the album's video %1").arg(videos.first().fileName());
    if (problems.isEmpty())
        std::printf("  video: h264 320x480 30/1 + aac, %d frames, %.3f s, voice %.3f s, %lld bytes, uploaded\n", frames,
                    videoSeconds, voiceSeconds, qint64(videos.first().size()));
    return problems;
}

// One greeting the bench makes: its name and the script that makes it.
struct Greeting
{
    // Also part of folder and file names (work folders, kept runs, memory maps), so it must be
    // free of slashes.
    QString name;
    QString script;
};

// The demo without its accessory: the lines from the accessory tab to the placed accessory's
// screenshot left out, the rest as it is.
QString demoWithoutAccessory(const QString &demo, const QString &path)
{
    QFile in(demo);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + demo);
    // Both lines must match in full. If the demo's wording changes, the bench stops here instead
    // of measuring the accessory under the wrong name. A missing last line gives -1 and is caught
    // by last < first.
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const qsizetype first = lines.indexOf(QStringLiteral("tap accessoriesTabBtn"));
    const qsizetype last = lines.indexOf(QStringLiteral("screenshot composer-accessory-placed"));
    if (first < 0 || last < first)
        fail(QStringLiteral("the demo has no accessory step to leave out: ") + demo);
    QStringList kept = lines.mid(0, first);
    kept << QStringLiteral("# (no accessory: the final pictures at the video's size)");
    kept << lines.mid(last + 1);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept.join(QLatin1Char('\n')).toUtf8()) < 0)
        fail(QStringLiteral("cannot write ") + path);
    return path;
}

// Plays one script in a fresh process and follows it from an event loop on this thread: a timer
// samples the memory, the program's stderr moves the stage on, and the exit or the time limit ends
// the loop. The output is checked after that, so the checking costs no measured time.
RunResult runOnce(const Setting &setting, const Greeting &greeting, const QString &workDir)
{
    RunResult result;
    const QString home = workDir + QStringLiteral("/home");
    const QString album = workDir + QStringLiteral("/album");
    const QString shots = workDir + QStringLiteral("/shots");
    QProcess program;
    // Starts from the bench's own environment, so what could lead the program elsewhere has to be
    // set or removed below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    // PulseAudio clients look for their server's socket under this folder, which leads the program
    // to the private room.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), setting.room);
    env.insert(QStringLiteral("MIRAVELT_LANGUAGE"), QStringLiteral("zh"));
    env.insert(QStringLiteral("MIRAVELT_NO_DESKTOP"), QStringLiteral("1"));
    // PULSE_SERVER would take precedence over the socket in the runtime folder, and the voice
    // would come from another sound server.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("MIRAVELT_EXIT_AT"));
    program.setProcessEnvironment(env);
    program.setProgram(setting.program);
    program.setArguments({QStringLiteral("--home"), home, QStringLiteral("--server"), setting.serverUrl, QStringLiteral("--album"),
                          album, QStringLiteral("--screenshots"), shots, QStringLiteral("--render-pace"), QStringLiteral("fast"),
                          QStringLiteral("--camera"), setting.camera, QStringLiteral("--script"), greeting.script,
                          QStringLiteral("--verbose")});
    if (!setting.device.isEmpty())
        program.setArguments(program.arguments() << QStringLiteral("--device") << setting.device);

    // Shared by the lambdas below, which write to the figure of the current stage. They run on
    // this thread, so no lock is needed.
    int stage = 0;
    bool highWaterReset = false;
    QElapsedTimer clock, stageClock;
    // pending holds the bytes of a line not yet complete; tailOfLog keeps the end of the log for
    // the report of a failed run.
    QByteArray pending, tailOfLog;
    qint64 pid = 0;
    // Adds one reading to the current stage. When the process has gone the figure is left as it
    // was, so the last good reading stands.
    const auto sample = [&] {
        const Resident now = residentOf(pid);
        if (!now.known)
            return now;
        StageFigure &figure = result.stages[size_t(stage)];
        // The mark counts after a successful reset. With readings of 150 and 155 MiB and a mark of
        // 190 between them, the stage's peak is 190.
        figure.peak = std::max({figure.peak, now.rss, highWaterReset ? now.hwm : 0.0});
        return now;
    };
    // The order matters: the old stage takes its last sample, with its high-water mark, before
    // stage changes and before the mark is reset. Reset first, a short peak since the last poll
    // would be lost; with stage changed first, it would be charged to the new stage.
    const auto beginStage = [&](int next) {
        // The name is cut at the colon and its blanks become dashes: stage 2 of the first greeting
        // gives "with-accessory-02-themes.smaps". The run's number is not in it, so a later run
        // overwrites the maps of an earlier one.
        if (!setting.smaps.isEmpty())
            saveMemoryMap(pid, QStringLiteral("%1/%2-%3-%4.smaps").arg(setting.smaps, greeting.name).arg(stage, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromLatin1(kStages[stage].stage).section(QLatin1Char(':'), 0, 0).replace(QLatin1Char(' '), QLatin1Char('-'))));
        const Resident now = sample();
        StageFigure &figure = result.stages[size_t(stage)];
        figure.atEnd = now;
        figure.seconds = stageClock.nsecsElapsed() / 1e9;
        stageClock.restart();
        stage = next;
        highWaterReset = resetHighWaterMark(pid);
        // Starts from the level the stage inherits, so a stage shorter than the poll interval has
        // a figure too.
        result.stages[size_t(stage)].peak = now.rss;
    };
    // Takes the name without folder, number and ending: "screenshot:
    // /tmp/shots/03-frames-page-2.png" gives "frames-page-2".
    static const QRegularExpression shotLine(QStringLiteral("screenshot: .*/\\d+-([^/]+)\\.png$"));
    QObject::connect(&program, &QProcess::readyReadStandardError, [&] {
        pending += program.readAllStandardError();
        int end;
        // A read may end in the middle of a line or bring several. Complete lines are taken out
        // one by one, and the rest waits for the next read.
        while ((end = int(pending.indexOf('\n'))) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            tailOfLog += line.toUtf8() + '\n';
            // Cutting to 6000 bytes once 8000 are passed spares a copy of the tail at every line.
            if (tailOfLog.size() > 8000)
                tailOfLog = tailOfLog.right(6000);
            const auto match = shotLine.match(line);
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1);
            // Tied to the first visit, so that the menu at the end, after the greeting has been
            // made, does not replace the figure.
            if (stage == kMainMenuStage && name == QLatin1String("main-menu"))
                result.mainMenu = residentOf(pid).rss;
            // The bound comes first: in the last stage there is no next entry to read.
            if (stage + 1 < kStageCount && name == QLatin1String(kStages[stage + 1].shot))
                beginStage(stage + 1);
        }
    });
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, sample);
    QEventLoop loop;
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timer left over from a run that ended in time goes
    // with the loop when this function returns.
    QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);

    program.start();
    if (!program.waitForStarted(20000))
        fail(QStringLiteral("cannot start ") + setting.program);
    // The samples and the reset need the process id, so the polling starts after it is known.
    pid = program.processId();
    clock.start();
    stageClock.start();
    highWaterReset = resetHighWaterMark(pid);
    poll.start();
    loop.exec();
    poll.stop();
    // The loop ends on exit and on timeout alike; the state tells which. A killed program also
    // fails the exit status check below, which adds the end of its log.
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
        result.problems << QStringLiteral("the demo did not end within %1 s").arg(kRunTimeoutMs / 1000);
    }
    // No next stage closes the last one, so its time is taken here.
    result.stages[size_t(stage)].seconds = stageClock.nsecsElapsed() / 1e9;
    // What came after the last complete line is wanted for the report alone and is not searched
    // for screenshots.
    pending += program.readAllStandardError();
    tailOfLog += pending;
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        result.problems << QStringLiteral("the demo ended with status %1:\n%2").arg(program.exitCode()).arg(QString::fromUtf8(tailOfLog.right(3000)));
    // Catches a script that ended early and still returned 0.
    if (stage != kStageCount - 1)
        result.problems << QStringLiteral("the demo stopped in the stage \"%1\"").arg(QLatin1String(kStages[stage].stage));
    if (result.mainMenu <= 0)
        result.problems << QStringLiteral("no main menu seen");
    // The files are examined after a proper end alone; after a failed run they may be missing or
    // half written, and would add problems that follow from the first.
    if (result.problems.isEmpty())
        result.problems << checkGreeting(home, album, setting.uploads);
    for (const StageFigure &figure : result.stages)
        result.peak = std::max(result.peak, figure.peak);
    return result;
}

// Sorts its own copy. An even count gives the upper of the two middle values, not their mean: 10,
// 20, 30, 40 gives 30. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    QString keep, smaps, only, device;
    const QString usage = QStringLiteral("usage: bench_greeting [--runs N] [--only with-accessory|without-accessory] "
                                         "[--device phone|phone5|pad] [--keep DIR] [--smaps DIR]");
    const QStringList args = app.arguments();
    // An option without its value falls through to the usage message. A count that is no number
    // reads as 0 and becomes 1 run.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--device") && i + 1 < args.size())
            device = args[++i];
        else if (args[i] == QLatin1String("--smaps") && i + 1 < args.size())
            smaps = args[++i];
        else
            fail(usage);
    }
    if (!only.isEmpty() && only != QLatin1String("with-accessory") && only != QLatin1String("without-accessory"))
        fail(usage);
    if (!device.isEmpty() && !QStringList{QStringLiteral("phone"), QStringLiteral("phone5"), QStringLiteral("pad")}.contains(device))
        fail(usage);
    if (!smaps.isEmpty() && !QDir().mkpath(smaps))
        fail(QStringLiteral("cannot make ") + smaps);

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));

    // The private room: a PulseAudio of its own whose microphone hears what is played into it.
    // It lives as long as the shell that started it reads from us.
    QProcess room;
    room.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell prints one line with the room's folder and then blocks in read. Closing its input
    // ends the read, the shell exits, and its EXIT trap stops PulseAudio.
    room.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                        QStringLiteral("source '%1/scripts/lib.sh'; start_pulseaudio; "
                                                       "trap stop_pulseaudio EXIT; echo \"room $XDG_RUNTIME_DIR\"; read -r _")
                                            .arg(QStringLiteral(MIRAVELT_SOURCE_DIR))});
    QString roomDir;
    {
        QElapsedTimer waited;
        waited.start();
        QByteArray said;
        // The line may arrive in pieces, so reading goes on to the newline; a shell that has ended
        // breaks the wait before the 20 s are over.
        while (waited.elapsed() < 20000 && !said.contains('\n') && room.state() != QProcess::NotRunning) {
            room.waitForReadyRead(200);
            said += room.readAllStandardOutput();
        }
        if (!said.startsWith("room "))
            fail(QStringLiteral("the sound room did not start"));
        // "room " is five characters; trimmed takes the newline off the path.
        roomDir = QString::fromLocal8Bit(said.mid(5).trimmed());
    }

    DesktopFixture desktop;
    if (!desktop.setUp() || !desktop.installKdeConnect({QStringLiteral("phone1")}) ||
        !desktop.installProgram(QStringLiteral("xdg-email")))
        fail(QStringLiteral("cannot set up the stand-ins for the phone and the mail program"));

    // The server gets this path once, at its start, and checkGreeting reads the same folder after
    // each run.
    const QString uploads = dir.filePath(QStringLiteral("uploads"));
    QDir().mkpath(uploads);
    ServerProcess server;
    if (!server.start({QStringLiteral("--uploads"), uploads}))
        fail(QStringLiteral("the reference server did not start"));

    // Filled in the order of the members. All are strings, so two in the wrong order would still
    // compile.
    const Setting setting{QStringLiteral(MIRAVELT_PROGRAM),
                          QStringLiteral(MIRAVELT_BUILD_DIR "/samples/camera/face.mp4"),
                          roomDir,
                          desktop.bin(),
                          server.baseUrl(),
                          uploads,
                          smaps,
                          device};
    const QString demo = QStringLiteral(MIRAVELT_SOURCE_DIR "/scripts/demo.mvs");
    std::vector<Greeting> greetings;
    if (only != QLatin1String("without-accessory"))
        greetings.push_back({QStringLiteral("with-accessory"), demo});
    if (only != QLatin1String("with-accessory"))
        greetings.push_back({QStringLiteral("without-accessory"), demoWithoutAccessory(demo, dir.filePath(QStringLiteral("demo-without-accessory.mvs")))});

    std::printf("bench_greeting: %d runs of each offscreen demo greeting (fast render, camera file, sound room, upload)%s\n", runs,
                device.isEmpty() ? "" : qPrintable(QStringLiteral(", device ") + device));
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);
    // The greetings take turns, so that a change in the machine's load falls on both.
    std::vector<std::vector<RunResult>> results(greetings.size());
    for (int r = 0; r < runs; ++r) {
        for (size_t g = 0; g < greetings.size(); ++g) {
            const Greeting &greeting = greetings[g];
            // Each run gets a home and an album of its own: nothing cached earlier shortens it,
            // and the check for exactly one video holds.
            const QString work = dir.filePath(QStringLiteral("run%1-%2").arg(r).arg(greeting.name));
            QDir().mkpath(work);
            std::printf("run %d, %s:\n", r + 1, qPrintable(greeting.name));
            std::fflush(stdout);
            RunResult result = runOnce(setting, greeting, work);
            // One wrong run ends the bench without a summary. The problems go to both streams, so
            // they show even when the report is redirected to a file.
            if (!result.problems.isEmpty()) {
                for (const QString &problem : result.problems) {
                    std::printf("wrong: %s\n", qPrintable(problem));
                    std::fprintf(stderr, "wrong: %s\n", qPrintable(problem));
                }
                std::printf("bench_greeting: WRONG OUTPUT, no peak\n");
                if (!keep.isEmpty() && QDir().mkpath(keep))
                    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), work, keep + QLatin1Char('/') + greeting.name});
                return 1;
            }
            std::printf("  %-36s %8s %10s %10s %8s %8s\n", "stage", "seconds", "peak MiB", "end MiB", "anon", "file");
            for (int s = 0; s < kStageCount; ++s) {
                const StageFigure &f = result.stages[size_t(s)];
                std::printf("  %-36s %8.2f %10.1f %10.1f %8.1f %8.1f\n", kStages[s].stage, f.seconds, f.peak, f.atEnd.rss,
                            f.atEnd.anon, f.atEnd.file);
            }
            std::printf("  peak %.1f MiB, main menu %.1f MiB\n", result.peak, result.mainMenu);
            std::fflush(stdout);
            // Of the right runs the last of each greeting is kept, copied before its folder is
            // removed.
            if (!keep.isEmpty() && r == runs - 1 && QDir().mkpath(keep))
                QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), work, keep + QLatin1Char('/') + greeting.name});
            QDir(work).removeRecursively();
            // Emptied so that a video from an earlier run cannot pass for this one's upload, and
            // made again because the server still uses the path.
            QDir(uploads).removeRecursively();
            QDir().mkpath(uploads);
            results[g].push_back(std::move(result));
        }
    }
    server.stop();
    // The end of input releases the shell's read; the wait gives its trap time to stop PulseAudio.
    room.closeWriteChannel();
    room.waitForFinished(10000);

    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    struct Summary
    {
        double peak, min, max;
    };
    std::vector<Summary> summaries;
    // Gathered over both greetings, as their scripts differ only after the first main menu.
    std::vector<double> menus;
    for (size_t g = 0; g < greetings.size(); ++g) {
        std::printf("%s, median of %d runs:\n  %-36s %8s %10s %10s\n", qPrintable(greetings[g].name), runs, "stage", "seconds",
                    "peak MiB", "end MiB");
        // Each cell is a median of its own, so a row may mix runs, and the whole greeting's peak
        // need not be the largest row. Stage peaks of 100, 150, 120 and 140, 110, 130 have medians
        // 120 and 130, but the runs peak at 140, 150 and 130, median 140.
        for (int s = 0; s < kStageCount; ++s) {
            std::vector<double> seconds, peaks, ends;
            for (const RunResult &r : results[g]) {
                seconds.push_back(r.stages[size_t(s)].seconds);
                peaks.push_back(r.stages[size_t(s)].peak);
                ends.push_back(r.stages[size_t(s)].atEnd.rss);
            }
            std::printf("  %-36s %8.2f %10.1f %10.1f\n", kStages[s].stage, median(seconds), median(peaks), median(ends));
        }
        std::vector<double> peaks;
        for (const RunResult &r : results[g]) {
            peaks.push_back(r.peak);
            menus.push_back(r.mainMenu);
        }
        // At least one run is certain, since the count is held to 1 or more, so the minimum and
        // maximum exist.
        summaries.push_back({median(peaks), *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end())});
    }
    QStringList each;
    // The headline takes the greeting with the higher median; at a tie the first one stays.
    size_t worst = 0;
    for (size_t g = 0; g < greetings.size(); ++g) {
        each << QStringLiteral("%1 %2 (min %3, max %4)")
                    .arg(greetings[g].name)
                    .arg(summaries[g].peak, 0, 'f', 1)
                    .arg(summaries[g].min, 0, 'f', 1)
                    .arg(summaries[g].max, 0, 'f', 1);
        if (summaries[g].peak > summaries[worst].peak)
            worst = g;
    }
    std::printf("peak resident memory of the whole greeting: %.1f MiB (%s; median of %d runs each; goal <= %.0f MiB); "
                "main menu %.1f MiB in the same runs\n",
                summaries[worst].peak, qPrintable(each.join(QStringLiteral(", "))), runs, kGoalMiB, median(menus));
    return 0;
}
