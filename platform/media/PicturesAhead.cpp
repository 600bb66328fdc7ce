/*
 * A worker thread walks the frame numbers, queues an entry wherever the picture index changes, and
 * hands the entries over through next(). The mutex guards the queue and the two flags. One
 * condition variable carries both signals: room in the queue for the worker, and a change or the
 * end for the caller. The worker ends when the frames run out, when a conversion fails or when the
 * destructor asks it to.
 */
#include "platform/media/PicturesAhead.h"

#include "platform/media/PixelBuffer.h"

#include <cstring>

#include <pthread.h>

namespace platform {

namespace {

// One picture in the encoder's format, made once and shown by every frame that needs it.
class PictureConverter
{
public:
    explicit PictureConverter(QSize size) : m_size(size) {}

    // The picture stretched over the whole frame, as the frame writers do; null on failure.
    AVFramePtr convert(const QImage &picture, QString *error)
    {
        const PixelBuffer buffer = PixelBuffer::fromImage(picture, m_size);
        AVFramePtr frame = blank(error);
        if (!frame)
            return nullptr;
        // fromImage() gives null for a null picture, so a missing first picture becomes a black
        // frame here, not an error.
        if (buffer.isNull()) {
            fillBlack(frame.get());
            return frame;
        }
        // Each chroma sample the mean of its four pixels, exactly rounded: the closest the
        // movie's colours can come to the picture's (a picture is converted only once).
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), m_size.width(), m_size.height(), AV_PIX_FMT_RGB32,
                                            m_size.width(), m_size.height(), AV_PIX_FMT_YUV420P,
                                            SWS_AREA | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (!m_scaler) {
            *error = QStringLiteral("no converter for the pictures");
            return nullptr;
        }
        const uint8_t *source[1] = {buffer.image().constBits()};
        const int stride[1] = {int(buffer.image().bytesPerLine())};
        sws_scale(m_scaler.get(), source, stride, 0, m_size.height(), frame->data, frame->linesize);
        return frame;
    }

private:
    AVFramePtr blank(QString *error) const
    {
        AVFramePtr frame(av_frame_alloc());
        if (frame) {
            // av_frame_get_buffer() works out the planes from these three, so they have to be set
            // first. Its alignment of 0 lets FFmpeg choose, and rows may come out longer than the
            // picture is wide.
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = m_size.width();
            frame->height = m_size.height();
        }
        if (!frame || av_frame_get_buffer(frame.get(), 0) < 0) {
            *error = QStringLiteral("out of memory for a video frame");
            return nullptr;
        }
        return frame;
    }

    // Black in limited-range YUV is luma 16 with both chroma planes at 128. Rows are filled singly
    // because linesize may exceed the width; a 1280 x 720 frame gets 640 x 360 samples in each
    // chroma plane.
    static void fillBlack(AVFrame *frame)
    {
        for (int y = 0; y < frame->height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], 16, frame->width);
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < frame->height / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, frame->width / 2);
    }

    QSize m_size;
    // Reused from picture to picture. sws_getCachedContext() takes the old context over and frees
    // it if the parameters differ, which is why it is released before the call.
    SwsContextPtr m_scaler;
};

} // namespace

PicturesAhead::PicturesAhead(PictureListPtr pictures, QSize size, std::int64_t frameCount, PictureOfFrame pictureOfFrame,
                             std::atomic<int> &converted)
    : m_pictures(std::move(pictures)), m_size(size), m_frameCount(frameCount),
      m_pictureOfFrame(std::move(pictureOfFrame)), m_converted(converted)
{
    m_thread = std::thread([this] { convertAll(); });
}

PicturesAhead::~PicturesAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // The worker may be waiting for room in a full queue; without this wake-up join() would not
    // return.
    m_changed.notify_all();
    m_thread.join();
}

void PicturesAhead::convertAll()
{
    pthread_setname_np(pthread_self(), "moviePictures");
    PictureConverter converter(m_size);
    bool showing = false;
    // No list index is -1, so frame 0 counts as a change. Picture indexes 0, 0, 0, 1, 1 give
    // changes at frames 0 and 3.
    qsizetype shownSlot = -1;
    for (std::int64_t k = 0; k < m_frameCount; ++k) {
        const qsizetype slot = m_pictureOfFrame(k);
        if (slot == shownSlot)
            continue;
        shownSlot = slot;
        const QImage image = m_pictures ? m_pictures->at(slot) : QImage();
        Change change;
        change.frame = k;
        bool failed = false;
        if (!image.isNull() || !showing) { // else the picture before stays on screen
            change.picture = converter.convert(image, &change.error);
            failed = !change.picture;
            if (!failed)
                m_converted.fetch_add(1);
            showing = true;
        }
        {
            // The conversion is already done at this point, so a third picture can be waiting
            // while two are queued.
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || m_ready.size() < kAhead; });
            if (m_stop)
                return;
            m_ready.push_back(std::move(change));
        }
        m_changed.notify_all();
        // The failed change was queued first, so the caller gets its error before next() returns
        // false.
        if (failed)
            break;
    }
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

bool PicturesAhead::next(Change &change)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_ready.empty() || m_done; });
    if (m_ready.empty())
        return false;
    change = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

} // namespace platform
