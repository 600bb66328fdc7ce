// facegen [--size WxH] [--frames N] OUTFILE
// Writes the stand-in camera's test video: a drawn face that moves, 640 × 480, 25 frames a
// second, 4 seconds, H.264 in MP4, every motion looping seamlessly. --size and --frames make
// the odd cameras the tests need (a picture of a few pixels, a video of one frame); the
// motion still loops over 4 seconds.

#include "platform/foundation/Log.h"
#include "platform/media/FfmpegHandles.h"
#include "tools/facegen/FacePicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The encoder ticks once per frame, so a frame's index doubles as its timestamp. The same constant
// turns an index into scene time in writeVideo, which keeps picture and clock in step.
constexpr int kFramesPerSecond = 25;
constexpr int kSeconds = 4;

// What the command line may change. main lets a shape through to writeVideo only with even sides
// of at least 2 and at least one frame; writeVideo does not check again.
struct VideoShape
{
    int width = 640;
    int height = 480;
    // 25 × 4 = 100 frames. The last, index 99, shows second 3.96, one step before the loop's start
    // comes round again.
    int frames = kFramesPerSecond * kSeconds;
};

// Returns false in every case, so a caller can log an FFmpeg error code and leave in one
// statement.
bool fail(const QString &what, int error)
{
    platform::devLog(QStringLiteral("facegen: %1: %2").arg(what, platform::avErrorText(error)));
    return false;
}

// Sends one frame (or, with null, the end) and writes every packet the encoder gives back.
bool encode(AVCodecContext *encoder, AVFrame *frame, AVFormatContext *output, AVStream *stream)
{
    // Each call drains the encoder until it asks for more, so the next send finds room and needs
    // no retry.
    int result = avcodec_send_frame(encoder, frame);
    if (result < 0)
        return fail(QStringLiteral("encoding"), result);
    // One packet serves the whole loop: receiving resets it, and av_interleaved_write_frame takes
    // over its data and leaves it blank.
    platform::AVPacketPtr packet(av_packet_alloc());
    for (;;) {
        result = avcodec_receive_packet(encoder, packet.get());
        // Both are normal ends: EAGAIN means the encoder wants another frame first, EOF that it is
        // empty after the null frame.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail(QStringLiteral("encoding"), result);
        // Every picture lasts one frame, the last one too: a video of one frame then lasts a
        // frame rather than nothing, and loops as a camera file.
        if (packet->duration <= 0)
            packet->duration = 1;
        // The muxer may pick a finer time base than 1/25. With 1/12800, for instance, frame 3
        // moves to 3 × 512 = 1536. The duration is rescaled here too, so it has to be filled in
        // before this call.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(output, packet.get());
        if (result < 0)
            return fail(QStringLiteral("writing"), result);
    }
}

