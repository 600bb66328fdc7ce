// Time to compose the final pictures of a greeting, per picture, the way the composer does it:
// its own geometry (the 240 x 360 frame view at (8, 48) of the composer screen), 70 head frames
// of 320 x 480 as the capture keeps them, a theme frame of 12 pictures of 640 x 960 (read as
// the frame picker reads them) and an accessory of 8 pictures of 160 x 160 in a view of their
// size, dragged, turned 30 degrees and pinched to 1.3 (as the demo places it). A greeting
// composes once, into memory the process has not used yet: so each run is a process of its
// own that composes once, one case per process (no case warms another), and the figure is the
// median of the runs. Beside it: a memcpy of the same output bytes between buffers already
// touched (the floor). Every final picture is checked against the composition written out step
// by step (both stages with plain QPainter calls, from the frame pictures as the files hold
// them); a picture that differs fails the bench.
//
//   bench_compose [--runs N] [--png DIR]
//
// The last line: "with accessory: X ms per picture".

#include "composer/FrameComposition.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/media/PictureBlock.h"
#include "themes/FramePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kHeads = 70;
constexpr int kFramePictures = 12;
constexpr int kAccessoryPictures = 8;
constexpr double kGoalMs = 0.5;
// How far a final picture may be from the composition step by step: a sample position rounded
// the other way at the accessory's edge moves a byte by one or two.
constexpr double kLargestMean = 0.01;
constexpr int kLargestByte = 3;
// The composer screen's frame view and the accessory as the demo leaves it: placed at the home
// corner (28, 68) at its pictures' size, dragged by (30, 40).
const QRectF kFrameView(8, 48, 240, 360);
const QSizeF kAccessoryView(160, 160);
const QPointF kAccessoryCentre(28 + 80 + 30, 68 + 80 + 40);

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_compose: %s\n", qPrintable(why));
    std::exit(1);
}

// A head frame as the capture keeps it: a face on a background, with a camera's grain.
QImage makeHead(int index)
{
    QImage image(320, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 320, 480);
    background.setColorAt(0, QColor::fromHsv((index * 5) % 360, 90, 230));
    background.setColorAt(1, QColor::fromHsv((index * 5 + 120) % 360, 120, 120));
    p.fillRect(image.rect(), background);
    QRadialGradient face(QPointF(160 + index % 7, 220), 110);
    face.setColorAt(0, QColor(250, 215, 180));
    face.setColorAt(1, QColor(200, 150, 120));
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(160 + index % 7, 220), 90, 120);
    p.setBrush(QColor(40, 30, 30));
    const double blink = index % 10 == 0 ? 2 : 10;
    p.drawEllipse(QPointF(125, 200), 12, blink);
    p.drawEllipse(QPointF(195, 200), 12, blink);
    p.setBrush(QColor(180, 60, 60));
    p.drawEllipse(QPointF(160, 285), 30, 8 + index % 5 * 3);
    p.end();
    quint32 seed = 0x9e3779b9u * quint32(index + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                           std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return image;
}

// A frame picture as a theme has them: 640 x 960, a border that moves, an opening with a soft edge.
QImage makeFramePicture(int index)
{
    QImage image(640, 960, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient border(0, 0, 640, 960);
    border.setColorAt(0, QColor::fromHsv((index * 30) % 360, 200, 230));
    border.setColorAt(1, QColor::fromHsv((index * 30 + 60) % 360, 220, 160));
    p.fillRect(image.rect(), border);
    p.setBrush(QColor(255, 255, 255, 200));
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 16; ++k)
        p.drawEllipse(QPointF(40 + (k * 97 + index * 13) % 560, 40 + (k * 211 + index * 29) % 880), 14, 14);
    QRadialGradient opening(QPointF(320, 440), 300);
    opening.setColorAt(0.0, Qt::black);
    opening.setColorAt(0.85, Qt::black);
    opening.setColorAt(1.0, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(opening);
    p.drawEllipse(QPointF(320, 440), 250, 330);
    return image;
}

QImage makeAccessoryPicture(int index)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 30 : 70;
        const double a = (k * 36 + index * 9) * M_PI / 180.0;
        const QPointF point(80 + r * std::sin(a), 80 - r * std::cos(a));
        k == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setBrush(QColor::fromHsv((index * 45) % 360, 220, 255, 230));
    p.setPen(QPen(QColor(80, 40, 0), 3));
    p.drawPath(star);
    return image;
}

