// The generated pictures and sounds of the application (as embedded in ":/bundle") and the
// sample theme archives (themegen run into a temporary folder).

#include "platform/media/FfmpegHandles.h"
#include "resources/ResourcesInit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <minizip/unzip.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

// A theme's name is both the file name of its archive and the top folder inside it, and the tests
// below rely on both.
const QStringList kThemes = {QStringLiteral("新年主题"), QStringLiteral("浪漫主题"), QStringLiteral("电影主题"),
                             QStringLiteral("小2B主题"), QStringLiteral("文艺主题"), QStringLiteral("快乐北传")};

// unzFile is itself a pointer type, so the smart pointer is declared over what it points to and
// closes the archive on every return path.
struct UnzCloser
{
    void operator()(unzFile file) const { unzClose(file); }
};
using UnzFilePtr = std::unique_ptr<std::remove_pointer_t<unzFile>, UnzCloser>;

// The name is kept as the raw bytes of the archive so that its encoding can be tested; decoding it
// here would hide bad bytes.
struct Member
{
    QByteArray rawName;
    unsigned long flags = 0;
    QByteArray data;
};

// Every member of an archive, in archive order.
std::vector<Member> readArchive(const QString &path)
{
    // An archive that cannot be opened and one with an unreadable member both give an empty list,
    // which initTestCase() treats as a failure.
    std::vector<Member> members;
    UnzFilePtr zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
        return members;
    for (int r = unzGoToFirstFile(zip.get()); r == UNZ_OK; r = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        char name[1024] = {};
        // The buffer starts zeroed and one byte less than its size is offered, so the name is
        // terminated even when it fills the space.
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return {};
        Member m{QByteArray(name), info.flag, {}};
        if (unzOpenCurrentFile(zip.get()) != UNZ_OK)
            return {};
        // The size comes from the archive's directory. A short read or a negative error code
        // differs from it and rejects the archive; a folder entry has size 0 and passes.
        m.data.resize(qsizetype(info.uncompressed_size));
        const int read = unzReadCurrentFile(zip.get(), m.data.data(), unsigned(m.data.size()));
        unzCloseCurrentFile(zip.get());
        if (read != m.data.size())
            return {};
        members.push_back(std::move(m));
    }
    return members;
}

// A decoded sound. Sample c of frame i is at i * channels + c, and codec stays AV_CODEC_ID_NONE if
// the file could not be decoded, so a comparison with MP3 fails.
struct Audio
{
    AVCodecID codec = AV_CODEC_ID_NONE;
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples; // interleaved
    // The sample count covers all channels together: 882000 samples in stereo at 44100 Hz last 10
    // seconds. A missing channel count or rate gives 0 instead of a division by zero.
    double seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0.0; }
};

