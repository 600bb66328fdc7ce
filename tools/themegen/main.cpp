// themegen OUTDIR [THEME ...]
// Writes the sample theme archives "OUTDIR/<theme name>.zip" (all six, or the named ones).

#include "platform/foundation/Log.h"
#include "tools/art/Mp3Writer.h"
#include "tools/art/Canvas.h"
#include "tools/art/Jobs.h"
#include "tools/themegen/Design.h"
#include "tools/themegen/FrameKit.h"
#include "tools/themegen/ZipWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

using namespace themegen;

namespace {

// These folder names go into the file paths as well as the folder entries of archiveEntries; both
// must use the same constants or the files would land outside their folders.
const QString kFrames = QStringLiteral("相框");
const QString kAccessories = QStringLiteral("饰品");
const QString kMusic = QStringLiteral("音乐");

// One theme and its finished entries. Each outer list runs parallel to the list of the same name
// in design: frames[i] holds what was made from design.frames[i].
struct ThemeOutput
{
    ThemeDesign design;
    std::vector<std::vector<ZipEntry>> frames;
    std::vector<std::vector<ZipEntry>> accessories;
    std::vector<std::vector<ZipEntry>> music;
};

std::vector<ZipEntry> frameEntries(const ThemeDesign &theme, const FrameDesign &frame)
{
    const QString folder = theme.name + QLatin1Char('/') + kFrames + QLatin1Char('/') + frame.name + QLatin1Char('/');
    const std::vector<QImage> pictures = renderFrame(frame);
    std::vector<ZipEntry> entries;
    // The thumbnail is made from the first picture, so renderFrame has to deliver at least one.
    entries.push_back({folder + QStringLiteral("aframe_") + frame.name + QStringLiteral(".png"),
                       art::pngBytes(frameThumbnail(pictures.front(), theme.light, theme.dark))});
    // Numbers start at 1 and are padded to two digits, 01.png to 99.png, so sorting by name keeps
    // the playing order.
    for (std::size_t k = 0; k < pictures.size(); ++k)
        entries.push_back({folder + QStringLiteral("%1.png").arg(k + 1, 2, 10, QLatin1Char('0')), art::pngBytes(pictures[k])});
    return entries;
}

std::vector<ZipEntry> accessoryEntries(const ThemeDesign &theme, const AccessoryDesign &accessory)
{
    const QString folder = theme.name + QLatin1Char('/') + kAccessories + QLatin1Char('/') + accessory.name + QLatin1Char('/');
    const std::vector<QImage> pictures = renderAccessory(accessory);
    std::vector<ZipEntry> entries;
    entries.push_back({folder + QStringLiteral("accessory_") + accessory.name + QStringLiteral(".png"),
                       art::pngBytes(accessoryThumbnail(pictures.front(), theme.light, theme.dark))});
    // Unlike the frame pictures these are not padded: 1.png, 2.png, 10.png.
    for (std::size_t k = 0; k < pictures.size(); ++k)
        entries.push_back({folder + QStringLiteral("%1.png").arg(k + 1), art::pngBytes(pictures[k])});
    return entries;
}

// writeLoop produces a file, so the music goes through the scratch folder and is read back. The
// serial keeps parallel jobs from sharing a file name. An empty list tells the caller of a
// failure.
std::vector<ZipEntry> musicEntries(const ThemeDesign &theme, const MusicDesign &music, const QString &scratch, int serial)
{
    const QString path = scratch + QStringLiteral("/%1.mp3").arg(serial);
    if (!art::Mp3Writer::writeLoop(path, music.render(), 2))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {{theme.name + QLatin1Char('/') + kMusic + QLatin1Char('/') + music.name + QStringLiteral(".mp3"), file.readAll()}};
}

// Puts the parts in archive order, each folder entry ahead of its contents. The three main folders
// are added even when a theme has nothing to put in them.
std::vector<ZipEntry> archiveEntries(const ThemeOutput &out)
{
    const QString root = out.design.name + QLatin1Char('/');
    std::vector<ZipEntry> entries{{root, {}}, {root + kFrames + QLatin1Char('/'), {}}};
    for (std::size_t i = 0; i < out.frames.size(); ++i) {
        entries.push_back({root + kFrames + QLatin1Char('/') + out.design.frames[i].name + QLatin1Char('/'), {}});
        entries.insert(entries.end(), out.frames[i].begin(), out.frames[i].end());
    }
    entries.push_back({root + kAccessories + QLatin1Char('/'), {}});
    for (std::size_t i = 0; i < out.accessories.size(); ++i) {
        entries.push_back({root + kAccessories + QLatin1Char('/') + out.design.accessories[i].name + QLatin1Char('/'), {}});
        entries.insert(entries.end(), out.accessories[i].begin(), out.accessories[i].end());
    }
    entries.push_back({root + kMusic + QLatin1Char('/'), {}});
    for (const auto &m : out.music)
        entries.insert(entries.end(), m.begin(), m.end());
    return entries;
}

} // namespace

