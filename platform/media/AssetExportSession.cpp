/*
 * Renders a composition to an H.264/AAC movie file on a background thread. exportAsynchronously()
 * starts that thread, and run() checks the output and sizes, opens the muxer and encoders, then
 * pulls one picture per frame time from VideoFeeder and encodes it, the packets going straight to
 * the muxer. Sound is encoded on a second thread into a list that run() writes out after the
 * pictures. Status and progress are atomic, and a mutex guards the error text. The output path and
 * settings are read without a lock, so they must be set before the start.
 */
#include "platform/media/AssetExportSession.h"

#include "platform/media/AudioFeeder.h"
#include "platform/media/TrackReader.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstring>
#include <vector>

#include <pthread.h>

namespace platform {

namespace {

// The picture of a video track at any composition time, decoded on demand. Times only move
// forward, as the export asks for them.
class VideoFeeder
{
public:
    // The track is borrowed from the composition, which the session keeps alive. It may be null:
    // run() then opens no video encoder, counts zero frames and never calls frameAt().
    VideoFeeder(const CompositionTrack *track, QSize renderSize) : m_track(track), m_size(renderSize) {}

    // A frame of the render size in yuv420p for composition time t, or null on failure.
    AVFramePtr frameAt(MediaTime t, float opacity, QString *error)
    {
        const AVFrame *source = nullptr;
        const CompositionSegment *segment = segmentAt(t);
        if (segment) {
            // Segments play at source speed: if one starts at 2 s in the composition and at 5 s in
            // its source, t = 3 s reads source time 5 + (3 - 2) = 6 s.
            source = sourceFrameAt(*segment, segment->sourceStart + (t - segment->target.start), error);
            // A null picture is a failure only with an error text; without one the source had no
            // picture and black is shown. The caller must therefore pass an empty string, as run()
            // does with a fresh one per frame.
            if (!source && !error->isEmpty())
                return nullptr;
        } else if (m_track && !m_track->segments().isEmpty() && t >= m_track->end() && m_shown) {
            source = m_shown.get(); // the track has ended: its last picture stays
        }
        if (!source || opacity <= 0.0f)
            return black(error);
        AVFramePtr frame = rendered(source, error);
        if (frame && opacity < 1.0f && !fade(frame.get(), opacity, error))
            return nullptr;
        return frame;
    }

private:
    const CompositionSegment *segmentAt(MediaTime t) const
    {
        if (!m_track)
            return nullptr;
        for (const CompositionSegment &segment : m_track->segments())
            if (segment.target.contains(t))
                return &segment;
        return nullptr;
    }

    // The last frame of the segment's source presented at or before `s` (the first one when
    // `s` comes before every frame).
    const AVFrame *sourceFrameAt(const CompositionSegment &segment, MediaTime s, QString *error)
    {
        // Segments are told apart by address, so the track's list must not change during an
        // export. A new segment opens its own reader and drops the frames of the last one, whose
        // times belong to another source; m_shown survives for the end of the track.
        if (&segment != m_segment) {
            m_segment = &segment;
            m_reader = TrackReader::open(segment.sourcePath, segment.sourceTrackID, error);
            m_current.reset();
            m_next.reset();
            m_ended = false;
            if (!m_reader)
                return nullptr;
            if (!advance(error))
                return nullptr;
        }
        if (!m_reader)
            return nullptr;
        // Steps forward until the next frame lies after s. With frames at 0, 0.04 and 0.08 s and s
        // = 0.05, current moves from 0 to 0.04 and stops there, as 0.08 is still ahead.
        while (!m_current || (m_next && m_nextTime <= s)) {
            if (!m_next)
                break;
            if (!advance(error))
                return nullptr;
        }
        if (m_current) {
            m_shown.reset(av_frame_clone(m_current.get()));
            return m_current.get();
        }
        return nullptr;
    }

    // current <- next, next <- the following decoded frame.
    bool advance(QString *error)
    {
        if (m_next) {
            m_current = std::move(m_next);
            m_currentTime = m_nextTime;
        }
        if (m_ended)
            return true;
        AVFrame *decoded = m_reader->nextFrame(error);
        if (!decoded) {
            if (m_reader->failed())
                return false;
            // From here m_next stays null and m_current keeps the last frame, which then serves
            // every later time in the segment.
            m_ended = true;
            return true;
        }
        m_next.reset(av_frame_clone(decoded));
        m_nextTime = m_reader->timeOf(decoded);
        if (!m_current) {
            m_current = std::move(m_next);
            m_currentTime = m_nextTime;
            return advance(error);
        }
        return true;
    }

    AVFramePtr rendered(const AVFrame *source, QString *error)
    {
        if (source->width == m_size.width() && source->height == m_size.height() &&
            source->format == AV_PIX_FMT_YUV420P) {
            AVFramePtr frame(av_frame_alloc());
            if (!frame || av_frame_ref(frame.get(), source) < 0) {
                *error = QStringLiteral("out of memory for a video frame");
                return nullptr;
            }
            return frame;
        }
        AVFramePtr frame = blank(error);
        if (!frame)
            return nullptr;
        // sws_getCachedContext takes over the context it is given, reusing it when sizes and
        // format match and freeing it otherwise. Hence release() before the call and reset() with
        // the result; an owner that kept the old pointer would free it twice.
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), source->width, source->height,
                                            AVPixelFormat(source->format), m_size.width(), m_size.height(),
                                            AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!m_scaler) {
            *error = QStringLiteral("no converter for the source pictures");
            return nullptr;
        }
        sws_scale(m_scaler.get(), source->data, source->linesize, 0, source->height, frame->data, frame->linesize);
        return frame;
    }

    AVFramePtr blank(QString *error)
    {
        AVFramePtr frame(av_frame_alloc());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = m_size.width();
        frame->height = m_size.height();
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            *error = QStringLiteral("out of memory for a video frame");
            return nullptr;
        }
        return frame;
    }

    AVFramePtr black(QString *error)
    {
        AVFramePtr frame = blank(error);
        if (!frame)
            return nullptr;
        // In limited-range YUV, black is luma 16 with neutral chroma 128. Rows are filled one at a
        // time because linesize can be wider than the picture. The chroma planes are half size
        // both ways, which is exact because run() refuses odd sizes.
        for (int y = 0; y < frame->height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], 16, frame->width);
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < frame->height / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, frame->width / 2);
        return frame;
    }

    // The picture over black at that opacity.
    bool fade(AVFrame *frame, float opacity, QString *error)
    {
        // The buffer may be shared with m_current and m_shown. Writing into it directly would
        // darken the same source picture again for each later frame that shows it.
        if (av_frame_make_writable(frame) < 0) {
            *error = QStringLiteral("out of memory for a video frame");
            return false;
        }
        for (int plane = 0; plane < 3; ++plane) {
            const int w = plane ? frame->width / 2 : frame->width;
            const int h = plane ? frame->height / 2 : frame->height;
            // Each sample moves towards black's value for its plane. At opacity 0.5, luma 235
            // becomes 16 + 219 * 0.5 + 0.5 = 126, and chroma 100 becomes 128 - 14 + 0.5, cut to
            // 114. The added 0.5 turns the cut into rounding.
            const int base = plane ? 128 : 16;
            for (int y = 0; y < h; ++y) {
                uint8_t *row = frame->data[plane] + y * frame->linesize[plane];
                for (int x = 0; x < w; ++x)
                    row[x] = uint8_t(base + (row[x] - base) * opacity + 0.5f);
            }
        }
        return true;
    }

    const CompositionTrack *m_track;
    QSize m_size;
    const CompositionSegment *m_segment = nullptr;
    std::unique_ptr<TrackReader> m_reader;
    AVFramePtr m_current;
    AVFramePtr m_next;
    AVFramePtr m_shown;
    MediaTime m_currentTime;
    MediaTime m_nextTime;
    bool m_ended = false;
    SwsContextPtr m_scaler;
};

} // namespace

// ---------------------------------------------------------------------------------------

std::shared_ptr<AssetExportSession> AssetExportSession::exportSessionWithAsset(
    std::shared_ptr<const MutableComposition> composition, Preset preset)
{
    if (!composition)
        return nullptr;
    // exportAsynchronously() calls shared_from_this(), which needs a session owned by a
    // shared_ptr.
    return std::shared_ptr<AssetExportSession>(new AssetExportSession(std::move(composition), preset));
}

AssetExportSession::AssetExportSession(std::shared_ptr<const MutableComposition> composition, Preset preset)
    : m_composition(std::move(composition)), m_preset(preset)
{
}

AssetExportSession::~AssetExportSession()
{
    // Destroying a joinable std::thread ends the program, and a thread cannot join itself. The
    // export thread holds its own shared_ptr, so the destructor runs on another thread only after
    // that one was released, and the join waits just for its last steps.
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // the last owner let go from inside the export's own completion
        else
            m_thread.join();
    }
}

H264Settings AssetExportSession::videoSettings(Preset)
{
    // A phone-sized greeting: x264's "veryfast" at CRF 23 looks clean at a phone's picture size and keeps
    // a 10 s video near half a megabyte. Frames this small gain nothing from more than eight
    // frame threads, and each costs buffers.
    H264Settings settings;
    settings.preset = QStringLiteral("veryfast");
    settings.crf = 23;
    settings.threads = 8;
    return settings;
}

