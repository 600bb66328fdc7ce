/*
 * Inspects a finished video file in two passes and gathers what is wrong with it as readable
 * problem texts. The first pass opens the container and compares brand, box order, durations,
 * streams, codecs, size and frame rate with the spec. The second decodes the video stream frame by
 * frame, turns each frame into RGB and measures it against the picture due at that moment. The
 * helpers at the top supply the box names, time conversion and error figures that both passes use.
 */
#include "VideoCheck.h"

#include "platform/media/FfmpegHandles.h"
#include "platform/media/TrackReader.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// The names of the top-level boxes of an MP4/QuickTime file, in file order.
QStringList topLevelBoxes(const QString &path)
{
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 offset = 0;
    const qint64 size = file.size();
    // A box header takes at least 8 bytes, 4 of size and 4 of type, so fewer bytes left at the end
    // cannot be another box.
    while (offset + 8 <= size) {
        file.seek(offset);
        const QByteArray header = file.read(16);
        quint64 boxSize = qFromBigEndian<quint32>(header.constData());
        boxes.append(QString::fromLatin1(header.mid(4, 4)));
        // A size of 1 means the real size follows the type as 64 bits, which is why 16 bytes are
        // read. A size of 0 means the box runs to the end of the file, so nothing can follow it.
        if (boxSize == 1 && header.size() >= 16)
            boxSize = qFromBigEndian<quint64>(header.constData() + 8);
        else if (boxSize == 0)
            break;
        // A size smaller than its own header is malformed; without this stop, a 64-bit size of 0
        // would leave the offset in place and loop forever.
        if (boxSize < 8)
            break;
        offset += qint64(boxSize);
    }
    return boxes;
}

// An unknown time becomes -1, so a missing duration shows up as such in the length checks.
double seconds(std::int64_t value, AVRational base)
{
    return value == AV_NOPTS_VALUE ? -1.0 : double(value) * base.num / base.den;
}

// Sum of squared differences over R, G and B.
double squaredError(const QImage &frame, const QImage &picture)
{
    // Both images must be 32-bit and the picture at least as large as the frame, because pixels
    // are read as QRgb and only the frame's bounds are used.
    double sum = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const int r = qRed(a[x]) - qRed(b[x]);
            const int g = qGreen(a[x]) - qGreen(b[x]);
            const int bl = qBlue(a[x]) - qBlue(b[x]);
            sum += r * r + g * g + bl * bl;
        }
    }
    return sum;
}

// Peak signal-to-noise ratio in decibels, where samples counts colour values, not pixels. A mean
// squared error of 65.025 gives 10 * log10(65025 / 65.025) = 30 dB. Identical images would divide
// by zero, so they get 99.
double psnrOf(double squared, double samples)
{
    if (squared <= 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * samples / squared);
}

} // namespace

