// The whole fast render of a greeting (the final pictures and the voice made into the
// exported video, and its album copy) against the ffmpeg command-line tool doing the same job
// in one command, from the same 70 final pictures (written as PNG files for it) and the same
// 10 s CAF voice, with the same x264 and AAC settings. Both outputs are checked (frames,
// length, format, index first, PSNR against the pictures); a wrong one ends the bench with
// status 1. Prints both times (min / median / max of the runs, taken in turn) and, on its
// last line, the ratio of the paired runs with the goal.
//
//   bench_render [--runs N] [--keep DIR]     DIR: both videos, the PNG pictures and the voice
//   bench_render --check FILE      checks a video made from the bench's pictures and voice

#include "VideoCheck.h"

#include "app/shared/HomePaths.h"
#include "app/shared/VideoFormat.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/media/AssetExportSession.h"
#include "platform/media/PhotoAlbum.h"
#include "render/RenderSession.h"
#include "render/THCaptureUtilities.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sndfile.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

using platform::H264Settings;

namespace {

// Makes its own input, a fixed set of drawn pictures and a synthetic voice, then times
// RenderSession and an ffmpeg process on it in alternating runs. The pictures depend on nothing
// but their index, so a check can draw them again later and compare a video with them. Everything
// is written below a temporary home folder, which has to be set before the voice, the PNG files
// and the exports are made. Timing comes first and checking after, so decoding the videos counts
// in neither the times nor the reported memory peak. The ratio is printed only when both videos
// and the album copy passed.
constexpr int kPictures = 70;
constexpr double kVoiceSeconds = 10.0;

// A final picture as the composer makes them: a face on a background, inside a frame, with
// the grain of a camera picture, so the encoder has real work.
QImage finalPicture(int index)
{
    // The gradient below covers the whole image with opaque colour, so the uninitialised pixels
    // never show and the premultiplied values equal the plain ones.
    QImage image(VideoFormat::size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, VideoFormat::kWidth, VideoFormat::kHeight);
    // The hue moves 5 degrees per picture, so neighbours in the list differ over the whole
    // background: picture 69 starts at 345 and ends at (345 + 120) % 360 = 105.
    background.setColorAt(0, QColor::fromHsv((index * 5) % 360, 90, 230));
    background.setColorAt(1, QColor::fromHsv((index * 5 + 120) % 360, 120, 120));
    p.fillRect(image.rect(), background);
    // The small remainders shift the face by up to 8 pixels across and 4 down, so that there is
    // motion between pictures as well as a change of colour.
    QRadialGradient face(QPointF(160 + index % 9, 220 + index % 5), 110);
    face.setColorAt(0, QColor(250, 215, 180));
    face.setColorAt(1, QColor(200, 150, 120));
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(160 + index % 9, 220 + index % 5), 90, 120);
    p.setBrush(QColor(40, 30, 30));
    // Every tenth picture, from index 0, has eyes 2 high instead of 9, which makes a blink.
    p.drawEllipse(QPointF(125 + index % 9, 200), 10, index % 10 == 0 ? 2 : 9);
    p.drawEllipse(QPointF(195 + index % 9, 200), 10, index % 10 == 0 ? 2 : 9);
    p.setPen(QPen(QColor(150, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree: this one starts at 200 degrees and sweeps
    // 140, the lower part of the ellipse, as a smile.
    p.drawArc(QRectF(120 + index % 9, 240, 80, 40 + index % 6), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(200, 40, 40), 24));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 12, 296, 456), 24, 24);
    // The painter has to let go of the image before its pixels are changed directly below.
    p.end();
    // The seed comes from the index alone, so picture 3 has the same grain in each run of the
    // program. The --check mode relies on this.
    QRandomGenerator random(quint32(index + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(9) gives 0 to 8, so n runs from -4 to 4. All three channels get the same n,
            // which changes brightness and hardly the hue, and the clamp stops a value such as 254
            // + 4 from wrapping round.
            const int n = int(random.bounded(9)) - 4;
            line[x] = qRgb(std::clamp(qRed(line[x]) + n, 0, 255), std::clamp(qGreen(line[x]) + n, 0, 255),
                           std::clamp(qBlue(line[x]) + n, 0, 255));
        }
    }
    return image;
}

// Writes a stereo 16-bit tone whose pitch wavers, the same samples in each run. Returns false when
// the file can't be opened, written in full or closed.
bool writeVoice(const QString &path)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // 10 s at 44100 Hz make 441000 frames, and two channels make 882000 samples. libsndfile's
    // writef call counts frames, not samples.
    const sf_count_t frames = sf_count_t(kVoiceSeconds * info.samplerate);
    std::vector<short> samples(std::size_t(frames) * 2);
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = double(i) / info.samplerate;
        // The amplitude of 8000 stays well inside the range of a short, so the conversion can't
        // overflow.
        const short v = short(8000 * std::sin(2 * std::numbers::pi * (220 + 30 * std::sin(t * 3)) * t));
        samples[std::size_t(i) * 2] = samples[std::size_t(i) * 2 + 1] = v;
    }
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    // sf_close comes first in the condition so that the file is closed even after an incomplete
    // write.
    return sf_close(file) == 0 && ok;
}

