#pragma once

#include <QImage>
#include <QSize>

#include <memory>

namespace platform {

// Memory for a run of same-sized pictures that are made one after the other and kept together
// (the head frames of a greeting): one stretch of address space, the pictures side by side,
// asking the system for huge pages. A picture's first write then costs a share of one page
// fault instead of one fault per 4 KiB page, which is most of what keeping a camera frame
// costs. The stretch goes back to the system when the last picture made in it is gone; only
// the pages written hold memory before that.
class PictureArena : public std::enable_shared_from_this<PictureArena>
{
public:
    // Room for `count` pictures of that size (QImage::Format_ARGB32_Premultiplied); null when
    // the address space cannot be had.
    static std::shared_ptr<PictureArena> create(QSize size, int count);
    ~PictureArena();
    PictureArena(const PictureArena &) = delete;
    PictureArena &operator=(const PictureArena &) = delete;

    // A picture in the next free place, its pixels undefined; a null image once the arena is
    // full. Made on one thread at a time; the pictures may go on any thread.
    QImage newPicture();
    bool isFull() const { return m_next >= m_count; }

private:
    PictureArena(uchar *mapping, size_t mappingBytes, uchar *first, QSize size, int count);

    uchar *m_mapping;
    size_t m_mappingBytes;
    uchar *m_first;
    QSize m_size;
    qsizetype m_bytesPerPicture;
    int m_count;
    int m_next = 0;
};

} // namespace platform
