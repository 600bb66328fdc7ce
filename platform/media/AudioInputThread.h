#pragma once

class QThread;

namespace platform {

// The long-lived thread on which the recording inputs run, so that opening a microphone
// (which waits for the sound server) never happens on the main thread.
QThread *audioInputThread();

} // namespace platform
