#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs work on the main thread's event loop, from any thread.
class MainQueue
{
public:
    static void async(std::function<void()> work);
    // The same, skipped when the context object is gone by then.
    static void async(QObject *context, std::function<void()> work);
    static void after(int milliseconds, std::function<void()> work);
    static bool isMainThread();
};

} // namespace platform
