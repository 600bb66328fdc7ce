// What keeping a camera frame costs the capture queue, on the program's own path: the camera
// pictures of the real-face camera video (640 x 480, BGRA), handed one by one to the capture's
// frame handler while filming, 70 kept as a greeting keeps them, into fresh memory. Each path
// runs as a process's first greeting would, then as later ones (memory the earlier greetings
// gave back). The figure is the CPU time of one kept frame on one core (the process is pinned),
// the mean of the greeting's 70; beside it, memcpy of the camera picture's bytes in the same run.
//
//   kept frame   the face fit off: the plain head frame (every orientation path, then the
//                desktop camera's, which is the figure on the last line; goal 0.5 ms)
//   face fit     the face followed and the head frame cut to put it into a frame's opening
//                (budget 15 ms), with its output checked: the face lands in the opening
//
//   bench_capture [--greetings N] [--only plain|fit]

#include "capture/FaceFit.h"
#include "capture/HeadFrameCapture.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/media/BgraFrameConverter.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/PictureList.h"
#include "platform/media/TrackReader.h"
#include "platform/vision/VisionLoader.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPainter>
#include <QTemporaryDir>
#include <QVideoFrameFormat>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using Mounting = platform::CaptureDevice::Mounting;

namespace {

constexpr int kKept = HeadFrameCapture::kHeadFrameLimit;
constexpr qint64 kKeptEveryUs = 125000;
// The opening of the fit's frame, off the head frame's middle as the sample frames have theirs.
const QRect kOpening(90, 60, 150, 200);

void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpu = sched_getcpu();
    CPU_SET(cpu >= 0 ? cpu : 0, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0)
        std::perror("sched_setaffinity");
}

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_capture: %s\n", qPrintable(why));
    std::exit(1);
}

// The camera pictures a greeting films: the video's pictures 1/8 s apart, as BGRA the way the
// capture output hands them on, each in memory of its own.
std::vector<QImage> cameraPictures(const QString &path)
{
    QString error;
    const std::unique_ptr<platform::TrackReader> reader = platform::TrackReader::open(path, 0, &error);
    if (!reader)
        fail(QStringLiteral("cannot read %1: %2").arg(path, error));
    platform::BgraFrameConverter converter;
    std::vector<QImage> pictures;
    qint64 nextUs = 0;
    while (const AVFrame *decoded = reader->nextFrame(&error)) {
        const qint64 timeUs = qint64(reader->timeOf(decoded).seconds() * 1e6);
        if (timeUs + 20000 < nextUs || decoded->format != AV_PIX_FMT_YUV420P)
            continue;
        nextUs += kKeptEveryUs;
        QVideoFrame frame(QVideoFrameFormat(QSize(decoded->width, decoded->height), QVideoFrameFormat::Format_YUV420P));
        if (!frame.map(QVideoFrame::WriteOnly))
            fail(QStringLiteral("cannot map a video frame"));
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? decoded->height : (decoded->height + 1) / 2;
            const int bytes = plane == 0 ? decoded->width : (decoded->width + 1) / 2;
            for (int y = 0; y < rows; ++y)
                std::memcpy(frame.bits(plane) + qsizetype(y) * frame.bytesPerLine(plane),
                            decoded->data[plane] + qsizetype(y) * decoded->linesize[plane], size_t(bytes));
        }
        frame.unmap();
        pictures.push_back(converter.image(frame));
    }
    if (pictures.size() < 32)
        fail(QStringLiteral("%1 holds too few pictures").arg(path));
    return pictures;
}

// Camera pictures without a face, as busy as a room is: the coffee photograph of
// python3-skimage, shifted a little from picture to picture as a hand-held camera would.
std::vector<QImage> faceless(int count)
{
    const QImage photo = QImage(QStringLiteral(MIRAVELT_FACELESS_PHOTO)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (photo.isNull())
        fail(QStringLiteral("cannot read %1").arg(QStringLiteral(MIRAVELT_FACELESS_PHOTO)));
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(-8 + i, -6 + i % 3, 656, 492), photo);
        p.end();
        pictures.push_back(image);
    }
    return pictures;
}

QImage frameWithOpening()
{
    QImage picture(640, 960, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(180, 40, 60));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(kOpening.topLeft() * 2, kOpening.size() * 2));
    return picture;
}

struct Greeting
{
    std::vector<double> ms; // CPU time of each kept frame
    QList<QImage> heads;
    QList<HeadFrameCapture::KeptCut> cuts;
};

