// Milliseconds per kept camera frame on one core: a 640 x 480 BGRA camera buffer copied into a
// picture and made a 320 x 480 head frame, through each orientation path (the phone-like
// quarter-turn mounting with tags 6 and 3, and the upright desktop mounting). Target: 2 ms.
// The process is pinned to one core; the figure is the CPU time the conversion takes (Qt's
// helper threads included), which a shared machine's other work does not inflate, beside the
// wall-clock time.
//
//   bench_capture [--repeats N]

#include "capture/HeadFrameCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A camera-like buffer: a lit gradient with a face-sized blob and sensor noise, so that no
// path profits from flat colour.
QImage cameraBuffer()
{
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, 640, 480);
    light.setColorAt(0, QColor(170, 190, 205));
    light.setColorAt(1, QColor(90, 110, 130));
    p.fillRect(image.rect(), light);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 190, 160));
    p.drawEllipse(QPointF(320, 230), 120, 150);
    p.end();
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(9u)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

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
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int repeats = 300;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--repeats"));
    if (at >= 0 && at + 1 < args.size())
        repeats = std::max(1, args.at(at + 1).toInt());
    pinToOneCore();

    const QImage buffer = cameraBuffer();
    const platform::SampleBuffer sample{buffer.constBits(), buffer.width(), buffer.height(),
                                        int(buffer.bytesPerLine()), 0};
    struct Path
    {
        const char *name;
        bool front;
        platform::CaptureDevice::Mounting mounting;
    };
    const Path paths[] = {
        {"phone mounting, front camera (tag 6)", true, platform::CaptureDevice::Mounting::Phone},
        {"phone mounting, rear camera (tag 3)", false, platform::CaptureDevice::Mounting::Phone},
        {"upright mounting, front camera (mirrored 2:3 region)", true, platform::CaptureDevice::Mounting::Upright},
        {"upright mounting, rear camera (2:3 region)", false, platform::CaptureDevice::Mounting::Upright},
    };

    std::printf("camera buffer 640 x 480 BGRA -> head frame 320 x 480, %d repeats, one core\n", repeats);
    bool withinTarget = true;
    for (const Path &path : paths) {
        std::vector<double> cpu;
        std::vector<double> wall;
        qint64 checksum = 0;
        for (int r = 0; r < repeats; ++r) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = cpuMilliseconds();
            const QImage head = HeadFrameCapture::headFrame(HeadFrameCapture::imageFromSampleBuffer(sample), path.front,
                                                            path.mounting);
            cpu.push_back(cpuMilliseconds() - cpuStart);
            wall.push_back(double(timer.nsecsElapsed()) / 1e6);
            checksum += head.pixel(r % head.width(), (r * 7) % head.height());
        }
        const double ms = median(cpu);
        withinTarget = withinTarget && ms <= 2.0;
        std::printf("  %-54s %6.3f ms CPU per frame (median; best %.3f), wall %.3f ms  [%lld]\n", path.name, ms,
                    *std::min_element(cpu.begin(), cpu.end()), median(wall), static_cast<long long>(checksum % 1000));
    }
    std::printf("target <= 2 ms per frame: %s\n", withinTarget ? "met" : "missed");
    return 0;
}
