#include "platform/media/PictureSequenceWriter.h"

#include "platform/media/AudioFeeder.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PicturesAhead.h"

#include <QFile>
#include <QFileInfo>

#include <condition_variable>

#include <malloc.h>
#include <pthread.h>

namespace platform {

namespace {

// Keeps the pictures and the sound, encoded on two threads, within a short lead of each
// other: the muxer holds a stream's packets until the other stream has reached their time,
// so neither runs far ahead and nothing piles up (two seconds of the pictures are about
// 100 kB). Two seconds let either go on at its own speed where the other is slower for a
// while, as the pictures are while their encoder fills its look-ahead.
class StreamPacing
{
public:
    enum Stream { Video = 0, Sound = 1 };
    static constexpr double kLeadSeconds = 2.0;

    explicit StreamPacing(const std::atomic<bool> &cancelled) : m_cancelled(cancelled) {}

    // Waits until `stream` may go on to `seconds`: the other stream is near enough, has
    // ended, or the work was cancelled.
    void waitToReach(Stream stream, double seconds)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            return m_cancelled.load() || m_ended[1 - stream] || seconds <= m_reached[1 - stream] + kLeadSeconds;
        });
    }
    void reached(Stream stream, double seconds)
    {
        {
            std::lock_guard lock(m_mutex);
            m_reached[stream] = seconds;
        }
        m_changed.notify_all();
    }
    // The stream has ended, done or failed: the other one no longer waits for it.
    void ended(Stream stream)
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended[stream] = true;
        }
        m_changed.notify_all();
    }

private:
    const std::atomic<bool> &m_cancelled;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    double m_reached[2] = {0.0, 0.0};
    bool m_ended[2] = {false, false};
};

} // namespace

std::shared_ptr<PictureSequenceWriter> PictureSequenceWriter::create(PictureListPtr pictures, const QString &audioPath,
                                                                     const QString &outputPath,
                                                                     const PictureSequenceSettings &settings)
{
    return std::shared_ptr<PictureSequenceWriter>(
        new PictureSequenceWriter(std::move(pictures), audioPath, outputPath, settings));
}

PictureSequenceWriter::PictureSequenceWriter(PictureListPtr pictures, const QString &audioPath,
                                             const QString &outputPath, const PictureSequenceSettings &settings)
    : m_pictures(std::move(pictures)), m_audioPath(audioPath), m_outputPath(outputPath), m_settings(settings)
{
}

PictureSequenceWriter::~PictureSequenceWriter()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // the last owner let go from inside the writer's own completion
        else
            m_thread.join();
    }
}

QString PictureSequenceWriter::errorText() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void PictureSequenceWriter::writeAsynchronously(std::function<void()> completion)
{
    Status expected = Status::Unknown;
    if (!m_status.compare_exchange_strong(expected, Status::Writing))
        return;
    auto self = shared_from_this();
    m_thread = std::thread([self, completion = std::move(completion)]() mutable {
        pthread_setname_np(pthread_self(), "pictureMovie");
        // The screens before left freed blocks in the heap; give them back before the
        // encoders take their share, when the greeting's memory is at its highest.
        malloc_trim(0);
        QString error;
        if (!self->run(&error)) {
            {
                std::lock_guard lock(self->m_mutex);
                self->m_error = error;
            }
            if (!self->m_keepOutput)
                QFile::remove(self->m_outputPath);
            self->m_status.store(self->m_cancelled.load() ? Status::Cancelled : Status::Failed);
        } else {
            self->m_progress.store(1.0f);
            self->m_status.store(Status::Completed);
        }
        if (completion)
            completion();
        completion = nullptr;
        self.reset(); // may be the last owner: the destructor then detaches this thread
    });
}

