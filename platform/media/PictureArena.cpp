#include "platform/media/PictureArena.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// What each picture holds on to: the arena, so that it lives as long as any of its pictures.
struct Hold
{
    std::shared_ptr<PictureArena> arena;
};

void letGo(void *hold) { delete static_cast<Hold *>(hold); }

} // namespace

std::shared_ptr<PictureArena> PictureArena::create(QSize size, int count)
{
    if (size.isEmpty() || count <= 0)
        return nullptr;
    const size_t bytes = size_t(size.width()) * 4 * size_t(size.height()) * size_t(count);
    // One huge page more than needed, so that the pictures can start on a huge page boundary.
    const size_t mappingBytes = bytes + kHugePage;
    void *mapping = mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    auto *first = reinterpret_cast<uchar *>((reinterpret_cast<std::uintptr_t>(mapping) + kHugePage - 1) & ~(kHugePage - 1));
    // Only advice: without huge pages the arena works as ordinary memory does.
    madvise(first, bytes, MADV_HUGEPAGE);
    return std::shared_ptr<PictureArena>(
        new PictureArena(static_cast<uchar *>(mapping), mappingBytes, first, size, count));
}

PictureArena::PictureArena(uchar *mapping, size_t mappingBytes, uchar *first, QSize size, int count)
    : m_mapping(mapping), m_mappingBytes(mappingBytes), m_first(first), m_size(size),
      m_bytesPerPicture(qsizetype(size.width()) * 4 * size.height()), m_count(count)
{
}

PictureArena::~PictureArena() { munmap(m_mapping, m_mappingBytes); }

QImage PictureArena::newPicture()
{
    if (isFull())
        return {};
    uchar *bits = m_first + qsizetype(m_next) * m_bytesPerPicture;
    ++m_next;
    return QImage(bits, m_size.width(), m_size.height(), qsizetype(m_size.width()) * 4,
                  QImage::Format_ARGB32_Premultiplied, letGo, new Hold{shared_from_this()});
}

} // namespace platform
