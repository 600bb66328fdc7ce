#include "platform/media/AudioInputThread.h"

#include <QCoreApplication>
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
    ~InputThread() override { finish(); }

    void finish()
    {
        if (!isRunning())
            return;
        // Quit from the thread's own queue, behind the stops and deletions already posted to
        // it: a plain quit() leaves those unrun, and their audio sources alive past the thread.
        QObject marker;
        marker.moveToThread(this);
        QMetaObject::invokeMethod(&marker, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
        // Work stuck on a slow disk must not hold up the end of the program.
        if (!wait(2000)) {
            terminate();
            wait();
        }
    }
};

InputThread &inputThread()
{
    static InputThread thread;
    return thread;
}

// Inputs left on the thread are deleted when its loop ends: when the application object goes,
// not among the static destructors after main has returned.
void finishInputThread()
{
    inputThread().finish();
}
} // namespace

QThread *audioInputThread()
{
    static const bool finishesWithTheApplication = [] {
        qAddPostRoutine(finishInputThread);
        return true;
    }();
    Q_UNUSED(finishesWithTheApplication);
    return &inputThread();
}

} // namespace platform