int AssetExportSession::audioBitRatePerChannel(Preset) { return 64000; }

QString AssetExportSession::errorText() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void AssetExportSession::cancelExport() { m_cancelled.store(true); }

void AssetExportSession::exportAsynchronously(std::function<void()> completion)
{
    // The exchange lets one call through per session: a later call finds another status and
    // returns without running its completion.
    Status expected = Status::Unknown;
    if (!m_status.compare_exchange_strong(expected, Status::Waiting))
        return;
    auto self = shared_from_this();
    m_thread = std::thread([self, completion = std::move(completion)]() mutable {
        pthread_setname_np(pthread_self(), "assetExport");
        self->m_status.store(Status::Exporting);
        QString error;
        const bool done = self->run(&error);
        // The error text and the removal of the partial file come before the final status, so
        // whoever sees Failed or Cancelled finds the text in place.
        if (!done) {
            {
                std::lock_guard lock(self->m_mutex);
                self->m_error = error;
            }
            if (!self->m_keepOutput)
                QFile::remove(self->outputPath);
            self->m_status.store(self->m_cancelled.load() ? Status::Cancelled : Status::Failed);
        } else {
            self->m_progress.store(1.0f);
            self->m_status.store(Status::Completed);
        }
        if (completion)
            completion();
        // Drops what the completion captured while self still holds the session, so an owner
        // captured there is not the last one.
        completion = nullptr;
        self.reset(); // may be the last owner: the destructor then detaches this thread
    });
}

