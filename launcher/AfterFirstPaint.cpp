/*
 * Runs a piece of work once, after a widget's first paint, through an event filter that queues the
 * work and then deletes itself.
 */
#include "launcher/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class PaintWatcher : public QObject
{
public:
    // As a child of the widget the watcher dies with it, and work not yet run is dropped.
    PaintWatcher(QWidget *widget, std::function<void()> work) : QObject(widget), m_work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the rest of this paint (children, the flush to the screen) runs first.
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        // False passes the event on, so the widget still paints.
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

namespace AfterFirstPaint {

void call(QWidget *widget, std::function<void()> work)
{
    if (!widget) {
        work();
        return;
    }
    new PaintWatcher(widget, std::move(work));
}

} // namespace AfterFirstPaint
