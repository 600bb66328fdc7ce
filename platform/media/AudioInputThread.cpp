#include "platform/media/AudioInputThread.h"

#include <QThread>

namespace platform {

namespace {
class InputThread : public QThread
{
public:
    InputThread()
    {
        setObjectName(QStringLiteral("audio input"));
        start();
    }
    ~InputThread() override
    {
        quit();
        // A microphone stuck on a stopped server must not hold up the end of the program.
        if (!wait(2000))
            terminate();
    }
};
} // namespace

QThread *audioInputThread()
{
    static InputThread thread;
    return &thread;
}

} // namespace platform
