#pragma once

#include "app/LatePartsHolder.h"

#include <QObject>

// Loads the late parts, the module beside the program (where the program's run path leads,
// in the build tree and wherever it is installed), on a thread of its own, so that the start
// does not wait for FFmpeg, Qt Multimedia and the sound libraries. Like the module, it stays
// for the whole process: the program may leave while the module still loads.
class LatePartsLoader : public QObject, public LatePartsHolder
{
public:
    LatePartsLoader() = default;

    // Starts loading; nothing when it has started already.
    void load();

private:
    bool m_started = false;
};
