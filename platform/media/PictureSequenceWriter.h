#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/PictureList.h"
#include "platform/media/VideoEncoding.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// What a PictureSequenceWriter makes.
struct PictureSequenceSettings
{
    QSize renderSize;             // every picture is stretched to it (even width and height)
    MediaTime pictureDuration;    // how long each picture shows
    int frameRate = 0;            // frames per second of the movie
    H264Settings video;           // size and frame rate are taken from the two above
    int audioBitRatePerChannel = 0;
    bool quickTime = true;        // QuickTime movie; otherwise MPEG-4
    bool indexFirst = true;       // the index (moov) before the media data, for streaming
};

// A movie of still pictures in one pass, on a thread of its own: picture i % N shows from
// i x pictureDuration, frame after frame at the frame rate, with the sound of a file under
// it as its only sound, both cut to the sound's length.
//
// Each picture is converted to the encoder's format once (on a thread of its own, a picture
// or two ahead), and its frames are handed to the encoder as references to that one conversion; the sound is encoded beside the pictures
// and interleaved with them as it goes, so nothing of the movie is held in memory but the
// picture on screen and what the encoder itself keeps.
//
//   auto writer = PictureSequenceWriter::create(pictures, voicePath, outputPath, settings);
//   writer->writeAsynchronously([] { /* on the writer's thread */ });
//   writer->progress();          // any thread
//
// The picture list must not change while the movie is written.
class PictureSequenceWriter : public std::enable_shared_from_this<PictureSequenceWriter>
{
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    static std::shared_ptr<PictureSequenceWriter> create(PictureListPtr pictures, const QString &audioPath,
                                                         const QString &outputPath,
                                                         const PictureSequenceSettings &settings);
    ~PictureSequenceWriter();
    PictureSequenceWriter(const PictureSequenceWriter &) = delete;
    PictureSequenceWriter &operator=(const PictureSequenceWriter &) = delete;

    // Starts writing. `completion` runs on the writer's thread when it has ended in any way;
    // the writer stays alive until then. A file already at the output path makes it fail
    // (and stays); a failed or cancelled movie leaves no file behind.
    void writeAsynchronously(std::function<void()> completion);
    void cancel() { m_cancelled.store(true); }

    Status status() const { return m_status.load(); }
    QString errorText() const;
    const QString &outputPath() const { return m_outputPath; }
    // 0 to 1: the share of the frames encoded so far.
    float progress() const { return m_progress.load(); }
    // Pictures converted so far (each once, however many frames show it).
    int picturesConverted() const { return m_picturesConverted.load(); }

private:
    PictureSequenceWriter(PictureListPtr pictures, const QString &audioPath, const QString &outputPath,
                          const PictureSequenceSettings &settings);
    bool run(QString *error);

    PictureListPtr m_pictures;
    QString m_audioPath;
    QString m_outputPath;
    PictureSequenceSettings m_settings;
    std::atomic<Status> m_status{Status::Unknown};
    std::atomic<float> m_progress{0.0f};
    std::atomic<int> m_picturesConverted{0};
    std::atomic<bool> m_cancelled{false};
    bool m_keepOutput = false; // set and read on the writer's thread
    mutable std::mutex m_mutex;
    QString m_error;
    std::thread m_thread;
};

} // namespace platform
