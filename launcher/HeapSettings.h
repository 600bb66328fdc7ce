#pragma once

// How the C library's allocator serves this program; set first thing in main, before any
// thread is started.
void useLeanHeap();
