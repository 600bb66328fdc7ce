#include "launcher/HeapSettings.h"

#include <malloc.h>

// A greeting passes large, short-lived blocks through the allocator from many threads: the
// camera's decoded pictures, head frames, frame and accessory pictures, the encoder's buffers.
// With glibc's defaults every thread that allocates may get an arena of its own (up to eight
// per core), each keeping what was freed in it, and a freed block of a mapping of its own
// raises the size from which blocks are mapped, so the next pictures land in those arenas and
// stay there after they are gone. Measured on the demo greeting, that held about 50 MiB at
// the peak that no picture used any more.
//
// So: a few arenas for all threads, and blocks of 256 KiB and more (a 320 x 480 picture is
// 600 KiB) always in mappings of their own, which go back to the system when freed.
void useLeanHeap()
{
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}
