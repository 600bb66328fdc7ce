// Time of both composition stages per final picture, on one core, against a memcpy of the
// same bytes. Inputs are made here: 70 head frames (320 x 480 gradient faces), a frame of
// 12 pictures (640 x 960 with an opening) and an accessory of 8 pictures, turned and scaled.
//
//   bench_compose [--repeats N] [--png DIR] [--log]

#include "composer/FrameComposition.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <sched.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kHeads = 70;
constexpr int kFramePictures = 12;
constexpr int kAccessoryPictures = 8;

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
    // % and * bind equally, from the left, so the half-height is 8 + (index % 5) * 3: 8, 11, 14,
    // 17, 20, then 8 again.
    p.drawEllipse(QPointF(160, 285), 30, 8 + index % 5 * 3);
    return image;
}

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
    // The remainders keep the centres within 40 to 599 across and 40 to 919 down, so a radius of
    // 14 stays inside the picture. Sparkle 1 of picture 2 lies at (163, 309).
    for (int k = 0; k < 16; ++k) // sparkles that move from picture to picture
        p.drawEllipse(QPointF(40 + (k * 97 + index * 13) % 560, 40 + (k * 211 + index * 29) % 880), 14, 14);
    // The opening: clear in the middle, with a soft edge.
    QRadialGradient opening(QPointF(320, 440), 300);
    opening.setColorAt(0.0, Qt::black);
    // 0.85 of the radius 300 is 255: fully cleared up to there, fading out to 300. The ellipse
    // reaches 250 sideways and 330 up and down, so the fade falls towards its top and bottom.
    opening.setColorAt(0.85, Qt::black);
    opening.setColorAt(1.0, Qt::transparent);
    // DestinationOut lowers what is already painted by the alpha of the source, so border and
    // sparkles must come first, and the black of the stops does not show.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(opening);
    p.drawEllipse(QPointF(320, 440), 250, 330);
    return image;
}

QImage makeAccessoryPicture(int index)
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the star, unlike the backgrounds of heads and frames,
    // does not cover them all.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        // Even corners lie 55 from the centre (80, 60), odd ones 25, at steps of 36 degrees.
        // Corner 0 of picture 0 is at (80, 5), straight up, as y grows downwards. A five-pointed
        // star repeats every 72 degrees, so eight turns of 9 close the cycle.
        const double r = k % 2 ? 25 : 55;
        const double a = (k * 36 + index * 9) * M_PI / 180.0;
        const QPointF point(80 + r * std::sin(a), 60 - r * std::cos(a));
        k == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setBrush(QColor::fromHsv((index * 45) % 360, 220, 255, 230));
    p.setPen(QPen(QColor(80, 40, 0), 3));
    p.drawPath(star);
    return image;
}

// Sorts a copy, so the caller's samples keep their order. The list must not be empty; an even
// count gives the upper of the two middle values, such as the third of four.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpu = sched_getcpu();
    CPU_SET(cpu >= 0 ? cpu : 0, &set);
    // 0 means the calling thread; threads it starts afterwards inherit the mask. A refusal is only
    // reported and the run goes on unpinned.
    if (sched_setaffinity(0, sizeof(set), &set) != 0)
        std::perror("sched_setaffinity");
}