// Most mismatches are noted and the checks go on, so one call can report several; it returns early
// where the later steps would have nothing to work on.
VideoCheck checkGreetingVideo(const QString &path, const QList<QImage> &pictures, const GreetingVideoSpec &spec)
{
    VideoCheck check;
    auto problem = [&](const QString &text) { check.problems.append(text); };
    const double frameTime = 1.0 / spec.framesPerSecond;

    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        problem(QStringLiteral("cannot be opened"));
        return check;
    }
    // The handle takes over the opened context, so each later return releases it; the stream
    // pointers below point into it and are valid only as long as it lives.
    platform::AVInputFormatContextPtr format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) {
        problem(QStringLiteral("no stream information"));
        return check;
    }
    const AVDictionaryEntry *brand = av_dict_get(raw->metadata, "major_brand", nullptr, 0);
    const QString brandText = brand ? QString::fromLatin1(brand->value) : QString();
    if (brandText != QLatin1String("qt  "))
        problem(QStringLiteral("brand \"%1\", not QuickTime \"qt  \"").arg(brandText));
    const QStringList boxes = topLevelBoxes(path);
    const qsizetype moov = boxes.indexOf(QStringLiteral("moov"));
    const qsizetype mdat = boxes.indexOf(QStringLiteral("mdat"));
    // indexOf gives -1 for a missing box. "ftyp moov mdat" passes, while "ftyp mdat moov" is
    // reported.
    if (moov < 0 || mdat < 0 || moov > mdat)
        problem(QStringLiteral("the index does not come first: %1").arg(boxes.join(QLatin1Char(' '))));
    check.seconds = seconds(raw->duration, AVRational{1, AV_TIME_BASE});
    // One frame of difference is allowed, as the video can only end on a whole frame: 0.04 s at 25
    // frames per second.
    if (std::abs(check.seconds - spec.seconds) > frameTime + 1e-6)
        problem(QStringLiteral("lasts %1 s, the voice %2 s").arg(check.seconds, 0, 'f', 4).arg(spec.seconds));

    const AVStream *video = nullptr;
    const AVStream *audio = nullptr;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream *stream = raw->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !video)
            video = stream;
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !audio)
            audio = stream;
        else
            problem(QStringLiteral("an extra stream %1").arg(i));
    }
    if (!video || !audio) {
        problem(QStringLiteral("no video or no sound stream"));
        return check;
    }
    const AVCodecParameters *v = video->codecpar;
    const AVCodecParameters *a = audio->codecpar;
    if (v->codec_id != AV_CODEC_ID_H264)
        problem(QStringLiteral("video in %1, not H.264").arg(QLatin1String(avcodec_get_name(v->codec_id))));
    if (QSize(v->width, v->height) != spec.size)
        problem(QStringLiteral("video of %1 x %2").arg(v->width).arg(v->height));
    const AVRational rate{spec.framesPerSecond, 1};
    // Rates are compared as fractions, so 50/2 equals 25/1.
    if (av_cmp_q(video->avg_frame_rate, rate) != 0 || av_cmp_q(video->r_frame_rate, rate) != 0)
        problem(QStringLiteral("frame rate %1/%2 (average %3/%4)")
                    .arg(video->r_frame_rate.num)
                    .arg(video->r_frame_rate.den)
                    .arg(video->avg_frame_rate.num)
                    .arg(video->avg_frame_rate.den));
    if (a->codec_id != AV_CODEC_ID_AAC)
        problem(QStringLiteral("sound in %1, not AAC").arg(QLatin1String(avcodec_get_name(a->codec_id))));
    const double videoSeconds = seconds(video->duration, video->time_base);
    const double audioSeconds = seconds(audio->duration, audio->time_base);
    if (std::abs(videoSeconds - spec.seconds) > frameTime + 1e-6 || std::abs(audioSeconds - spec.seconds) > frameTime + 1e-6)
        problem(QStringLiteral("video %1 s, sound %2 s, the voice %3 s").arg(videoSeconds).arg(audioSeconds).arg(spec.seconds));
    check.summary = QStringLiteral("%1 %2x%3 %4 fps + %5 %6 ch %7 Hz %8 kb/s, brand \"%9\", %10")
                        .arg(QLatin1String(avcodec_get_name(v->codec_id)))
                        .arg(v->width)
                        .arg(v->height)
                        .arg(av_q2d(video->avg_frame_rate), 0, 'f', 2)
                        .arg(QLatin1String(avcodec_get_name(a->codec_id)))
                        .arg(a->ch_layout.nb_channels)
                        .arg(a->sample_rate)
                        .arg(a->bit_rate / 1000)
                        .arg(brandText, boxes.join(QLatin1Char(' ')));

    // Every frame against its picture.
    QString error;
    auto reader = platform::TrackReader::open(path, video->index, &error);
    if (!reader) {
        problem(QStringLiteral("cannot be decoded: %1").arg(error));
        return check;
    }
    // Scaled to the exact video size without keeping proportions, in the same pixel format as the
    // decoded frame, so the two can be compared pixel by pixel.
    QList<QImage> expected;
    for (const QImage &picture : pictures)
        expected.append(picture.convertToFormat(QImage::Format_RGB32).scaled(spec.size));
    const int n = int(expected.size());
    platform::SwsContextPtr toRgb;
    QImage frame(spec.size, QImage::Format_RGB32);
    double totalSquared = 0;
    check.lowestFramePsnr = std::numeric_limits<double>::infinity();
    int wrongPictures = 0;
    QString firstWrong;
    const double samples = 3.0 * spec.size.width() * spec.size.height();
    while (AVFrame *decoded = reader->nextFrame(&error)) {
        if (QSize(decoded->width, decoded->height) != spec.size) {
            problem(QStringLiteral("frame %1 is %2 x %3").arg(check.frames).arg(decoded->width).arg(decoded->height));
            return check;
        }
        // sws_getCachedContext either returns the context it is given or frees it and makes
        // another, so ownership must be released first. BGRA is the byte order of Format_RGB32 on
        // little-endian machines.
        toRgb.reset(sws_getCachedContext(toRgb.release(), decoded->width, decoded->height, AVPixelFormat(decoded->format),
                                         spec.size.width(), spec.size.height(), AV_PIX_FMT_BGRA,
                                         SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        uint8_t *planes[1] = {frame.bits()};
        const int strides[1] = {int(frame.bytesPerLine())};
        sws_scale(toRgb.get(), decoded->data, decoded->linesize, 0, decoded->height, planes, strides);

        const int k = check.frames++;
        // With 2 pictures and 25 frames per second, frame 12 gives 24 / 25 = 0 and frame 13 gives
        // 26 / 25 = 1; after the last picture the first comes again. The 64-bit product keeps high
        // frame numbers from overflowing.
        const int shown = int((std::int64_t(k) * spec.picturesPerSecond / spec.framesPerSecond) % n);
        const double own = squaredError(frame, expected.at(shown));
        totalSquared += own;
        check.lowestFramePsnr = std::min(check.lowestFramePsnr, psnrOf(own, samples));
        if (n > 1) {
            const double before = squaredError(frame, expected.at((shown + n - 1) % n));
            const double after = squaredError(frame, expected.at((shown + 1) % n));
            // A frame must be strictly closer to its own picture than to both neighbours, which
            // catches a switch one frame early or late. Ties count as wrong, so neighbouring
            // pictures have to differ.
            if (own >= before || own >= after) {
                if (wrongPictures++ == 0)
                    firstWrong = QStringLiteral("frame %1 is not picture %2").arg(k).arg(shown);
            }
        }
    }
    // The loop ends on a null frame both at the end of the stream and on an error; only this tells
    // them apart.
    if (reader->failed())
        problem(QStringLiteral("decoding failed: %1").arg(error));
    if (wrongPictures)
        problem(QStringLiteral("%1 frames show another picture than their own (%2)").arg(wrongPictures).arg(firstWrong));
    // A started frame counts as whole: 2.02 s at 25 is 50.5, so 51 frames. The small subtraction
    // keeps rounding noise above an exact 50 from asking for 51.
    const int frames = int(std::ceil(spec.seconds * spec.framesPerSecond - 1e-9));
    if (check.frames != frames)
        problem(QStringLiteral("%1 frames, not %2").arg(check.frames).arg(frames));
    // Taken from the summed error of all frames, not from an average of their decibels.
    check.psnr = check.frames ? psnrOf(totalSquared, samples * check.frames) : 0.0;
    if (!check.frames)
        check.lowestFramePsnr = 0;
    return check;
}