// Decodes a whole file with libavformat/libavcodec, as 16-bit interleaved samples.
Audio decode(const QString &path)
{
    Audio audio;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return audio;
    // Ownership passes to the handle only after a successful open; on failure FFmpeg has already
    // freed the context.
    platform::AVInputFormatContextPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return audio;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return audio;
    const AVCodecParameters *par = format->streams[index]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    platform::AVCodecContextPtr decoder(avcodec_alloc_context3(codec));
    // The codec parameters must be copied before the decoder is opened, as it is set up from them.
    if (!codec || !decoder || avcodec_parameters_to_context(decoder.get(), par) < 0 || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return audio;
    audio.codec = par->codec_id;
    audio.channels = par->ch_layout.nb_channels;
    audio.rate = par->sample_rate;

    SwrContext *rawSwr = nullptr;
    // Layout and rate are the same on both sides, so only the sample format changes. The number of
    // samples therefore stays the same, and a buffer of the frame's own size is enough.
    if (swr_alloc_set_opts2(&rawSwr, &decoder->ch_layout, AV_SAMPLE_FMT_S16, decoder->sample_rate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
        return {};
    platform::SwrContextPtr swr(rawSwr);
    if (swr_init(swr.get()) < 0)
        return {};
    platform::AVPacketPtr packet(av_packet_alloc());
    platform::AVFramePtr frame(av_frame_alloc());
    // One packet may give no frame, one or several, so frames are taken until the decoder reports
    // that it has no more for now.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            std::vector<std::int16_t> out(std::size_t(frame->nb_samples) * audio.channels);
            auto *dst = reinterpret_cast<std::uint8_t *>(out.data());
            const int n = swr_convert(swr.get(), &dst, frame->nb_samples, const_cast<const std::uint8_t **>(frame->extended_data),
                                      frame->nb_samples);
            // The converter returns samples per channel, hence the multiplication; only what was
            // really written is appended.
            if (n > 0)
                audio.samples.insert(audio.samples.end(), out.begin(), out.begin() + std::ptrdiff_t(n) * audio.channels);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // A file may carry other streams, such as a cover picture, and their packets must not
        // reach the audio decoder.
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    // The null packet tells the decoder that the input has ended, so that it hands out the frames
    // it still holds. Without it the end of the sound could be lost, and the length and seam
    // checks would measure the wrong thing.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    return audio;
}

// The scratch file is overwritten by each call, so calls must not overlap. It is closed before
// decoding so that buffered bytes are on disk when FFmpeg opens it by name.
Audio decodeBytes(const QByteArray &bytes, const QString &scratch)
{
    const QString path = scratch + QStringLiteral("/decode.mp3");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    return decode(path);
}

// The bounds are inclusive, as bottom() and right() of a QRect name the last row and column inside
// it. The area must lie within the image.
bool allAlpha(const QImage &image, const QRect &area, int wanted)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != wanted)
                return false;
    return true;
}

// Four strips along the edges cover the border; the corners are simply tested twice.
bool borderOpaque(const QImage &image, int width)
{
    const int w = image.width();
    const int h = image.height();
    return allAlpha(image, QRect(0, 0, w, width), 255) && allAlpha(image, QRect(0, h - width, w, width), 255) &&
           allAlpha(image, QRect(0, 0, width, h), 255) && allAlpha(image, QRect(w - width, 0, width, h), 255);
}

// Compares each picture with the different ones found so far. That is quadratic, which is fine for
// the 8 or 12 pictures of one loop.
int distinctCount(const std::vector<QImage> &pictures)
{
    std::vector<QImage> seen;
    for (const QImage &picture : pictures)
        if (std::find(seen.begin(), seen.end(), picture) == seen.end())
            seen.push_back(picture);
    return int(seen.size());
}

} // namespace

// Tests the embedded pictures and sounds as they are, and the theme archives after one run of
// themegen. initTestCase() reads the archives into memory once, and the archive tests work on
// those members and not on the files.
class TestGenerators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bundlePictures_data();
    void bundlePictures();
    void everyTwoScalePictureHasItsHalf();
    void bundleSounds_data();
    void bundleSounds();
    void archiveLayout_data();
    void archiveLayout();
    void framesAndAccessories_data();
    void framesAndAccessories();
    void musicLoops_data();
    void musicLoops();

private:
    // Also the scratch folder of decodeBytes(). The count of six files is therefore taken in
    // initTestCase(), before a sound test leaves its decode.mp3 here.
    QTemporaryDir m_dir;
    std::map<QString, std::vector<Member>> m_archives;
};

void TestGenerators::initTestCase()
{
    QVERIFY(m_dir.isValid());
    av_log_set_level(AV_LOG_ERROR); // the decoder chats about the samples it trims
    // Linking the resource library registers the bundle by itself; the explicit call is harmless.
    QVERIFY(QFile::exists(QStringLiteral(":/bundle/Icon144.png")));
    miravelt_resources_init();
    QProcess themegen;
    // Messages of themegen go straight to this test's error output, where they explain a failed
    // run.
    themegen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    themegen.start(QStringLiteral(THEMEGEN_PATH), {m_dir.path()});
    // Also false if the program could not be started, so a missing themegen fails here.
    QVERIFY(themegen.waitForFinished(240000));
    // Checked first because an exit code means nothing after a crash.
    QCOMPARE(themegen.exitStatus(), QProcess::NormalExit);
    QCOMPARE(themegen.exitCode(), 0);
    for (const QString &theme : kThemes) {
        const QString path = m_dir.path() + QLatin1Char('/') + theme + QStringLiteral(".zip");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        m_archives[theme] = readArchive(path);
        QVERIFY2(!m_archives[theme].empty(), qPrintable(path));
    }
    // Nothing but the six archives is left behind (no partial files).
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 6);
}

