#pragma once

namespace platform::ui {

// The whole application ignores the user's input while a task that must not be interrupted
// runs (an upload): no mouse, touch, wheel or key event reaches a window until every begin
// has its end. Main thread.
class InteractionEvents
{
public:
    static void beginIgnoring();
    static void endIgnoring();
    static bool isIgnoring();
};

} // namespace platform::ui
