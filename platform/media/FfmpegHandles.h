#pragma once

// Owners for FFmpeg's C handles: one std::unique_ptr alias per type, so that every early
// return of an encode or decode path releases what it had opened.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

namespace platform {

struct AVCodecContextDeleter
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
using AVCodecContextPtr = std::unique_ptr<AVCodecContext, AVCodecContextDeleter>;

// An output context: closes the file it opened (unless the format has none) before freeing.
struct AVFormatOutputDeleter
{
    void operator()(AVFormatContext *context) const
    {
        if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using AVFormatContextPtr = std::unique_ptr<AVFormatContext, AVFormatOutputDeleter>;

// An input context opened by avformat_open_input.
struct AVFormatInputDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using AVInputFormatContextPtr = std::unique_ptr<AVFormatContext, AVFormatInputDeleter>;

struct AVFrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using AVFramePtr = std::unique_ptr<AVFrame, AVFrameDeleter>;

struct AVPacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
using AVPacketPtr = std::unique_ptr<AVPacket, AVPacketDeleter>;

struct SwrContextDeleter
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;

struct SwsContextDeleter
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;

struct AVAudioFifoDeleter
{
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};
using AVAudioFifoPtr = std::unique_ptr<AVAudioFifo, AVAudioFifoDeleter>;

// Options handed to avformat_write_header and avcodec_open2, which replace the pointer with
// what they did not use; so this owner hands out the address of its pointer.
class AVDictionaryOwner
{
public:
    AVDictionaryOwner() = default;
    ~AVDictionaryOwner() { av_dict_free(&m_dictionary); }
    AVDictionaryOwner(const AVDictionaryOwner &) = delete;
    AVDictionaryOwner &operator=(const AVDictionaryOwner &) = delete;

    void set(const char *key, const char *value) { av_dict_set(&m_dictionary, key, value, 0); }
    AVDictionary **address() { return &m_dictionary; }
    AVDictionary *get() const { return m_dictionary; }

private:
    AVDictionary *m_dictionary = nullptr;
};

// The text of an FFmpeg error code, for log lines.
inline QString avErrorText(int error)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

} // namespace platform
