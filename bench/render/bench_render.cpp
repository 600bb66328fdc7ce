// The whole fast render of a greeting (silent video, merge with the voice, export, album
// copy) against the ffmpeg command-line tool doing the same job in one command, from the
// same 70 final pictures (written as PNG files for it) and the same 10 s CAF voice, with the
// same x264 and AAC settings. Prints both times (median of the runs), their ratio and the
// peak resident memory of this process.
//
//   bench_render [--runs N] [--keep DIR]

#include "app/shared/HomePaths.h"
#include "app/shared/VideoFormat.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/media/AssetExportSession.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/PhotoAlbum.h"
#include "render/RenderSession.h"
#include "render/THCaptureUtilities.h"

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

constexpr int kPictures = 70;
constexpr double kVoiceSeconds = 10.0;

// A final picture as the composer makes them: a face on a background, inside a frame, with
// the grain of a camera picture, so the encoder has real work.
QImage finalPicture(int index)
{
    QImage image(320, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 320, 480);
    background.setColorAt(0, QColor::fromHsv((index * 5) % 360, 90, 230));
    background.setColorAt(1, QColor::fromHsv((index * 5 + 120) % 360, 120, 120));
    p.fillRect(image.rect(), background);
    QRadialGradient face(QPointF(160 + index % 9, 220 + index % 5), 110);
    face.setColorAt(0, QColor(250, 215, 180));
    face.setColorAt(1, QColor(200, 150, 120));
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(160 + index % 9, 220 + index % 5), 90, 120);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPointF(125 + index % 9, 200), 10, index % 10 == 0 ? 2 : 9);
    p.drawEllipse(QPointF(195 + index % 9, 200), 10, index % 10 == 0 ? 2 : 9);
    p.setPen(QPen(QColor(150, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(120 + index % 9, 240, 80, 40 + index % 6), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(200, 40, 40), 24));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 12, 296, 456), 24, 24);
    p.end();
    QRandomGenerator random(quint32(index + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(9)) - 4;
            line[x] = qRgb(std::clamp(qRed(line[x]) + n, 0, 255), std::clamp(qGreen(line[x]) + n, 0, 255),
                           std::clamp(qBlue(line[x]) + n, 0, 255));
        }
    }
    return image;
}

bool writeVoice(const QString &path)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = sf_count_t(kVoiceSeconds * info.samplerate);
    std::vector<short> samples(std::size_t(frames) * 2);
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = double(i) / info.samplerate;
        const short v = short(8000 * std::sin(2 * std::numbers::pi * (220 + 30 * std::sin(t * 3)) * t));
        samples[std::size_t(i) * 2] = samples[std::size_t(i) * 2 + 1] = v;
    }
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::optional<double> renderOnce(const platform::PictureListPtr &pictures, const QString &album, int run)
{
    const QString name = QStringLiteral("BENCH%1.mp4").arg(run);
    QFile::remove(HomePaths::exportedVideo(name));
    std::optional<ExportResult> result;
    QElapsedTimer timer;
    timer.start();
    RenderSession session(pictures, HomePaths::voiceFile(), name, RenderPace::Fast, nullptr,
                          platform::PhotoAlbum(album));
    QObject::connect(&session, &RenderSession::finished, [&](const ExportResult &r) { result = r; });
    session.start();
    double writerDone = 0;
    while (!result) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!writerDone && !session.capture().isRecording() && session.capture().framesWritten() > 0)
            writerDone = timer.nsecsElapsed() / 1e9;
    }
    if (qEnvironmentVariableIsSet("BENCH_STAGES"))
        std::fprintf(stderr, "stage: silent video %.3f s, total %.3f s\n", writerDone, timer.nsecsElapsed() / 1e9);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!result->savedToAlbum()) {
        std::fprintf(stderr, "render failed: %s\n", qPrintable(result->error));
        return std::nullopt;
    }
    return seconds;
}

