#pragma once

#include "platform/media/FfmpegHandles.h"
#include "platform/media/PictureList.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// The pictures a movie's frames show, each converted once to the encoder's format (yuv420p,
// stretched over the frame), in the order the frames first show them, made on a thread of
// its own a picture or two ahead of the encoder. So the thread that feeds the encoder only
// feeds it: with frame threads the encoder hands a thread its next frame only when it is
// given one, and would stand partly idle while a picture is being converted.
//
// A picture that is missing (null) leaves the one before it on screen; the first frame shows
// black when its picture is missing.
class PicturesAhead
{
public:
    // The picture frame k shows: an index into the list.
    using PictureOfFrame = std::function<qsizetype(std::int64_t frame)>;

    // One for each frame whose picture index differs from the frame's before.
    struct Change
    {
        std::int64_t frame = 0; // from this frame on ...
        AVFramePtr picture;     // ... this picture shows; null: the one before stays
        QString error;          // the conversion failed
    };

    // Starts converting at once.
    PicturesAhead(PictureListPtr pictures, QSize size, std::int64_t frameCount, PictureOfFrame pictureOfFrame,
                  std::atomic<int> &converted);
    ~PicturesAhead(); // stops and waits for the thread
    PicturesAhead(const PicturesAhead &) = delete;
    PicturesAhead &operator=(const PicturesAhead &) = delete;

    // The next change, in frame order, waiting for it; false when there is none left (or the
    // conversion before failed).
    bool next(Change &change);

private:
    static constexpr std::size_t kAhead = 2;
    void convertAll();

    PictureListPtr m_pictures;
    QSize m_size;
    std::int64_t m_frameCount;
    PictureOfFrame m_pictureOfFrame;
    std::atomic<int> &m_converted;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Change> m_ready;
    bool m_done = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace platform
