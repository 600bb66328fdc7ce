/*
 * Ends the program at a start-up point picked by an environment variable, by asking the event loop
 * to exit so that main's usual teardown still runs. With the variable unset, or another value in
 * it, nothing is watched.
 */
#include "launcher/ExitPoint.h"

#include "app/LateParts.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Taken off at the first paint, so later repaints do not ask to exit again.
            watched->removeEventFilter(this);
            // Queued: the rest of this paint (children, the flush to the screen) runs first.
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        // False lets the event go on, so the menu still paints itself.
        return false;
    }
};

} // namespace

namespace ExitPoint {

void watch(QWidget *mainMenu, LateParts &lateParts)
{
    const QByteArray point = qgetenv("MIRAVELT_EXIT_AT");
    if (point == "first-paint" && mainMenu) {
        mainMenu->installEventFilter(new FirstPaint(mainMenu));
    } else if (point == "late-parts") {
        lateParts.whenLoaded(qApp, [&lateParts] {
            if (lateParts.failure().isEmpty()) {
                QApplication::exit(0);
                return;
            }
            std::fprintf(stderr, "miravelt: the late parts did not load: %s\n", qPrintable(lateParts.failure()));
            QApplication::exit(1);
        });
    }
}

} // namespace ExitPoint
