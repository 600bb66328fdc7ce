// resgen OUTDIR
// Writes the application's pictures (PNG) and interface sounds (MP3) into OUTDIR, and the
// English pictures into OUTDIR/en; the build embeds both as the ":/bundle" resource.

#include "platform/foundation/Log.h"
#include "tools/art/Mp3Writer.h"
#include "tools/art/Canvas.h"
#include "tools/art/Jobs.h"
#include "tools/resgen/ScreenArt.h"
#include "tools/resgen/UiArt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

// Page switch: a soft two-note chime, a fifth going up.
std::vector<std::int16_t> pageSwitchSound()
{
    art::ToneBuffer tone(1, 0.25);
    // The ratio 1975.5 / 1318.5 is about 1.5, the fifth. The second note starts at 0.075 and gets
    // the length 0.25 - 0.075 = 0.175, so both notes end exactly where the buffer does.
    for (auto [start, hz] : {std::pair{0.0, 1318.5}, std::pair{0.075, 1975.5}}) {
        tone.addTone(start, 0.25 - start, hz, 0.6, 14.0);
        tone.addTone(start, 0.25 - start, hz * 2, 0.12, 26.0); // a bell-like overtone
        tone.addTone(start, 0.25 - start, hz / 2, 0.18, 16.0);
    }
    return tone.toPcm16(0.7);
}

// Function switch: a short dry tick.
std::vector<std::int16_t> functionSwitchSound()
{
    art::ToneBuffer tone(1, 0.12);
    tone.addTone(0.0, 0.12, 2400, 0.7, 70.0);
    tone.addTone(0.0, 0.12, 880, 0.5, 45.0);
    tone.addTone(0.0, 0.12, 220, 0.4, 35.0);
    return tone.toPcm16(0.7);
}

// Stops at the first pixel whose alpha is below 255; an image without pixels counts as opaque.
bool isOpaque(const QImage &image)
{
    // The scan lines are read as QRgb below, which needs 32-bit pixels whatever format the picture
    // was drawn in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// A ".bmp" name takes the picture uncompressed, which only an opaque picture can be.
bool savePicture(const QImage &image, const QString &outDir, const QString &name)
{
    const QString path = outDir + QLatin1Char('/') + name;
    bool saved = false;
    if (!name.endsWith(QLatin1String(".bmp")))
        saved = art::savePng(image, path);
    else if (!isOpaque(image))
        platform::devLog(QStringLiteral("resgen: %1 is not opaque, so it cannot be a BMP").arg(name));
    else
        saved = image.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
    if (!saved)
        platform::devLog(QStringLiteral("resgen: cannot write ") + name);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options, such as -platform, out of the arguments, so the count below sees
    // only the program name and OUTDIR.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: resgen OUTDIR\n");
        return 2;
    }
    const QString outDir = args.at(1);
    // Creates OUTDIR itself on the way and succeeds when both folders exist. It must come before
    // the jobs, which write names starting with "en/" straight into it.
    if (!QDir().mkpath(outDir + QStringLiteral("/en"))) {
        platform::devLog(QStringLiteral("resgen: cannot create ") + outDir);
        return 1;
    }
    QElapsedTimer clock;
    clock.start();

    // Set from jobs that may run at the same time, hence atomic. A failure doesn't stop the other
    // jobs; it only changes the exit code.
    std::atomic<bool> failed{false};
    std::vector<std::function<void()>> jobs;
    auto pictures = resgen::pictureJobs();
    for (auto &job : resgen::captureAndComposerJobs())
        pictures.push_back(std::move(job));
    // Each job keeps a reference to its element of pictures, so the vector must be complete here
    // and stay unchanged until the jobs have run.
    for (const auto &picture : pictures) {
        jobs.push_back([&picture, &outDir, &failed] {
            const QImage drawn = picture.make();
            if (!savePicture(drawn, outDir, picture.name))
                failed = true;
            // The half picture is scaled from the one already drawn, and is tried even if saving
            // the full one failed. QSize division rounds, so 101 x 60 becomes 51 x 30.
            if (!picture.half.isEmpty() &&
                !savePicture(drawn.scaled(drawn.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), outDir,
                             picture.half))
                failed = true;
        });
    }
    jobs.push_back([&] {
        if (!art::Mp3Writer::write(outDir + QStringLiteral("/页面切换按钮.mp3"), pageSwitchSound(), 1))
            failed = true;
    });
    jobs.push_back([&] {
        if (!art::Mp3Writer::write(outDir + QStringLiteral("/功能切换按钮.mp3"), functionSwitchSound(), 1))
            failed = true;
    });
    // The jobs refer to locals of main, so nothing they use may go out of scope before they are
    // done.
    art::runParallel(jobs);
    platform::devLogf("resgen: %zu files in %lld ms", jobs.size(), static_cast<long long>(clock.elapsed()));
    return failed ? 1 : 0;
}