// One greeting's filming through the capture's own frame handler, as the capture queue runs
// it: every picture handed over is kept (they come 1/8 s apart).
Greeting film(const std::vector<QImage> &camera, bool front, Mounting mounting, bool fit, qint64 &clockUs)
{
    // The camera is the video file, mounted as the path says.
    platform::Settings::instance().setValue("camera", QStringLiteral(MIRAVELT_PHOTO_CAMERA_SAMPLE));
    platform::Settings::instance().setValue("camera-mounting",
                                            mounting == Mounting::Phone ? QStringLiteral("phone") : QStringLiteral("upright"));
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    capture.setFaceFitEnabled(fit);
    capture.setFramePictures({frameWithOpening()});
    capture.initFlags();
    capture.useCamera(front);
    if (capture.imageOrientation() != HeadFrameCapture::orientationFor(front, mounting))
        fail(QStringLiteral("the camera is not mounted as asked"));
    platform::CaptureVideoDataOutput output;
    capture.startAVconnection();
    Greeting greeting;
    // The camera's buffer: written just before it is handed over (by the camera, or by the
    // output's conversion from the camera's layout), the same memory from frame to frame.
    QImage buffer(camera.front().size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < kKept; ++i) {
        const QImage &picture = camera[size_t(i) % camera.size()];
        std::memcpy(buffer.bits(), picture.constBits(), size_t(picture.sizeInBytes()));
        const platform::SampleBuffer sample{buffer.constBits(), buffer.width(), buffer.height(),
                                            int(buffer.bytesPerLine()), clockUs};
        clockUs += kKeptEveryUs;
        const double start = cpuMilliseconds();
        capture.captureOutput(output, sample, output.connection());
        greeting.ms.push_back(cpuMilliseconds() - start);
    }
    capture.stopAVconnection();
    greeting.heads = heads->snapshot();
    greeting.cuts = capture.keptCuts();
    if (greeting.heads.size() != kKept || greeting.cuts.size() != kKept)
        fail(QStringLiteral("%1 head frames kept, not %2").arg(greeting.heads.size()).arg(kKept));
    return greeting;
}