AccessoryPlacement demoPlacement()
{
    return AccessoryPlacement{kAccessoryCentre, kAccessoryView, QTransform().rotate(30).scale(1.3, 1.3)};
}

// The composition written out step by step. Stage 1: head stretched over 320 x 480, frame
// stretched over it. Stage 2: that stretched over the frame view's size, the accessory turned on
// a canvas of its turned bounds and stretched into its frame on screen.
void smooth(QPainter &p)
{
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
}

QImage referenceHeadFrame(const QImage &head, const QImage &frame)
{
    QImage headFrame(320, 480, QImage::Format_ARGB32_Premultiplied);
    headFrame.fill(Qt::transparent);
    QPainter p(&headFrame);
    smooth(p);
    p.drawImage(QRectF(0, 0, 320, 480), head);
    p.drawImage(QRectF(0, 0, 320, 480), frame);
    return headFrame;
}

QImage referenceReady(const QImage &headFrame, const QImage &accessory)
{
    const AccessoryPlacement placement = demoPlacement();
    const double angle = placement.rotationAngle();
    const QRectF turnedBounds =
        FrameComposition::getBoundingRectAfterRotation(QRectF(QPointF(0, 0), placement.size), angle);
    QImage turned(int(std::ceil(turnedBounds.width() - 1e-3)), int(std::ceil(turnedBounds.height() - 1e-3)),
                  QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
        QPainter p(&turned);
        smooth(p);
        p.translate(turned.width() / 2.0, turned.height() / 2.0);
        p.rotate(qRadiansToDegrees(angle));
        p.drawImage(QRectF(-accessory.width() / 2.0, -accessory.height() / 2.0, accessory.width(), accessory.height()),
                    accessory);
    }
    QImage ready(int(kFrameView.width()), int(kFrameView.height()), QImage::Format_ARGB32_Premultiplied);
    ready.fill(Qt::transparent);
    QPainter p(&ready);
    smooth(p);
    p.drawImage(QRectF(QPointF(0, 0), kFrameView.size()), headFrame);
    p.drawImage(placement.frame().translated(-kFrameView.topLeft()), turned);
    return ready;
}

// The time the calling thread has spent on a processor: on a busy machine, the wall clock also
// counts the time it waited for one.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Difference
{
    double mean = 0;
    int worst = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size())
        return {1e9, 255};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = x.constScanLine(row);
        const auto *q = y.constScanLine(row);
        for (qsizetype i = 0; i < x.bytesPerLine(); ++i) {
            const int delta = std::abs(int(p[i]) - int(q[i]));
            sum += delta;
            d.worst = std::max(d.worst, delta);
        }
    }
    d.mean = sum / double(x.bytesPerLine() * x.height());
    return d;
}