struct Spread
{
    double min = 0, median = 0, max = 0;
};

// Takes a copy, so sorting leaves the caller's runs in the order they were made. With an even
// count the median is the upper of the two middle values: for 4 runs it is index 2. An empty list
// gives zeros.
Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {};
    return {values.front(), values[values.size() / 2], values.back()};
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // The first three fields are the averages over 1, 5 and 15 minutes; the process counts after
    // them are dropped.
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Feeds the file to the hash as a device instead of loading it whole, and returns an empty array
// when it can't be opened or read.
QByteArray sha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// Processor time (user + system) of this process or of its finished children, in seconds.
double processorSeconds(int who)
{
    struct rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One timed run of the render: elapsed seconds, processor seconds over all threads of this
// process, and the result that names the files it made.
struct Rendered
{
    double seconds = 0;
    double processor = 0;
    ExportResult result;
};

// The same two times for one ffmpeg run; its output path is chosen by the caller.
struct Commanded
{
    double seconds = 0;
    double processor = 0;
};

// Runs one session from construction to its finished signal and times all of it, the album copy
// included. Returns nothing, after printing the error, when the video did not reach the album.
std::optional<Rendered> renderOnce(const platform::PictureListPtr &pictures, const QString &album, int run)
{
    // Each run has its own file name, BENCH0.mp4, BENCH1.mp4 and so on, so the first export is
    // still there for the checks after the last run.
    const QString name = QStringLiteral("BENCH%1.mp4").arg(run);
    QFile::remove(HomePaths::exportedVideo(name));
    std::optional<ExportResult> result;
    const double processorBefore = processorSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    RenderSession session(pictures, HomePaths::voiceFile(), name, RenderPace::Fast, nullptr,
                          platform::PhotoAlbum(album));
    // Connected before start(), so that a result which comes early isn't missed. The lambda writes
    // to the local result, which is declared before the session and so outlives it.
    QObject::connect(&session, &RenderSession::finished, [&](const ExportResult &r) { result = r; });
    session.start();
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double processor = processorSeconds(RUSAGE_SELF) - processorBefore;
    if (!result->savedToAlbum()) {
        std::fprintf(stderr, "bench_render: the render failed: %s\n", qPrintable(result->error));
        return std::nullopt;
    }
    return Rendered{seconds, processor, *result};
}

std::optional<Commanded> commandOnce(const QString &folder, const QString &voice, const QString &output)
{
    QFile::remove(output);
    // The encoder settings are read from the export session's own preset, so a change there
    // reaches the command too and the comparison stays even.
    const H264Settings video = platform::AssetExportSession::videoSettings(platform::AssetExportSession::Preset::MediumQuality);
    // The preset gives bits per second for one channel, ffmpeg's -b:a wants the total, and the
    // voice is stereo.
    const int audioRate = platform::AssetExportSession::audioBitRatePerChannel(platform::AssetExportSession::Preset::MediumQuality) * 2;
    // The PNG files are read at the picture rate, and the fps filter then repeats them up to the
    // export rate. The -f mov option decides the container whatever the output's extension, and
    // +faststart moves the index to the front.
    const QStringList arguments = {
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-framerate"), QString::number(VideoFormat::kWriterTimescale), QStringLiteral("-i"), folder + QStringLiteral("/%02d.png"),
        QStringLiteral("-i"), voice,
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
        QStringLiteral("-vf"), QStringLiteral("fps=%1,scale=%2:%3,format=yuv420p")
                                   .arg(VideoFormat::kExportFramesPerSecond)
                                   .arg(VideoFormat::kWidth)
                                   .arg(VideoFormat::kHeight),
        QStringLiteral("-t"), QString::number(kVoiceSeconds),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), video.preset,
        QStringLiteral("-crf"), QString::number(video.crf), QStringLiteral("-g"), QString::number(VideoFormat::kKeyFrameInterval),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QString::number(audioRate),
        QStringLiteral("-f"), QStringLiteral("mov"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), output};
    // The children's counters grow only once a child has ended and been waited for, so the second
    // reading has to come after waitForFinished.
    const double processorBefore = processorSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), arguments);
    // Also fails when ffmpeg could not be started or takes longer than two minutes.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_render: ffmpeg failed: %s\n", process.readAllStandardError().constData());
        return std::nullopt;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    return Commanded{seconds, processorSeconds(RUSAGE_CHILDREN) - processorBefore};
}