// The plain head frame, made another way: Qt's own crop, turn and mirror (no filtering is
// involved where the region is as large as the head frame).
QImage plainReference(const QImage &picture, bool front, Mounting mounting)
{
    if (mounting == Mounting::Phone) {
        const QImage turned = picture.transformed(QTransform().rotate(90));
        return (front ? turned.mirrored(true, false) : turned).scaled(320, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QImage region = picture.copy((picture.width() - 320) / 2, 0, 320, 480);
    return front ? region.mirrored(true, false) : region;
}

int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

void checkPlain(const Greeting &greeting, const std::vector<QImage> &camera, bool front, Mounting mounting)
{
    // The upright paths copy pixels exactly; the phone paths stretch, so a little filtering
    // difference is allowed there.
    const int allowed = mounting == Mounting::Phone ? 24 : 0;
    for (int i = 0; i < kKept; i += 9) {
        const int difference = largestDifference(greeting.heads[i], plainReference(camera[size_t(i) % camera.size()], front, mounting));
        if (difference > allowed)
            fail(QStringLiteral("head frame %1 is wrong (channels off by up to %2)").arg(i).arg(difference));
        if (greeting.cuts[i].region)
            fail(QStringLiteral("head frame %1 was fitted with the fit off").arg(i));
    }
}

// The face fit's output: after its first second, the face of every head frame fills the
// opening (centre within 12 px, head height within 15 %).
void checkFitted(const Greeting &greeting, platform::vision::Vision &vision)
{
    const QPointF centre = QRectF(kOpening).center();
    for (int i = 8; i < kKept; ++i) {
        const QImage grey = greeting.heads[i].convertToFormat(QImage::Format_Grayscale8);
        std::optional<QRectF> face;
        for (const QRect &box : vision.faces({grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())}, 40, 400))
            if (!face || box.width() > face->width())
                face = QRectF(box);
        if (!face || !greeting.cuts[i].region)
            fail(QStringLiteral("head frame %1 shows no fitted face").arg(i));
        const QRectF head = FaceFit::withMargin(*face);
        const double off = QLineF(head.center(), centre).length();
        const double height = head.height() / kOpening.height();
        if (off > 12 || std::abs(height - 1) > 0.15)
            fail(QStringLiteral("head frame %1: the face is %2 px off the opening's centre, %3 of its height")
                     .arg(i)
                     .arg(off, 0, 'f', 1)
                     .arg(height, 0, 'f', 2));
    }
}

// memcpy of one camera picture's bytes: into the same block again and again (warm), and into
// a new block each time, as the memory of a kept frame is.
std::pair<double, double> memcpyFloor(const std::vector<QImage> &camera)
{
    const size_t bytes = size_t(camera.front().sizeInBytes());
    std::vector<double> warm;
    std::vector<double> fresh;
    std::vector<uchar> target(bytes);
    for (int i = 0; i < kKept; ++i) {
        const uchar *source = camera[size_t(i) % camera.size()].constBits();
        double start = cpuMilliseconds();
        std::memcpy(target.data(), source, bytes);
        warm.push_back(cpuMilliseconds() - start);
        start = cpuMilliseconds();
        auto *block = static_cast<uchar *>(std::malloc(bytes));
        std::memcpy(block, source, bytes);
        fresh.push_back(cpuMilliseconds() - start);
        std::free(block);
        if (target[bytes / 2] != source[bytes / 2])
            fail(QStringLiteral("memcpy went wrong"));
    }
    return {median(warm), median(fresh)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int greetings = 3;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--greetings"));
    if (at >= 0 && at + 1 < args.size())
        greetings = std::max(1, args.at(at + 1).toInt());
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args.at(onlyAt + 1) : QString();
    QTemporaryDir home;
    platform::HomeDirectory::setPath(home.path()); // the log lines of filming go here
    pinToOneCore();

    const std::vector<QImage> camera = cameraPictures(QStringLiteral(MIRAVELT_PHOTO_CAMERA_SAMPLE));
    const std::shared_ptr<platform::vision::Vision> vision = platform::vision::VisionLoader::shared().wait();
    if (!vision)
        fail(QStringLiteral("the vision module does not load"));
    const auto [warmCopy, freshCopy] = memcpyFloor(camera);

    std::printf("70 kept frames a greeting, from %zu camera pictures of 640 x 480 BGRA; "
                "CPU ms per kept frame (mean of the 70), one core\n",
                camera.size());
    std::printf("memcpy of a camera picture (%.1f MB): %.3f ms into warm memory, %.3f ms into fresh memory\n",
                double(camera.front().sizeInBytes()) / 1e6, warmCopy, freshCopy);
    struct Path
    {
        const char *name;
        bool front;
        Mounting mounting;
    };
    const Path paths[] = {
        {"phone mounting, front camera (tag 6)", true, Mounting::Phone},
        {"phone mounting, rear camera (tag 3)", false, Mounting::Phone},
        {"upright mounting, rear camera (2:3 region)", false, Mounting::Upright},
        {"upright mounting, front camera (mirrored 2:3 region)", true, Mounting::Upright},
    };
    qint64 clockUs = 0;
    double keptFirst = 0;
    double keptLater = 0;
    for (const Path &path : paths) {
        if (only == QLatin1String("fit"))
            break;
        std::vector<double> later;
        double first = 0;
        double firstMedian = 0;
        for (int g = 0; g < greetings; ++g) {
            const Greeting greeting = film(camera, path.front, path.mounting, false, clockUs);
            checkPlain(greeting, camera, path.front, path.mounting);
            if (g == 0) {
                first = mean(greeting.ms);
                firstMedian = median(greeting.ms);
            } else {
                later.push_back(mean(greeting.ms));
            }
        }
        std::printf("  %-54s first greeting %.3f ms (median %.3f), later %.3f ms\n", path.name, first, firstMedian,
                    median(later));
        keptFirst = first;
        keptLater = later.empty() ? first : median(later);
    }

    std::vector<double> fitMedians;
    std::vector<double> fitMeans;
    double fitWorst = 0;
    for (int g = 0; g < greetings && only != QLatin1String("plain"); ++g) {
        const Greeting greeting = film(camera, true, Mounting::Upright, true, clockUs);
        checkFitted(greeting, *vision);
        fitMedians.push_back(median(greeting.ms));
        fitMeans.push_back(mean(greeting.ms));
        fitWorst = std::max(fitWorst, *std::max_element(greeting.ms.begin(), greeting.ms.end()));
    }
    // No face in view: the whole picture is searched now and then, and every head frame is the
    // plain one.
    const std::vector<QImage> room = faceless(8);
    std::vector<double> idleMeans;
    for (int g = 0; g < greetings && only != QLatin1String("plain"); ++g) {
        const Greeting greeting = film(room, true, Mounting::Upright, true, clockUs);
        checkPlain(greeting, room, true, Mounting::Upright);
        idleMeans.push_back(mean(greeting.ms));
    }
    std::printf("face fit with no face in view: %.2f ms per kept frame (mean)\n", median(idleMeans));
    const double fit = median(fitMeans);
    std::printf("face fit: %.2f ms per kept frame (mean; median %.2f, worst %.2f; budget 15 ms: %s), "
                "plain conversion %.3f ms\n",
                fit, median(fitMedians), fitWorst, fit <= 15 ? "met" : "missed", keptLater);
    std::printf("kept frame: %.3f ms per kept frame (first greeting; later ones %.3f ms; goal 0.5 ms: %s), "
                "memcpy floor %.3f ms\n",
                keptFirst, keptLater, keptFirst <= 0.5 ? "met" : "missed", warmCopy);
    return 0;
}