// Works in two parallel rounds: first all pictures and music are made in memory, then one archive
// per theme is written. Returns 2 for missing arguments or when no theme matches, 1 when a folder,
// music loop or archive fails, and 0 otherwise.
int main(int argc, char **argv)
{
    // Text and fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: themegen OUTDIR [THEME ...]\n");
        return 2;
    }
    const QString outDir = args.at(1);
    const QStringList only = args.mid(2);
    if (!QDir().mkpath(outDir)) {
        platform::devLog(QStringLiteral("themegen: cannot create ") + outDir);
        return 1;
    }
    // Deletes itself with its contents when main returns, so it has to outlive the music jobs that
    // write into it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        platform::devLog(QStringLiteral("themegen: no temporary folder"));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<ThemeOutput> outputs;
    // Without THEME arguments all designs pass; otherwise a name has to match exactly. Unknown
    // names are ignored as long as at least one matches.
    for (ThemeDesign design : {newYearTheme(), romanceTheme(), filmTheme(), cartoonTheme(), literaryTheme(), campusTheme()}) {
        if (!only.isEmpty() && !only.contains(design.name))
            continue;
        ThemeOutput out;
        // The slots are sized before the design is moved away below, since afterwards its lists
        // can no longer be relied on for their lengths.
        out.frames.resize(design.frames.size());
        out.accessories.resize(design.accessories.size());
        out.music.resize(design.music.size());
        out.design = std::move(design);
        outputs.push_back(std::move(out));
    }
    if (outputs.empty()) {
        platform::devLog(QStringLiteral("themegen: no such theme"));
        return 2;
    }

    // Atomic because several jobs may set it at the same time.
    std::atomic<bool> failed{false};
    std::vector<std::function<void()>> jobs;
    int serial = 0;
    // Jobs keep references into outputs, so nothing may be added to it from here on: growth would
    // move the elements and leave the references dangling. Each job writes only its own slot,
    // which is why the lists need no lock.
    for (ThemeOutput &out : outputs) {
        for (std::size_t i = 0; i < out.design.frames.size(); ++i)
            jobs.push_back([&out, i] { out.frames[i] = frameEntries(out.design, out.design.frames[i]); });
        for (std::size_t i = 0; i < out.design.accessories.size(); ++i)
            jobs.push_back([&out, i] { out.accessories[i] = accessoryEntries(out.design, out.design.accessories[i]); });
        for (std::size_t i = 0; i < out.design.music.size(); ++i) {
            // Copied into the job by value, because serial goes on counting before the job runs.
            const int n = serial++;
            jobs.push_back([&out, &failed, &scratch, i, n] {
                out.music[i] = musicEntries(out.design, out.design.music[i], scratch.path(), n);
                if (out.music[i].empty())
                    failed = true;
            });
        }
    }
    art::runParallel(jobs);
    // Stops before any archive is written, so a failed loop cannot leave a theme without its
    // music. The slots may be read from here on only because runParallel has finished the jobs.
    if (failed) {
        platform::devLog(QStringLiteral("themegen: a music loop could not be written"));
        return 1;
    }

    // failed is still false at this point, so after the second round it speaks for the archives
    // alone.
    std::vector<std::function<void()>> writes;
    for (const ThemeOutput &out : outputs) {
        writes.push_back([&out, &failed, &outDir] {
            if (!writeZip(outDir + QLatin1Char('/') + out.design.name + QStringLiteral(".zip"), archiveEntries(out)))
                failed = true;
        });
    }
    art::runParallel(writes);
    platform::devLogf("themegen: %zu archives in %lld ms", outputs.size(), static_cast<long long>(clock.elapsed()));
    return failed ? 1 : 0;
}