// Problems go to standard output as part of the report and to standard error too, so they are seen
// when the report is redirected to a file.
void printCheck(const char *what, const VideoCheck &check)
{
    std::printf("%s %s: %d frames, %.3f s, %s\n", what, check.ok() ? "OK" : "WRONG", check.frames, check.seconds,
                qPrintable(check.summary));
    for (const QString &problem : check.problems) {
        std::printf("  wrong: %s\n", qPrintable(problem));
        std::fprintf(stderr, "bench_render: %s: %s\n", what, qPrintable(problem));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first. A platform already set in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    int runs = 5;
    QString keep;
    QString checkOnly;
    const QStringList args = app.arguments();
    // Unknown arguments, and an option without its value at the end, are passed over. A count that
    // isn't a number is read as 0 and raised to 1 run.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--check") && i + 1 < args.size())
            checkOnly = args[++i];
    }
    av_log_set_level(AV_LOG_ERROR);
    // The fields go in the order of GreetingVideoSpec: the writer's timescale is the number of
    // pictures per second, the export rate the number of frames.
    const GreetingVideoSpec spec{VideoFormat::size(), VideoFormat::kExportFramesPerSecond, VideoFormat::kWriterTimescale,
                                 kVoiceSeconds};
    // Checking needs no voice, home folder or ffmpeg: the pictures are drawn again from their
    // indices and the program ends here.
    if (!checkOnly.isEmpty()) {
        QList<QImage> shown;
        for (int i = 0; i < kPictures; ++i)
            shown.append(finalPicture(i));
        const VideoCheck check = checkGreetingVideo(checkOnly, shown, spec);
        printCheck(qPrintable(checkOnly), check);
        std::printf("PSNR against the pictures: %.2f dB (worst frame %.2f dB)\n", check.psnr, check.lowestFramePsnr);
        return check.ok() ? 0 : 1;
    }

    // Removed with all it holds when main returns, which is why --keep copies the files out.
    QTemporaryDir home;
    platform::HomeDirectory::setPath(home.path());
    QDir().mkpath(platform::HomeDirectory::libraryCaches());
    const QString album = home.filePath(QStringLiteral("album"));
    const QString pngFolder = home.filePath(QStringLiteral("png"));
    QDir().mkpath(pngFolder);

    auto pictures = std::make_shared<platform::PictureList>();
    for (int i = 0; i < kPictures; ++i) {
        const QImage picture = finalPicture(i);
        pictures->append(picture);
        // Two digits with a leading zero, 00.png to 69.png, to match the %02d in the command. PNG
        // is lossless, so ffmpeg starts from the same pixels.
        picture.save(QStringLiteral("%1/%2.png").arg(pngFolder).arg(i, 2, 10, QLatin1Char('0')));
    }
    if (!writeVoice(HomePaths::voiceFile())) {
        std::fprintf(stderr, "bench_render: the voice could not be written\n");
        return 1;
    }

    const QString loadBefore = loadAverage();
    struct rusage before{};
    // Taken after the pictures are drawn and saved, so this peak already holds them and the later
    // one shows what rendering adds.
    getrusage(RUSAGE_SELF, &before);
    std::vector<double> ours;
    std::vector<double> command;
    std::vector<double> ratios;
    std::vector<double> oursProcessor;
    std::vector<double> commandProcessor;
    std::optional<ExportResult> first;
    const QString commandOutput = home.filePath(QStringLiteral("ffmpeg.mp4"));
    // The two sides alternate, so a slow spell of the machine tends to hit both halves of a pair.
    for (int run = 0; run < runs; ++run) {
        const auto a = renderOnce(pictures, album, run);
        const auto b = commandOnce(pngFolder, HomePaths::voiceFile(), commandOutput);
        if (!a || !b)
            return 1;
        if (!first)
            first = a->result;
        ours.push_back(a->seconds);
        command.push_back(b->seconds);
        // One ratio per pair, and the median is taken of these, which is not the same as dividing
        // the two median times.
        ratios.push_back(a->seconds / b->seconds);
        oursProcessor.push_back(a->processor);
        commandProcessor.push_back(b->processor);
    }
    struct rusage usage{};
    // Read before the checks, because the peak never falls again and decoding both videos could
    // raise it.
    getrusage(RUSAGE_SELF, &usage);
    const QString loadAfter = loadAverage();

    const QList<QImage> shown = pictures->snapshot();
    VideoCheck rendered = checkGreetingVideo(first->exportPath, shown, spec);
    // The command writes to the same path each time, so this is the video of its last run, while
    // the render's is that of its first.
    const VideoCheck reference = checkGreetingVideo(commandOutput, shown, spec);
    // As good as the command's (differences under a tenth of a decibel are the encoders'
    // noise: x264's own choices move with its thread count), and good in itself.
    if (rendered.psnr < reference.psnr - 0.1)
        rendered.problems.append(QStringLiteral("PSNR %1 dB, below the command's %2 dB")
                                     .arg(rendered.psnr, 0, 'f', 2)
                                     .arg(reference.psnr, 0, 'f', 2));
    // A fixed floor as well, since the comparison alone would accept a poor picture whenever the
    // command's is equally poor.
    if (rendered.psnr < 35.0)
        rendered.problems.append(QStringLiteral("PSNR %1 dB, below 35 dB").arg(rendered.psnr, 0, 'f', 2));
    const bool albumSame = !first->albumPath.isEmpty() && sha256(first->albumPath) == sha256(first->exportPath);

    const H264Settings video = platform::AssetExportSession::videoSettings(platform::AssetExportSession::Preset::MediumQuality);
    const int audioKbps =
        platform::AssetExportSession::audioBitRatePerChannel(platform::AssetExportSession::Preset::MediumQuality) * 2 / 1000;
    std::printf("render: %d pictures %dx%d, %.0f s CAF voice, %d runs each, in turn; load average %s before, %s after\n",
                kPictures, spec.size.width(), spec.size.height(), kVoiceSeconds, runs, qPrintable(loadBefore),
                qPrintable(loadAfter));
    std::printf("  both: libx264 preset %s crf %d, a key frame every %d frames, %d fps; AAC %d kb/s; QuickTime, index first\n",
                qPrintable(video.preset), video.crf, VideoFormat::kKeyFrameInterval, spec.framesPerSecond, audioKbps);
    const Spread a = spread(ours);
    const Spread b = spread(command);
    std::printf("fast render (pictures + voice -> exported, album-saved video): %.3f / %.3f / %.3f s (min / median / max)\n",
                a.min, a.median, a.max);
    std::printf("ffmpeg command (the same pictures as PNG, the same settings):  %.3f / %.3f / %.3f s\n", b.min, b.median,
                b.max);
    std::printf("processor time (user + system), median: render %.3f s, ffmpeg %.3f s\n",
                spread(oursProcessor).median, spread(commandProcessor).median);
    printCheck("render output", rendered);
    std::printf("album copy %s\n", albumSame ? "OK: the same bytes as the export" : "WRONG: not the export's bytes");
    if (!albumSame)
        std::fprintf(stderr, "bench_render: the album copy is not the exported file\n");
    printCheck("ffmpeg output", reference);
    std::printf("PSNR against the pictures: render %.2f dB (worst frame %.2f dB), ffmpeg %.2f dB (worst frame %.2f dB)\n",
                rendered.psnr, rendered.lowestFramePsnr, reference.psnr, reference.lowestFramePsnr);
    std::printf("sizes: render %lld bytes, ffmpeg %lld bytes\n", QFileInfo(first->exportPath).size(),
                QFileInfo(commandOutput).size());
    // Linux gives ru_maxrss in KiB, so dividing by 1024 makes MiB.
    std::printf("peak resident memory of this process: %.1f MiB; %.1f MiB before rendering\n", usage.ru_maxrss / 1024.0,
                before.ru_maxrss / 1024.0);
    // QFile::copy refuses to replace an existing file, so each target is removed first and the
    // same folder can be used again.
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + QStringLiteral("/render.mp4"));
        QFile::remove(keep + QStringLiteral("/ffmpeg.mp4"));
        QFile::copy(first->exportPath, keep + QStringLiteral("/render.mp4"));
        QFile::copy(commandOutput, keep + QStringLiteral("/ffmpeg.mp4"));
        // What the command was given, to run it again by hand.
        QFile::remove(keep + QStringLiteral("/voice.caf"));
        QFile::copy(HomePaths::voiceFile(), keep + QStringLiteral("/voice.caf"));
        QDir().mkpath(keep + QStringLiteral("/png"));
        for (const QString &png : QDir(pngFolder).entryList(QDir::Files)) {
            QFile::remove(keep + QStringLiteral("/png/") + png);
            QFile::copy(pngFolder + QLatin1Char('/') + png, keep + QStringLiteral("/png/") + png);
        }
    }
    // Decided after the report and the copies, so that a wrong video can still be looked at in the
    // --keep folder.
    if (!rendered.ok() || !reference.ok() || !albumSame) {
        std::printf("bench_render: WRONG OUTPUT, no ratio\n");
        return 1;
    }
    const Spread r = spread(ratios);
    std::printf("ratio render / ffmpeg: %.2f (median of %d paired runs, min %.2f, max %.2f; goal <= 0.50)\n", r.median,
                runs, r.min, r.max);
    // A ratio that misses the goal is only printed; the status stays 0 for correct output.
    return 0;
}
