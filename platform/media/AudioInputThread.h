#pragma once

class QThread;

namespace platform {

// The long-lived thread on which the sound file heard as a microphone is read and paced, off
// the main thread.
QThread *audioInputThread();

} // namespace platform