// Milliseconds to copy the given bytes between two buffers already touched (median of 15).
double memcpyMilliseconds(size_t bytes)
{
    std::vector<unsigned char> from(bytes, 0x5a);
    std::vector<unsigned char> to(bytes, 0);
    std::vector<double> times;
    for (int r = 0; r < 15; ++r) {
        QElapsedTimer timer;
        timer.start();
        std::memcpy(to.data(), from.data(), bytes);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        from[size_t(r) % bytes] = to[bytes - 1 - size_t(r) % bytes]; // keep the copy observable
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One greeting's composition in this process, of the given case: prints "KIND MS_PER_PICTURE
// PICTURES BYTES MEAN WORST" after checking the pictures.
// 0: frame only, 1: with accessory, both into the room the composer makes ready while the user
// records; 2: with accessory into memory not made ready (the next step pressed at once).
int composeOnce(int kind, const QString &pngDir)
{
    QList<QImage> heads, frames, accessories;
    QList<QImage> frameFiles; // as the files hold them, for the composition step by step
    for (int i = 0; i < kHeads; ++i)
        heads.append(makeHead(i));
    // The frame as a theme has it, 12 PNG files of 640 x 960, read the way the frame picker
    // reads them for a screen of one pixel a point.
    QTemporaryDir frameFolder;
    for (int i = 0; i < kFramePictures; ++i) {
        const QString path = frameFolder.filePath(QStringLiteral("frame_%1.png").arg(i));
        if (!makeFramePicture(i).save(path))
            fail(QStringLiteral("cannot write %1").arg(path));
        frames.append(FramePictures::read(path, 1.0));
        frameFiles.append(QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        if (frames.last().isNull() || frameFiles.last().isNull())
            fail(QStringLiteral("cannot read %1").arg(path));
    }
    for (int i = 0; i < kAccessoryPictures; ++i)
        accessories.append(makeAccessoryPicture(i));

    // The composition logs a line per picture into the home's log, as in the program; the
    // terminal shows nothing of it.
    platform::HomeDirectory::setPath(qEnvironmentVariable("MIRAVELT_HOME", QDir::tempPath()));
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    close(devNull);

    {
        const bool withAccessory = kind != 0;
        auto headPictures = std::make_shared<platform::PictureList>(heads);
        auto framePictures = std::make_shared<platform::PictureList>(frames);
        auto accessoryPictures =
            std::make_shared<platform::PictureList>(withAccessory ? accessories : QList<QImage>());
        auto headFramePictures = std::make_shared<platform::PictureList>();
        auto readyPictures = std::make_shared<platform::PictureList>();
        FrameComposition composition({headPictures, framePictures, accessoryPictures, headFramePictures, readyPictures},
                                     kFrameView, withAccessory ? std::optional(demoPlacement()) : std::nullopt);
        platform::PictureMemory memory;
        if (kind != 2) {
            memory.prepare(composition.finalPictureSize(), QImage::Format_ARGB32_Premultiplied, kHeads);
            QElapsedTimer waited;
            waited.start();
            while (!memory.isReady() && waited.elapsed() < 5000) // a recording takes longer
                QThread::msleep(5);
            if (!memory.isReady())
                fail(QStringLiteral("the room for the final pictures was not ready after 5 s"));
        }
        QElapsedTimer timer;
        const double cpuStart = threadCpuMilliseconds();
        timer.start();
        composition.composeFinalPictures(kind != 2 ? &memory : nullptr); // the composer's next step
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double cpuMs = threadCpuMilliseconds() - cpuStart;

        const QList<QImage> ready = readyPictures->snapshot();
        if (ready.size() != kHeads)
            fail(QStringLiteral("%1 final pictures, not %2").arg(ready.size()).arg(kHeads));
        size_t bytes = 0;
        Difference largest;
        for (int i = 0; i < ready.size(); ++i) {
            bytes += size_t(ready[i].sizeInBytes());
            const QImage headFrame = referenceHeadFrame(heads[i], frameFiles[i % kFramePictures]);
            const QImage expected =
                withAccessory ? referenceReady(headFrame, accessories[i % kAccessoryPictures]) : headFrame;
            const Difference d = difference(ready[i], expected);
            largest.mean = std::max(largest.mean, d.mean);
            largest.worst = std::max(largest.worst, d.worst);
            if (d.mean > kLargestMean || d.worst > kLargestByte)
                fail(QStringLiteral("final picture %1 (%2) differs from the step-by-step composition: mean %3, worst %4")
                         .arg(i).arg(withAccessory ? "with accessory" : "frame only").arg(d.mean).arg(d.worst));
        }
        std::printf("%d %.4f %lld %zu %.4f %d %.4f\n", kind, ms / double(ready.size()),
                    static_cast<long long>(ready.size()), bytes, largest.mean, largest.worst, cpuMs / double(ready.size()));
        if (!pngDir.isEmpty() && kind != 2) {
            QDir().mkpath(pngDir);
            ready.first().save(QDir(pngDir).filePath(withAccessory ? "with_accessory.png" : "frame_only.png"));
        }
    }
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    return 0;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Sorts a copy, so the caller's samples keep their order. The list must not be empty; an even
// count gives the upper of the two middle values, such as the third of four.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    int runs = 9;
    QString pngDir;
    int once = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--png") && i + 1 < args.size())
            pngDir = args[++i];
        else if (args[i] == QLatin1String("--once") && i + 1 < args.size())
            once = std::clamp(args[++i].toInt(), 0, 2);
        else
            fail(QStringLiteral("usage: bench_compose [--runs N] [--png DIR]"));
    }
    if (once >= 0)
        return composeOnce(once, pngDir);

    std::printf("load average %s; %d runs of three processes, each composing one greeting (%d head frames, %d frame pictures, "
                "%d accessory pictures; frame view %gx%g)\n",
                qPrintable(loadAverage()), runs, kHeads, kFramePictures, kAccessoryPictures, kFrameView.width(),
                kFrameView.height());
    std::fflush(stdout);
    // The composition's log lines go to the log of a home of the bench's own, as in the program.
    QTemporaryDir home;
    qputenv("MIRAVELT_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit()); // private to the bench, as Qt wants it
    qunsetenv("MIRAVELT_VERBOSE");
    std::vector<double> times[3];
    std::vector<double> cpuTimes[3];
    size_t bytes[3] = {0, 0, 0};
    qsizetype pictures[3] = {0, 0, 0};
    double largestMean[3] = {0, 0, 0};
    int largestWorst[3] = {0, 0, 0};
    for (int r = 0; r < runs; ++r) {
        for (const int kind : {0, 1, 2}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList childArgs{QStringLiteral("--once"), QString::number(kind)};
            if (r == 0 && !pngDir.isEmpty())
                childArgs << QStringLiteral("--png") << pngDir;
            child.start(QCoreApplication::applicationFilePath(), childArgs);
            if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                fail(QStringLiteral("a composing run failed"));
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() != 7 || fields[0].toInt() != kind)
                    continue;
                times[kind].push_back(fields[1].toDouble());
                cpuTimes[kind].push_back(fields[6].toDouble());
                pictures[kind] = fields[2].toLongLong();
                bytes[kind] = size_t(fields[3].toULongLong());
                largestMean[kind] = std::max(largestMean[kind], fields[4].toDouble());
                largestWorst[kind] = std::max(largestWorst[kind], fields[5].toInt());
            }
        }
    }
    if (times[0].size() != size_t(runs) || times[1].size() != size_t(runs) || times[2].size() != size_t(runs))
        fail(QStringLiteral("a run printed no figure"));
    std::printf("every final picture checked against the composition step by step: largest mean difference %.4f, "
                "largest of one byte %d (limits %g and %d)\n",
                std::max({largestMean[0], largestMean[1], largestMean[2]}),
                std::max({largestWorst[0], largestWorst[1], largestWorst[2]}), kLargestMean, kLargestByte);
    const auto line = [&](int kind, const char *name) {
        const double perPicture = median(times[kind]);
        const double floor = memcpyMilliseconds(bytes[kind] / size_t(pictures[kind]));
        std::printf("%s: %.3f ms per picture (min %.3f, max %.3f; the thread on a processor %.3f; %lld pictures of %zu bytes), memcpy floor %.3f ms, "
                    "ratio %.1f, goal %.1f ms\n",
                    name, perPicture, *std::min_element(times[kind].begin(), times[kind].end()),
                    *std::max_element(times[kind].begin(), times[kind].end()), median(cpuTimes[kind]),
                    static_cast<long long>(pictures[kind]),
                    bytes[kind] / size_t(pictures[kind]), floor, floor > 0 ? perPicture / floor : 0.0, kGoalMs);
    };
    line(2, "into memory not made ready (next pressed at once), with accessory");
    line(0, "frame only");
    line(1, "with accessory");
    return 0;
}