// Milliseconds to copy the given number of bytes between two buffers already touched.
double memcpyMilliseconds(size_t bytes, int repeats)
{
    std::vector<unsigned char> from(bytes, 0x5a);
    std::vector<unsigned char> to(bytes, 0);
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        std::memcpy(to.data(), from.data(), bytes);
        times.push_back(timer.nsecsElapsed() / 1e6);
        from[size_t(r) % bytes] = to[bytes - 1 - size_t(r) % bytes]; // keep the copy observable
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the variable while the application object is built, so it has to be set before
    // that. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Also ahead of the application object, so threads Qt starts are held to the same core.
    pinToOneCore();
    QGuiApplication app(argc, argv);

    int repeats = 7;
    QString pngDir;
    bool keepLog = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option lacking its value matches no branch and ends in the usage text. A count that
        // is not a number parses as 0 and is raised to 1, so the medians have a sample.
        if (args[i] == "--repeats" && i + 1 < args.size())
            repeats = std::max(1, args[++i].toInt());
        else if (args[i] == "--png" && i + 1 < args.size())
            pngDir = args[++i];
        else if (args[i] == "--log")
            keepLog = true;
        else {
            std::fprintf(stderr, "usage: bench_compose [--repeats N] [--png DIR] [--log]\n");
            return 2;
        }
    }

    QList<QImage> heads, frames, accessories;
    for (int i = 0; i < kHeads; ++i)
        heads.append(makeHead(i));
    for (int i = 0; i < kFramePictures; ++i)
        frames.append(makeFramePicture(i));
    for (int i = 0; i < kAccessoryPictures; ++i)
        accessories.append(makeAccessoryPicture(i));

    // The composer screen: frame view below a 44-point bar, accessory turned 30 degrees and
    // pinched to 1.5, dragged partly over the frame's border.
    const QRectF frameViewRect(0, 44, 320, 480);
    const AccessoryPlacement placement{QPointF(230, 150), QSizeF(accessories.first().size()),
                                       QTransform().rotate(30).scale(1.5, 1.5)};

    // Composition logs a line per picture; keep it off the figures unless asked for.
    int savedStderr = -1;
    // The redirection works on the descriptor, so it catches output however it is written there.
    // savedStderr stays -1 when nothing was redirected, which the restore below tests.
    if (!keepLog) {
        std::fflush(stderr);
        savedStderr = dup(STDERR_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        close(devNull);
    }

    struct Figure
    {
        const char *name;
        bool withAccessory;
        std::vector<double> times;
        qsizetype pictures = 0;
        size_t bytes = 0;
        QImage sample;
    };
    Figure figures[] = {{"compose frame only", false, {}}, {"compose with accessory", true, {}}};

    for (int r = 0; r < repeats; ++r) {
        for (Figure &figure : figures) {
            // Fresh lists for each run, built ahead of the timer, so no run meets the output of an
            // earlier one.
            auto headPictures = std::make_shared<platform::PictureList>(heads);
            auto framePictures = std::make_shared<platform::PictureList>(frames);
            auto accessoryPictures = std::make_shared<platform::PictureList>(
                figure.withAccessory ? accessories : QList<QImage>());
            auto headFramePictures = std::make_shared<platform::PictureList>();
            auto readyPictures = std::make_shared<platform::PictureList>();
            FrameComposition composition({headPictures, framePictures, accessoryPictures, headFramePictures,
                                          readyPictures},
                                         frameViewRect,
                                         figure.withAccessory ? std::optional(placement) : std::nullopt);
            QElapsedTimer timer;
            timer.start();
            composition.combineHeadFrameImage();
            composition.combineReadyImage();
            const double ms = timer.nsecsElapsed() / 1e6;

            const QList<QImage> ready = readyPictures->snapshot();
            figure.pictures = ready.size();
            // Set back each time, so bytes and pictures describe one run, not the sum of the
            // repeats; the memcpy comparison relies on that.
            figure.bytes = 0;
            for (const QImage &picture : ready)
                figure.bytes += size_t(picture.sizeInBytes());
            // A run of 140 ms giving 70 pictures counts as 2 ms. The lower limit of 1 avoids
            // dividing by zero when no picture came out.
            figure.times.push_back(ms / double(std::max<qsizetype>(1, ready.size())));
            if (figure.sample.isNull() && !ready.isEmpty())
                figure.sample = ready.first();
        }
    }

    if (savedStderr >= 0) {
        std::fflush(stderr);
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
    }

    for (const Figure &figure : figures) {
        const double perPicture = median(figure.times);
        // One copy of a whole run's bytes, shared out over its pictures: 14 ms for 70 pictures is
        // a floor of 0.2 ms, and 2 ms of composition then shows as ratio 10.
        const double floor = memcpyMilliseconds(figure.bytes, repeats) / double(std::max<qsizetype>(1, figure.pictures));
        std::printf("%s: %.2f ms per picture (%lld pictures), memcpy floor %.3f ms, ratio %.1f\n", figure.name,
                    perPicture, static_cast<long long>(figure.pictures), floor, floor > 0 ? perPicture / floor : 0.0);
    }

    if (!pngDir.isEmpty()) {
        QDir().mkpath(pngDir);
        figures[0].sample.save(QDir(pngDir).filePath("compose_frame_only.png"));
        figures[1].sample.save(QDir(pngDir).filePath("compose_with_accessory.png"));
    }
    return 0;
}
