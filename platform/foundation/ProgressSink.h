#pragma once

#include "platform/foundation/GuardedPointer.h"

namespace platform {

// Something that shows how far a task has come (a progress bar, the upload alert).
// Called on the main thread. Holders keep it as GuardedPointer<ProgressSink>, so a sink
// destroyed mid-transfer (a list reload drops its cells) is simply no longer written.
class ProgressSink : public Guarded
{
public:
    virtual void setProgress(double fraction) = 0;
};

} // namespace platform
