/*
 * Holds the process's one ScreenEvents object, built on first use.
 */
#include "platform/ui/ScreenEvents.h"

namespace platform::ui {

ScreenEvents &ScreenEvents::instance()
{
    static ScreenEvents events;
    return events;
}

} // namespace platform::ui
