#pragma once

namespace platform {

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the process. Ignored,
// the write fails with EFBIG instead and takes the same failure path as a full disk.
void ignoreFileSizeLimitSignal();

} // namespace platform