std::optional<double> cliOnce(const QString &folder, const QString &voice, const QString &output)
{
    QFile::remove(output);
    const H264Settings video = platform::AssetExportSession::videoSettings(platform::AssetExportSession::Preset::MediumQuality);
    const int audioRate = platform::AssetExportSession::audioBitRatePerChannel(platform::AssetExportSession::Preset::MediumQuality) * 2;
    const QStringList arguments = {
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-framerate"), QString::number(VideoFormat::kWriterTimescale), QStringLiteral("-i"), folder + QStringLiteral("/%02d.png"),
        QStringLiteral("-i"), voice,
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
        QStringLiteral("-vf"), QStringLiteral("fps=%1,scale=%2:%3,format=yuv420p")
                                   .arg(VideoFormat::kExportFramesPerSecond).arg(VideoFormat::kWidth).arg(VideoFormat::kHeight),
        QStringLiteral("-t"), QString::number(kVoiceSeconds),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), video.preset,
        QStringLiteral("-crf"), QString::number(video.crf), QStringLiteral("-g"), QString::number(VideoFormat::kKeyFrameInterval),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QString::number(audioRate),
        QStringLiteral("-f"), QStringLiteral("mov"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), output};
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
        return std::nullopt;
    }
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    int runs = 5;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
    }
    av_log_set_level(AV_LOG_ERROR);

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
        picture.save(QStringLiteral("%1/%2.png").arg(pngFolder).arg(i, 2, 10, QLatin1Char('0')));
    }
    if (!writeVoice(HomePaths::voiceFile())) {
        std::fprintf(stderr, "the voice could not be written\n");
        return 1;
    }

    struct rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::vector<double> ours;
    std::vector<double> cli;
    const QString cliOutput = home.filePath(QStringLiteral("cli.mp4"));
    for (int run = 0; run < runs; ++run) {
        const auto a = renderOnce(pictures, album, run);
        const auto b = cliOnce(pngFolder, HomePaths::voiceFile(), cliOutput);
        if (!a || !b)
            return 1;
        ours.push_back(*a);
        cli.push_back(*b);
    }

    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const H264Settings writer = platform::VideoOutputSettings::defaultEncoder();
    const H264Settings video = platform::AssetExportSession::videoSettings(platform::AssetExportSession::Preset::MediumQuality);
    std::printf("render: %d pictures 320x480, %.0f s CAF voice, %d runs\n", kPictures, kVoiceSeconds, runs);
    std::printf("  silent video: libx264 preset %s tune %s crf %d, 5 fps\n", qPrintable(writer.preset),
                qPrintable(writer.tune), writer.crf);
    std::printf("  export:       libx264 preset %s crf %d keyint %d, 30 fps; AAC %d kb/s; mov +faststart\n",
                qPrintable(video.preset), video.crf, VideoFormat::kKeyFrameInterval,
                platform::AssetExportSession::audioBitRatePerChannel(platform::AssetExportSession::Preset::MediumQuality) * 2 / 1000);
    const double a = median(ours);
    const double b = median(cli);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / cli[i]);
    std::printf("fast render (silent video + merge + export + album): %.3f s\n", a);
    std::printf("ffmpeg CLI (one command, same pictures as PNG):      %.3f s\n", b);
    std::printf("ratio render / ffmpeg: %.2f (target <= 1.00); median of the paired runs %.2f\n", a / b,
                median(ratios));
    std::printf("peak resident memory of this process: %.1f MiB (target <= 250 MiB); %.1f MiB before rendering\n",
                usage.ru_maxrss / 1024.0, before.ru_maxrss / 1024.0);
    std::printf("sizes: render %lld bytes, ffmpeg %lld bytes\n",
                QFileInfo(HomePaths::exportedVideo(QStringLiteral("BENCH0.mp4"))).size(),
                QFileInfo(cliOutput).size());
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::copy(HomePaths::exportedVideo(QStringLiteral("BENCH0.mp4")), keep + QStringLiteral("/render.mp4"));
        QFile::copy(cliOutput, keep + QStringLiteral("/ffmpeg.mp4"));
    }
    return 0;
}