void TestGenerators::bundlePictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const QString &theme : kThemes)
        QTest::newRow(qPrintable(theme)) << theme + QStringLiteral("_thumb.png") << QSize(200, 200);
    // Pixel sizes of the files as they are, so an "@2x" picture is listed at its full size.
    const std::pair<const char *, QSize> fixed[] = {
        {"Default@2x.png", {640, 960}},        {"Lanuch_iPad@2x.png", {1536, 2048}},  {"Icon144.png", {144, 144}},
        {"Checkmark.png", {74, 74}},           {"menu_background@2x.bmp", {640, 960}}, {"menu_background_pad@2x.bmp", {1536, 2048}},
        {"btn_start@2x.png", {400, 120}},      {"btn_mydesign@2x.png", {120, 120}},   {"btn_about@2x.png", {120, 120}},
        {"btn_rate@2x.png", {120, 120}},       {"btn_feedback@2x.png", {120, 120}},   {"intro_page_1@2x.png", {640, 960}},
        {"intro_page_2@2x.png", {640, 960}},   {"intro_page_3@2x.png", {640, 960}},   {"intro_page_4@2x.png", {640, 960}},
        {"intro_page_5@2x.png", {640, 960}},   {"intro_page_6@2x.png", {640, 960}},   {"intro_go@2x.png", {300, 90}},
        {"intro_cover@2x.png", {640, 960}},    {"theme_background@2x.png", {640, 960}},  {"btn_back.png", {88, 88}},

        {"slot_background.png", {280, 320}},   {"badge_download.png", {64, 64}},      {"badge_resume.png", {64, 64}},
        {"frame_background@2x.png", {640, 960}}, {"btn_home.png", {88, 88}}, {"share_background@2x.png", {640, 960}},
    };
    for (const auto &[name, size] : fixed)
        QTest::newRow(name) << QString::fromLatin1(name) << size;
}

void TestGenerators::bundlePictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QImage image(QStringLiteral(":/bundle/") + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    // Not a blank canvas: some pixels differ from the first one.
    const QRgb first = image.pixel(0, 0);
    // Looks at every seventh pixel in both directions and stops at the first difference. On the
    // 144 x 144 icon that is at most 21 x 21 = 441 pixels.
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    QVERIFY(varied);
}

// Each picture made for screens of two pixels a point comes at half its size as well, in both
// languages, as the same picture.
void TestGenerators::everyTwoScalePictureHasItsHalf()
{
    int pairs = 0;
    for (const QString &folder : {QStringLiteral(":/bundle"), QStringLiteral(MIRAVELT_BUILD_DIR "/resources/bundle/en")}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*@2x.*")}, QDir::Files)) {
            const QImage twice(dir.filePath(name));
            QString halfName = name;
            halfName.remove(QStringLiteral("@2x"));
            if (!dir.exists(halfName)) // the splash pictures' half is a BMP
                halfName = halfName.section(QLatin1Char('.'), 0, -2) + QStringLiteral(".bmp");
            const QImage half(dir.filePath(halfName));
            QVERIFY2(!twice.isNull() && !half.isNull(), qPrintable(dir.filePath(name)));
            // Doubling the half and comparing exactly also rejects a large picture with an odd
            // width or height.
            QCOMPARE(half.size() * 2, twice.size());
            const QImage expected = twice.scaled(half.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage actual = half.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Two points off the same axes stand for the whole picture; for a half of 320 x 480
            // they are (160, 160) and (106, 240). Grey and alpha may differ by 3, which leaves
            // room for rounding between two ways of scaling.
            for (const QPoint at : {QPoint(half.width() / 2, half.height() / 3), QPoint(half.width() / 3, half.height() / 2)}) {
                const QRgb a = actual.pixel(at), e = expected.pixel(at);
                QVERIFY2(qAbs(qGray(a) - qGray(e)) <= 3 && qAbs(qAlpha(a) - qAlpha(e)) <= 3, qPrintable(halfName));
            }
            ++pairs;
        }
    }
    // Keeps the test from passing on empty or missing folders, where the loops would compare
    // nothing.
    QVERIFY(pairs >= 2 * 16);
}

