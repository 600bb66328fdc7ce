#pragma once

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <memory>

namespace platform {

// Decodes one track of a file from its start, frame after frame (send/receive decode loop).
class TrackReader
{
public:
    static std::unique_ptr<TrackReader> open(const QString &path, int trackID, QString *error);

    // The next decoded frame, valid until the next call; null at the end of the track or on
    // a failure (then *error is set and failed() is true).
    AVFrame *nextFrame(QString *error);
    bool failed() const { return m_failed; }

    // A frame's presentation time on the track's timeline.
    MediaTime timeOf(const AVFrame *frame) const;
    const AVCodecContext *decoder() const { return m_decoder.get(); }

private:
    TrackReader() = default;
    AVInputFormatContextPtr m_format;
    AVCodecContextPtr m_decoder;
    AVPacketPtr m_packet;
    AVFramePtr m_frame;
    AVStream *m_stream = nullptr;
    bool m_draining = false;
    bool m_failed = false;
};

} // namespace platform