bool AssetExportSession::run(QString *error)
{
    if (outputPath.isEmpty()) {
        *error = QStringLiteral("no output file was given");
        return false;
    }
    if (QFileInfo::exists(outputPath)) {
        *error = QStringLiteral("a file already exists at %1").arg(outputPath);
        m_keepOutput = true; // not ours to remove
        return false;
    }
    const MediaTime duration = m_composition->duration();
    if (duration <= MediaTime::zero()) {
        *error = QStringLiteral("the composition is empty");
        return false;
    }
    const QList<const CompositionTrack *> videoTracks = m_composition->tracksWithMediaType(MediaType::Video);
    const QList<const CompositionTrack *> audioTracks = m_composition->tracksWithMediaType(MediaType::Audio);
    // value(0) yields null when there is no video track. The first video track counts even without
    // segments and then comes out black, while sound uses the first track that has any.
    const CompositionTrack *videoTrack = videoTracks.value(0);
    const CompositionTrack *audioTrack = nullptr;
    for (const CompositionTrack *track : audioTracks)
        if (!track->segments().isEmpty() && !audioTrack)
            audioTrack = track;

    const VideoComposition composition = videoComposition.value_or(VideoComposition{});
    if (composition.frameDuration <= MediaTime::zero() || composition.renderSize.isEmpty() ||
        composition.renderSize.width() % 2 || composition.renderSize.height() % 2) {
        *error = QStringLiteral("the video composition has no usable frame duration or size");
        return false;
    }

    auto muxer = MediaMuxer::create(outputPath, outputFileType == FileType::QuickTimeMovie ? "mov" : "mp4", error);
    if (!muxer)
        return false;

    std::unique_ptr<H264Encoder> video;
    AVStream *videoStream = nullptr;
    // Encoders run at a whole number of frames per second (1/30 s gives 30).
    const std::int32_t frameRate = std::int32_t(
        std::max<std::int64_t>(1, composition.frameDuration.timescale / std::max<std::int64_t>(1, composition.frameDuration.value)));
    if (videoTrack) {
        H264Settings settings = videoSettings(m_preset);
        settings.width = composition.renderSize.width();
        settings.height = composition.renderSize.height();
        settings.frameRate = frameRate;
        settings.keyFrameInterval = keyFrameInterval;
        video = H264Encoder::open(settings, true, error);
        if (!video)
            return false;
        videoStream = muxer->addStream(video->context(), AVRational{frameRate, 1});
        if (!videoStream) {
            *error = QStringLiteral("the video stream could not be added");
            return false;
        }
    }
    std::unique_ptr<AacEncoder> audio;
    AVStream *audioStream = nullptr;
    int sampleRate = 0;
    if (audioTrack) {
        sampleRate = AudioFeeder::sourceSampleRate(audioTrack);
        audio = AacEncoder::open(sampleRate, AudioFeeder::sourceChannelCount(audioTrack), audioBitRatePerChannel(m_preset), true,
                                 error);
        if (!audio)
            return false;
        audioStream = muxer->addStream(audio->context());
        if (!audioStream) {
            *error = QStringLiteral("the audio stream could not be added");
            return false;
        }
    }
    if (!video && !audio) {
        *error = QStringLiteral("the composition has no track to export");
        return false;
    }

    AVDictionaryOwner options;
    if (shouldOptimizeForNetworkUse)
        options.set("movflags", "+faststart");
    options.set("max_interleave_delta", "0"); // wait for every stream, however far one runs ahead
    if (!muxer->begin(options, error))
        return false;

    QString writeError;
    const H264Encoder::PacketSink videoSink = [&](AVPacket *packet) {
        return muxer->write(packet, videoStream, video->context()->time_base, &writeError);
    };
    const H264Encoder::PacketSink audioSink = [&](AVPacket *packet) {
        return muxer->write(packet, audioStream, audio->context()->time_base, &writeError);
    };
    // A muxer failure reaches the encoder only as a refused packet, so the text the sink left in
    // writeError is the more exact cause and goes first.
    auto failed = [&](const QString &text) {
        *error = writeError.isEmpty() ? text : writeError;
        return false;
    };

    // Whole frames until the duration is covered; the last one may reach past it.
    const std::int64_t frameCount =
        video ? av_rescale_rnd(duration.value, composition.frameDuration.timescale,
                               std::int64_t(duration.timescale) * composition.frameDuration.value, AV_ROUND_UP)
              : 0;
    const std::int64_t totalSamples = audio ? duration.in(sampleRate) : 0;
    VideoFeeder videoFeeder(videoTrack, composition.renderSize);

    // The sound is encoded beside the pictures, on a thread of its own; its packets join the
    // file when the pictures are done. The muxer holds packets until every stream has some
    // (no interleave limit was set), so the file is interleaved by time all the same, and
    // comes out identical however the two threads ran.
    std::vector<AVPacketPtr> audioPackets;
    QString audioError;
    bool audioEncoded = true;
    std::thread audioThread;
    if (audio) {
        // The thread uses audio, audioPackets, audioError and audioEncoded by reference. The
        // picture loop leaves them alone until the thread is joined, so they need no lock.
        audioThread = std::thread([&] {
            pthread_setname_np(pthread_self(), "exportAudio");
            AudioFeeder audioFeeder(audioTrack, audio.get(), sampleRate);
            const H264Encoder::PacketSink collect = [&](AVPacket *packet) {
                AVPacketPtr copy(av_packet_clone(packet));
                if (!copy)
                    return false;
                audioPackets.push_back(std::move(copy));
                return true;
            };
            audioEncoded = audioFeeder.feedUntil(totalSamples, collect, &audioError) && audio->finish(collect, &audioError);
        });
    }
    // Every early return below must wait for the sound thread, which uses locals of run().
    // Declared after them, the joiner is destroyed first and joins while they still exist.
    struct Joiner
    {
        std::thread &thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner{audioThread};

    // A duration of 61/60 s at 1/30 s per frame gives 61 * 30 / 60 = 30.5, rounded up to 31
    // frames, the last one at 1 s. Each time is computed from k rather than summed up, so no error
    // builds up.
    for (std::int64_t k = 0; k < frameCount; ++k) {
        if (m_cancelled.load()) {
            *error = QStringLiteral("the export was cancelled");
            return false;
        }
        const MediaTime t(k * composition.frameDuration.value, composition.frameDuration.timescale);
        QString frameError;
        AVFramePtr frame = videoFeeder.frameAt(t, composition.opacityOf(videoTrack->trackID(), t), &frameError);
        if (!frame)
            return failed(frameError);
        frame->pts = k;
        frame->pict_type = AV_PICTURE_TYPE_NONE; // the decoder's frame types must not steer the encoder
        QString encodeError;
        if (!video->encode(frame.get(), videoSink, &encodeError))
            return failed(encodeError);
        // Reaches 1 with the last picture, while the sound still has to be written and the file
        // finished; the status tells when the export is over.
        m_progress.store(float(k + 1) / float(frameCount));
    }
    QString finishError;
    if (video && !video->encode(nullptr, videoSink, &finishError))
        return failed(finishError);
    // The join also makes the thread's results visible here, so audioEncoded and audioPackets may
    // be read only after it.
    if (audioThread.joinable())
        audioThread.join();
    if (!audioEncoded)
        return failed(audioError);
    for (AVPacketPtr &packet : audioPackets)
        if (!audioSink(packet.get()))
            return failed(QStringLiteral("the sound could not be written"));
    if (!muxer->finish(&finishError))
        return failed(finishError);
    return true;
}

} // namespace platform