// Runs in the order FFmpeg demands: container, opened encoder, stream parameters, file, header,
// frames, flush, trailer. A failure part way can leave an incomplete file at `path`, which main
// deletes.
bool writeVideo(const QString &path, const VideoShape &shape)
{
    const int width = shape.width;
    const int height = shape.height;
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext *rawOutput = nullptr;
    int result = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", file.constData());
    if (result < 0)
        return fail(QStringLiteral("output"), result);
    platform::AVFormatContextPtr output(rawOutput);

    // libx264 comes first because the preset and crf options below are its own; another H.264
    // encoder is the fallback.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        platform::devLog(QStringLiteral("facegen: no H.264 encoder"));
        return false;
    }
    platform::AVCodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, kFramesPerSecond};
    encoder->framerate = AVRational{kFramesPerSecond, 1};
    encoder->gop_size = kFramesPerSecond;
    encoder->max_b_frames = 0;
    // MP4 keeps the codec's parameter sets in its header instead of in the packets. The flag must
    // be set before avcodec_open2, which prepares that data.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "crf", "20", 0);
    result = avcodec_open2(encoder.get(), codec, &options);
    // Options the encoder did not recognise are left in the dictionary, so it is freed before the
    // result is looked at, on success and failure alike.
    av_dict_free(&options);
    if (result < 0)
        return fail(QStringLiteral("opening the encoder"), result);

    AVStream *stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return fail(QStringLiteral("stream"), AVERROR(ENOMEM));
    // Only a wish: avformat_write_header may replace it, which is why encode reads the stream's
    // value for each packet.
    stream->time_base = encoder->time_base;
    result = avcodec_parameters_from_context(stream->codecpar, encoder.get());
    if (result < 0)
        return fail(QStringLiteral("stream parameters"), result);
    result = avio_open(&output->pb, file.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(QStringLiteral("opening ") + path, result);
    result = avformat_write_header(output.get(), nullptr);
    if (result < 0)
        return fail(QStringLiteral("header"), result);

    platform::AVFramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    result = av_frame_get_buffer(frame.get(), 0);
    if (result < 0)
        return fail(QStringLiteral("frame"), result);
    // Same size in and out, so this converts colour alone. It reads bytes in the order B, G, R, A,
    // and the picture must come in such a 32-bit format.
    platform::SwsContextPtr scaler(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height,
                                                  AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) {
        platform::devLog(QStringLiteral("facegen: no colour conversion"));
        return false;
    }

    const int frames = shape.frames;
    for (int index = 0; index < frames; ++index) {
        // The loop length stays 4 seconds whatever the frame count: 50 frames show half the
        // motion, and frame 100 would equal frame 0.
        const QImage picture = facegen::facePicture(QSize(width, height), double(index) / kFramesPerSecond, kSeconds);
        // The encoder may still hold the previous picture's buffer. This gives the frame a fresh
        // one in that case, so drawing over it cannot alter a picture not yet encoded.
        result = av_frame_make_writable(frame.get());
        if (result < 0)
            return fail(QStringLiteral("frame"), result);
        const uint8_t *source[1] = {picture.constBits()};
        const int sourceStride[1] = {int(picture.bytesPerLine())};
        sws_scale(scaler.get(), source, sourceStride, 0, height, frame->data, frame->linesize);
        frame->pts = index;
        if (!encode(encoder.get(), frame.get(), output.get(), stream))
            return false;
    }
    // The null frame flushes pictures the encoder has held back; without it the end of the video
    // would be missing.
    if (!encode(encoder.get(), nullptr, output.get(), stream))
        return false;
    result = av_write_trailer(output.get());
    if (result < 0)
        return fail(QStringLiteral("trailer"), result);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text-free pictures needs no display, but QPainter wants a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    VideoShape shape;
    bool good = true;
    // Options are taken in pairs while more than one argument is left, so the last one remains as
    // OUTFILE. "--size 64x48" without a file uses up both and ends in the usage text.
    while (good && args.size() > 1) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--size")) {
            const QStringList sides = value.split(QLatin1Char('x'));
            // 4:2:0 pictures have even sides.
            shape.width = sides.value(0).toInt();
            // value() gives an empty string for a missing side, which converts to 0, so "640"
            // alone fails the check below.
            shape.height = sides.value(1).toInt();
            good = sides.size() == 2 && shape.width >= 2 && shape.height >= 2 && shape.width % 2 == 0 &&
                   shape.height % 2 == 0;
        } else if (option == QLatin1String("--frames")) {
            shape.frames = value.toInt();
            good = shape.frames >= 1;
        } else {
            good = false;
        }
    }
    if (!good || args.size() != 1) {
        std::fprintf(stderr, "usage: facegen [--size WxH] [--frames N] OUTFILE\n");
        return 2;
    }
    const QString target = args.at(0);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written next to the target and renamed, so a failed run leaves no half video behind.
    const QString partial = target + QStringLiteral(".part.mp4");
    QFile::remove(partial);
    if (!writeVideo(partial, shape)) {
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename does not replace an existing file, so the old target has to go first, and it
    // goes only once the new video is complete.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        platform::devLog(QStringLiteral("facegen: cannot write ") + target);
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
