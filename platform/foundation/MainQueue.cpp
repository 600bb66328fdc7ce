/*
 * Posts work to the application object's event queue, so it runs later on that object's thread,
 * even when posted from there. Without an application object the work is dropped.
 */
#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace platform {

void MainQueue::async(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void MainQueue::async(QObject *context, std::function<void()> work)
{
    QPointer<QObject> guard(context);
    // The guard is tested when the work's turn comes, not when it is posted.
    async([guard, work = std::move(work)] {
        if (guard)
            work();
    });
}

void MainQueue::after(int milliseconds, std::function<void()> work)
{
    // The timer is started on the main thread because it needs an event loop; the delay counts
    // from there.
    async([milliseconds, work = std::move(work)]() mutable {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(work));
    });
}

bool MainQueue::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace platform
