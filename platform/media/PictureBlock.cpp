#include "platform/media/PictureBlock.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace platform {

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

size_t roundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// One mapping, a large page longer than asked for so that it can start on a large-page boundary.
struct Mapping
{
    void *address = nullptr;
    size_t length = 0;
    unsigned char *start = nullptr; // large-page aligned
    size_t usable = 0;

    static Mapping make(size_t bytes)
    {
        Mapping m;
        m.usable = roundUp(bytes, kLargePage);
        m.length = m.usable + kLargePage;
        m.address = mmap(nullptr, m.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m.address == MAP_FAILED)
            return {};
        m.start = reinterpret_cast<unsigned char *>(
            (reinterpret_cast<std::uintptr_t>(m.address) + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1));
        return m;
    }
    bool isValid() const { return address != nullptr; }
    void release()
    {
        if (address)
            munmap(address, length);
        *this = {};
    }
};

struct Block
{
    Mapping mapping;
    std::atomic<qsizetype> pictures{0};
};

void releasePicture(void *info)
{
    auto *block = static_cast<Block *>(info);
    if (block->pictures.fetch_sub(1) == 1) {
        block->mapping.release();
        delete block;
    }
}

struct Layout
{
    qsizetype bytesPerLine = 0;
    size_t pictureBytes = 0;
    bool isValid() const { return pictureBytes > 0; }
};

Layout layoutOf(const QSize &size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0 || depth % 8 != 0)
        return {};
    // Rows of whole 32-bit words, as QImage wants them; each picture starts on a cache line.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth / 8 + 3) / 4 * 4;
    return {bytesPerLine, roundUp(size_t(bytesPerLine) * size_t(size.height()), 64)};
}

QList<QImage> ordinaryPictures(const QSize &size, QImage::Format format, qsizetype count)
{
    QList<QImage> pictures;
    pictures.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        pictures.append(QImage(size, format));
    return pictures;
}

// The pictures in `mapping`, which they then own; what they leave of it goes back.
QList<QImage> carve(Mapping mapping, const QSize &size, QImage::Format format, const Layout &layout, qsizetype count)
{
    const size_t used = roundUp(layout.pictureBytes * size_t(count), size_t(4096));
    unsigned char *end = static_cast<unsigned char *>(mapping.address) + mapping.length;
    if (mapping.start + used < end)
        munmap(mapping.start + used, size_t(end - (mapping.start + used)));
    auto *block = new Block{mapping, {}};
    block->mapping.length = size_t(mapping.start + used - static_cast<unsigned char *>(mapping.address));
    block->pictures = count;
    QList<QImage> pictures;
    pictures.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        pictures.append(QImage(mapping.start + layout.pictureBytes * size_t(i), size.width(), size.height(),
                               layout.bytesPerLine, format, releasePicture, block));
    return pictures;
}

} // namespace

QList<QImage> picturesInOneBlock(const QSize &size, QImage::Format format, qsizetype count)
{
    const Layout layout = layoutOf(size, format);
    if (count <= 0 || !layout.isValid())
        return ordinaryPictures(size, format, std::max<qsizetype>(count, 0));
    Mapping mapping = Mapping::make(layout.pictureBytes * size_t(count));
    if (!mapping.isValid())
        return ordinaryPictures(size, format, count);
    // A hint: without it (before Linux 5.14) the memory is faulted in as it is drawn into.
    madvise(mapping.start, mapping.usable, MADV_POPULATE_WRITE);
    return carve(mapping, size, format, layout, count);
}

struct PictureMemory::State
{
    std::mutex mutex;
    Mapping ready;          // made ready, not taken
    size_t bytes = 0;       // asked for
    bool abandoned = false; // what that thread makes goes straight back
};

PictureMemory::PictureMemory() : m_state(std::make_shared<State>()) {}

PictureMemory::~PictureMemory() { giveBack(); }

void PictureMemory::giveBack()
{
    std::lock_guard lock(m_state->mutex);
    m_state->abandoned = true;
    m_state->ready.release();
}

void PictureMemory::prepare(const QSize &size, QImage::Format format, qsizetype count)
{
    const Layout layout = layoutOf(size, format);
    const size_t bytes = count > 0 && layout.isValid() ? layout.pictureBytes * size_t(count) : 0;
    {
        // The same room asked for again (another accessory of the same kind): keep it.
        std::lock_guard lock(m_state->mutex);
        if (bytes > 0 && !m_state->abandoned && m_state->bytes == bytes)
            return;
    }
    giveBack(); // an earlier preparation goes back, now or when its thread is done
    if (bytes == 0)
        return;
    auto state = std::make_shared<State>();
    state->bytes = bytes;
    m_state = state;
    try {
        std::thread([state, bytes] {
            Mapping mapping = Mapping::make(bytes);
            if (mapping.isValid()) {
                madvise(mapping.start, mapping.usable, MADV_HUGEPAGE);
                madvise(mapping.start, mapping.usable, MADV_POPULATE_WRITE);
            }
            std::lock_guard lock(state->mutex);
            if (state->abandoned)
                mapping.release();
            else
                state->ready = mapping;
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the pictures are then made in memory taken on the spot.
    }
}

bool PictureMemory::isReady() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->ready.isValid();
}

QList<QImage> PictureMemory::pictures(const QSize &size, QImage::Format format, qsizetype count)
{
    const Layout layout = layoutOf(size, format);
    Mapping mapping;
    {
        std::lock_guard lock(m_state->mutex);
        if (count > 0 && layout.isValid() && m_state->ready.isValid() &&
            m_state->ready.usable >= layout.pictureBytes * size_t(count)) {
            mapping = m_state->ready;
            m_state->ready = {};
        }
        // Whatever is not taken now is of no more use: room too small goes back at once, room
        // still being made when its thread is done.
        m_state->abandoned = true;
        m_state->ready.release();
    }
    if (!mapping.isValid())
        return picturesInOneBlock(size, format, count);
    return carve(mapping, size, format, layout, count);
}

} // namespace platform