bool PictureSequenceWriter::run(QString *error)
{
    const PictureSequenceSettings &s = m_settings;
    if (m_outputPath.isEmpty()) {
        *error = QStringLiteral("no output file was given");
        return false;
    }
    if (QFileInfo::exists(m_outputPath) || QFileInfo(m_outputPath).isSymLink()) {
        *error = QStringLiteral("a file already exists at %1").arg(m_outputPath);
        m_keepOutput = true; // not ours to remove
        return false;
    }
    if (s.renderSize.isEmpty() || s.renderSize.width() % 2 || s.renderSize.height() % 2 || s.frameRate <= 0 ||
        s.pictureDuration <= MediaTime::zero()) {
        *error = QStringLiteral("no usable picture size, frame rate or picture time");
        return false;
    }
    const qsizetype pictureCount = m_pictures ? m_pictures->count() : 0;
    if (pictureCount == 0) {
        *error = QStringLiteral("there is no picture to show");
        return false;
    }

    // The sound decides the length.
    const auto asset = MediaAsset::assetWithPath(m_audioPath);
    const QList<AssetTrack> soundTracks = asset ? asset->tracksWithMediaType(MediaType::Audio) : QList<AssetTrack>();
    if (soundTracks.isEmpty()) {
        *error = QStringLiteral("the sound %1 cannot be read").arg(m_audioPath);
        return false;
    }
    const AssetTrack &soundTrack = soundTracks.first();
    const MediaTime duration = soundTrack.timeRange.duration;
    CompositionTrack sound(MediaType::Audio, 1);
    if (duration <= MediaTime::zero() ||
        !sound.insertTimeRange({MediaTime::zero(), duration}, *asset, soundTrack, MediaTime::zero())) {
        *error = QStringLiteral("the sound has no length");
        return false;
    }
    const int sampleRate = soundTrack.sampleRate;

    // Whole frames until the sound is covered; the last one may reach past its end.
    // Frame k (at k / frameRate) shows picture floor(k / frameRate / pictureDuration) % N.
    const std::int64_t frameCount = av_rescale_rnd(duration.value, s.frameRate, duration.timescale, AV_ROUND_UP);
    const std::int64_t framesPerPictureNum = std::int64_t(s.frameRate) * s.pictureDuration.value;
    const std::int64_t pictureTimescale = s.pictureDuration.timescale;
    auto pictureOfFrame = [=](std::int64_t k) {
        return qsizetype(av_rescale_rnd(k, pictureTimescale, framesPerPictureNum, AV_ROUND_DOWN) % pictureCount);
    };
    // The first pictures are converted while the encoders are being set up.
    PicturesAhead pictures(m_pictures, s.renderSize, frameCount, pictureOfFrame, m_picturesConverted);

    auto muxer = MediaMuxer::create(m_outputPath, s.quickTime ? "mov" : "mp4", error);
    if (!muxer)
        return false;
    H264Settings videoSettings = s.video;
    videoSettings.width = s.renderSize.width();
    videoSettings.height = s.renderSize.height();
    videoSettings.frameRate = s.frameRate;
    auto video = H264Encoder::open(videoSettings, true, error);
    if (!video)
        return false;
    AVStream *videoStream = muxer->addStream(video->context(), AVRational{s.frameRate, 1});
    auto audio = AacEncoder::open(sampleRate, soundTrack.channelCount, s.audioBitRatePerChannel, true, error);
    if (!audio)
        return false;
    AVStream *audioStream = muxer->addStream(audio->context());
    if (!videoStream || !audioStream) {
        *error = QStringLiteral("the streams could not be added");
        return false;
    }
    AVDictionaryOwner options;
    if (s.indexFirst)
        options.set("movflags", "+faststart");
    // Wait for every stream before writing: the file is laid out by time alone.
    options.set("max_interleave_delta", "0");
    if (!muxer->begin(options, error))
        return false;

    // Both encoders hand their packets to the one muxer, one at a time.
    std::mutex muxing;
    QString videoWriteError;
    QString soundWriteError;
    const H264Encoder::PacketSink videoSink = [&](AVPacket *packet) {
        std::lock_guard lock(muxing);
        return muxer->write(packet, videoStream, video->context()->time_base, &videoWriteError);
    };
    const H264Encoder::PacketSink audioSink = [&](AVPacket *packet) {
        std::lock_guard lock(muxing);
        return muxer->write(packet, audioStream, audio->context()->time_base, &soundWriteError);
    };

    const std::int64_t totalSamples = duration.in(sampleRate);
    StreamPacing pacing(m_cancelled);

    // The sound is encoded on a thread of its own, a frame's time at a time, beside the
    // pictures: the AAC encoder takes about as long as the H.264 one.
    QString soundError;
    bool soundEncoded = false;
    std::atomic<bool> soundFailed{false};
    std::atomic<bool> stopSound{false}; // the pictures failed: the sound is not needed
    std::thread soundThread([&] {
        pthread_setname_np(pthread_self(), "pictureMovieAudio");
        AudioFeeder feeder(&sound, audio.get(), sampleRate);
        const std::int64_t step = std::max<std::int64_t>(1, sampleRate / s.frameRate);
        bool fine = true;
        for (std::int64_t until = 0; fine && until < totalSamples && !m_cancelled.load() && !stopSound.load();) {
            until = std::min(totalSamples, until + step);
            const double seconds = double(until) / sampleRate;
            pacing.waitToReach(StreamPacing::Sound, seconds);
            fine = feeder.feedUntil(until, audioSink, &soundError);
            pacing.reached(StreamPacing::Sound, seconds);
        }
        soundEncoded = fine && !m_cancelled.load() && !stopSound.load() && audio->finish(audioSink, &soundError);
        if (!soundEncoded && soundError.isEmpty())
            soundError = soundWriteError;
        soundFailed.store(!soundEncoded);
        pacing.ended(StreamPacing::Sound);
    });
    struct Joiner
    {
        std::thread &thread;
        StreamPacing &pacing;
        std::atomic<bool> &stop;
        ~Joiner()
        {
            if (!thread.joinable())
                return;
            stop.store(true);
            pacing.ended(StreamPacing::Video);
            thread.join();
        }
    } joiner{soundThread, pacing, stopSound};

    auto failed = [&](const QString &text) {
        *error = videoWriteError.isEmpty() ? text : videoWriteError;
        return false;
    };
    AVFramePtr shown;
    for (std::int64_t k = 0; k < frameCount && !soundFailed.load(); ++k) {
        if (m_cancelled.load())
            return failed(QStringLiteral("the movie was cancelled"));
        if (k == 0 || pictureOfFrame(k) != pictureOfFrame(k - 1)) {
            PicturesAhead::Change change;
            if (!pictures.next(change) || change.frame != k || !change.error.isEmpty())
                return failed(change.error.isEmpty() ? QStringLiteral("the pictures were not converted") : change.error);
            if (change.picture)
                shown = std::move(change.picture);
        }
        const double seconds = double(k + 1) / s.frameRate;
        pacing.waitToReach(StreamPacing::Video, seconds);
        // The encoder takes its own reference to the picture's planes; only the time changes.
        shown->pts = k;
        QString encodeError;
        if (!video->encode(shown.get(), videoSink, &encodeError))
            return failed(encodeError);
        pacing.reached(StreamPacing::Video, seconds);
        m_progress.store(float(k + 1) / float(frameCount));
    }
    QString finishError;
    if (!soundFailed.load() && !video->encode(nullptr, videoSink, &finishError))
        return failed(finishError);
    pacing.ended(StreamPacing::Video);
    soundThread.join();
    if (!soundEncoded)
        return failed(soundError.isEmpty() ? QStringLiteral("the sound was not encoded") : soundError);
    if (!muxer->finish(&finishError))
        return failed(finishError);
    return true;
}

} // namespace platform