void TestGenerators::bundleSounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::newRow("page switch") << QStringLiteral("页面切换按钮.mp3") << 0.25;
    QTest::newRow("function switch") << QStringLiteral("功能切换按钮.mp3") << 0.12;
}

void TestGenerators::bundleSounds()
{
    QFETCH(QString, name);
    QFETCH(double, seconds);
    QFile resource(QStringLiteral(":/bundle/") + name);
    QVERIFY(resource.open(QIODevice::ReadOnly));
    const Audio audio = decodeBytes(resource.readAll(), m_dir.path());
    QCOMPARE(audio.codec, AV_CODEC_ID_MP3);
    QCOMPARE(audio.rate, 44100);
    // 5 ms is about 220 samples, while an MP3 frame holds 1152, or 26 ms. The length fits only if
    // the padding the encoder adds is trimmed on decoding.
    QVERIFY(std::abs(audio.seconds() - seconds) < 0.005);
    // Finds the sample furthest from zero on either side. The length check above has already
    // failed for a sound without samples, so there is one to point to.
    const auto peak = std::abs(*std::max_element(audio.samples.begin(), audio.samples.end(),
                                                 [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
    QVERIFY(peak > 8000); // audible
}

void TestGenerators::archiveLayout_data()
{
    QTest::addColumn<QString>("theme");
    for (const QString &theme : kThemes)
        QTest::newRow(qPrintable(theme)) << theme;
}

void TestGenerators::archiveLayout()
{
    QFETCH(QString, theme);
    const std::vector<Member> &members = m_archives[theme];
    QSet<QString> names;
    for (const Member &m : members) {
        const QString name = QString::fromUtf8(m.rawName);
        // Bytes that are not valid UTF-8 decode to a replacement character, which encodes to other
        // bytes than before.
        QCOMPARE(name.toUtf8(), m.rawName); // valid UTF-8
        // Bit 11 of a zip entry's flags declares its name to be UTF-8. Without it an unpacker may
        // read the Chinese names in an old code page.
        QVERIFY2(m.flags & (1u << 11), m.rawName.constData());
        QVERIFY2(name.startsWith(theme + QLatin1Char('/')), m.rawName.constData());
        QVERIFY(!name.contains(QLatin1Char('\\')) && !name.contains(QStringLiteral("..")));
        names.insert(name);
    }
    const QString root = theme + QLatin1Char('/');
    for (const QString &folder : {root, root + QStringLiteral("相框/"), root + QStringLiteral("饰品/"), root + QStringLiteral("音乐/")})
        QVERIFY2(names.contains(folder), qPrintable(folder));

    // Every file's parent folder has its own folder entry.
    for (const QString &name : names) {
        if (name.endsWith(QLatin1Char('/')))
            continue;
        // For "theme/相框/灯笼/01.png" this is "theme/相框/灯笼/", with its final slash, as folder entries
        // are named.
        const QString parent = name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
        QVERIFY2(names.contains(parent), qPrintable(name));
    }
}

// One row per theme, as for the layout; musicLoops_data() does the same.
void TestGenerators::framesAndAccessories_data() { archiveLayout_data(); }

void TestGenerators::framesAndAccessories()
{
    QFETCH(QString, theme);
    std::map<QString, std::map<QString, QByteArray>> frames;
    std::map<QString, std::map<QString, QByteArray>> accessories;
    for (const Member &m : m_archives[theme]) {
        const QStringList parts = QString::fromUtf8(m.rawName).split(QLatin1Char('/'));
        // A picture's path splits into theme, kind, item and file. A folder entry at that depth
        // ends with a slash, so its fourth part is empty and it is passed over.
        if (parts.size() == 4 && !parts[3].isEmpty() && parts[1] == QStringLiteral("相框"))
            frames[parts[2]][parts[3]] = m.data;
        if (parts.size() == 4 && !parts[3].isEmpty() && parts[1] == QStringLiteral("饰品"))
            accessories[parts[2]][parts[3]] = m.data;
    }
    QVERIFY(frames.size() >= 5);
    QVERIFY(accessories.size() >= 3);

    for (const auto &[name, files] : frames) {
        // Twelve pictures and the thumbnail. An extra file fails here, and a wrongly named one
        // fails at the lookups below.
        QCOMPARE(int(files.size()), 13);
        const QImage thumb = QImage::fromData(files.at(QStringLiteral("aframe_") + name + QStringLiteral(".png")));
        QCOMPARE(thumb.size(), QSize(200, 200));
        std::vector<QImage> pictures;
        for (int k = 1; k <= 12; ++k) {
            // Frame pictures have two-digit names, "01.png" to "12.png"; the accessories below are
            // numbered without the zero.
            const QString file = QStringLiteral("%1.png").arg(k, 2, 10, QLatin1Char('0'));
            QVERIFY2(files.count(file), qPrintable(name + QLatin1Char('/') + file));
            pictures.push_back(QImage::fromData(files.at(file)));
            const QImage &picture = pictures.back();
            QCOMPARE(picture.size(), QSize(640, 960));
            QVERIFY(picture.hasAlphaChannel());
            // The face shows through the middle; the edge of the picture is solid.
            QVERIFY2(allAlpha(picture, QRect(270, 380, 100, 100), 0), qPrintable(name + QLatin1Char('/') + file));
            // Transparency may not reach the outer 4 pixels, or the photo behind would show at the
            // edge.
            QVERIFY2(borderOpaque(picture, 4), qPrintable(name + QLatin1Char('/') + file));
        }
        // The decorations move (a swing may pass the same pose twice a loop).
        QVERIFY2(distinctCount(pictures) >= 4, qPrintable(name));
    }

    for (const auto &[name, files] : accessories) {
        // Eight pictures and the thumbnail.
        QCOMPARE(int(files.size()), 9);
        const QImage thumb = QImage::fromData(files.at(QStringLiteral("accessory_") + name + QStringLiteral(".png")));
        QVERIFY(!thumb.isNull() && thumb.width() == thumb.height());
        std::vector<QImage> pictures;
        for (int k = 1; k <= 8; ++k) {
            const QString file = QStringLiteral("%1.png").arg(k);
            QVERIFY2(files.count(file), qPrintable(name + QLatin1Char('/') + file));
            pictures.push_back(QImage::fromData(files.at(file)));
            const QImage &picture = pictures.back();
            QCOMPARE(picture.size(), QSize(160, 160));
            // Opposite corners are clear, so an accessory has no solid background; the check after
            // them makes sure that the picture is not empty altogether.
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(picture.pixel(159, 159)), 0);
            QVERIFY(!allAlpha(picture, picture.rect(), 0));
        }
        QVERIFY2(distinctCount(pictures) >= 3, qPrintable(name));
    }
}

void TestGenerators::musicLoops_data() { archiveLayout_data(); }

void TestGenerators::musicLoops()
{
    QFETCH(QString, theme);
    // Counted so that a theme without music fails at the end instead of passing a loop that never
    // ran.
    int loops = 0;
    for (const Member &m : m_archives[theme]) {
        const QString name = QString::fromUtf8(m.rawName);
        if (!name.startsWith(theme + QStringLiteral("/音乐/")) || name.endsWith(QLatin1Char('/')))
            continue;
        QVERIFY2(name.endsWith(QStringLiteral(".mp3")), qPrintable(name));
        ++loops;
        const Audio audio = decodeBytes(m.data, m_dir.path());
        QCOMPARE(audio.codec, AV_CODEC_ID_MP3);
        QCOMPARE(audio.rate, 44100);
        QCOMPARE(audio.channels, 2);
        QVERIFY2(audio.seconds() >= 10.0 && audio.seconds() <= 20.0, qPrintable(name));

        // Two channels were verified above, so half the samples is the number of frames.
        const std::size_t frames = audio.samples.size() / 2;
        // The index wraps at the end, so reading on past the last frame continues at the start,
        // just as a looping player would. Values are doubles, so their squares cannot overflow.
        const auto at = [&](std::size_t i, int c) { return double(audio.samples[(i % frames) * 2 + std::size_t(c)]); };
        // No clipping, and no silent stretch: every half second carries sound.
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (std::int16_t s : audio.samples)
            peak = std::max(peak, std::abs(int(s)));
        QVERIFY2(peak < 32000, qPrintable(name));
        // The root mean square over both channels, hence twice the count in the divisor.
        const auto rms = [&](std::size_t from, std::size_t count) {
            double sum = 0;
            for (std::size_t i = from; i < from + count; ++i)
                sum += at(i, 0) * at(i, 0) + at(i, 1) * at(i, 1);
            return std::sqrt(sum / (2.0 * count));
        };
        // Steps of 22050 frames are half seconds; a shorter rest at the end is not measured here.
        // A loop of 10 seconds has 441000 frames and so 20 windows.
        for (std::size_t start = 0; start + 22050 <= frames; start += 22050)
            QVERIFY2(rms(start, 22050) > 300, qPrintable(name + QStringLiteral(" silent near %1 s").arg(start / 44100.0)));
        // The end runs into the start like any other pair of samples: the error of a linear
        // guess across the seam is no larger than within 99 % of the loop, or than right after
        // the seam where a note may begin. A click, or the codec's edge effects at the file's
        // ends, stand out far above both.
        for (int c = 0; c < 2; ++c) {
            // Extends the line through the two samples before: after 100 and 110 it expects 120,
            // so a real value of 125 is an error of 5. The index must be at least 2, since it is
            // unsigned and would wrap below zero.
            const auto guessError = [&](std::size_t i) { return std::abs(at(i, c) - (2 * at(i - 1, c) - at(i - 2, c))); };
            std::vector<double> errors;
            for (std::size_t i = 2; i < frames; ++i)
                errors.push_back(guessError(i));
            std::sort(errors.begin(), errors.end());
            // With 441000 frames there are 440998 errors, and the limit starts as the one at
            // sorted position 436588. The largest hundredth is left out so that a few sharp
            // attacks do not set the limit.
            double allowed = errors[errors.size() * 99 / 100];
            // Looks at 441 frames, or 10 ms, after the seam. It starts 64 frames in, so that a
            // click at the seam itself cannot raise the limit it is measured against.
            for (std::size_t i = frames + 64; i < frames + 64 + 441; ++i)
                allowed = std::max(allowed, guessError(i));
            double seam = 0;
            // Covers the last four frames and the first four. The guesses at frames and frames + 1
            // use samples from both sides of the seam, so a jump shows there most clearly.
            for (std::size_t i = frames - 4; i < frames + 4; ++i)
                seam = std::max(seam, guessError(i));
            QVERIFY2(seam <= allowed, qPrintable(name + QStringLiteral(" seam %1 > %2").arg(seam).arg(allowed)));
        }
        // Digital silence on either side of the seam would be a gap (an untrimmed encoder delay).
        QVERIFY2(rms(0, 441) > 30 && rms(frames - 441, 441) > 30, qPrintable(name));
    }
    QVERIFY(loops >= 2);
}

// QImage and the decoders need no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGenerators)
#include "test_generators.moc"
