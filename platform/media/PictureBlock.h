#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <cstddef>
#include <memory>

namespace platform {

// Pictures made all at once (a greeting's final pictures) in one block of memory, handed over
// already faulted in. Each picture keeps the block; the block goes with the last of them (and
// a picture changed after a copy was taken detaches into memory of its own, as usual). Without
// such a block (the system refuses it), the pictures are ordinary ones.
QList<QImage> picturesInOneBlock(const QSize &size, QImage::Format format, qsizetype count);

// Memory for pictures that will be made at once later, made ready ahead on a thread of its own:
// fresh memory costs more to fault in than to draw into, and the composer knows early how
// much its final pictures take. Large pages are asked for there too, where the system has
// them (finding them may take the system a while, which is why it is not done on the spot).
class PictureMemory
{
public:
    PictureMemory();
    ~PictureMemory(); // what was made ready and not taken goes back
    PictureMemory(const PictureMemory &) = delete;
    PictureMemory &operator=(const PictureMemory &) = delete;

    // Starts making room for `count` pictures of this size and format; an earlier preparation
    // that was not taken is given back.
    void prepare(const QSize &size, QImage::Format format, qsizetype count);
    bool isReady() const;

    // `count` pictures in one block: in the prepared memory when it is ready and large enough
    // (what they leave of it goes back at once), else as picturesInOneBlock() makes them.
    // Prepared memory not taken goes back: afterwards this holds nothing until prepared again.
    QList<QImage> pictures(const QSize &size, QImage::Format format, qsizetype count);
    // What was made ready goes back (memory still being made, when its thread is done).
    void giveBack();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform
