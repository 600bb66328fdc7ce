/*
 * Blocks user input for the whole application while at least one begin is still waiting for its
 * end. Calls nest through a shared counter. The first begin installs a filter on the application
 * object, which sees events ahead of their receivers, and the last end removes and deletes it.
 */
#include "platform/ui/InteractionEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace platform::ui {

namespace {

class InputSwallower : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::NativeGesture:
            // True ends delivery here; paint, timer and other events outside the list pass, so the
            // windows keep redrawing.
            return true;
        default:
            return false;
        }
    }
};

int depth = 0;
InputSwallower *swallower = nullptr;

} // namespace

void InteractionEvents::beginIgnoring()
{
    if (depth++ > 0 || !QCoreApplication::instance())
        return;
    swallower = new InputSwallower;
    QCoreApplication::instance()->installEventFilter(swallower);
}

void InteractionEvents::endIgnoring()
{
    // An end without a begin is dropped, so the counter can't go below zero; after two begins the
    // first end only lowers it to 1.
    if (depth == 0 || --depth > 0)
        return;
    if (swallower) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(swallower);
        delete swallower;
        swallower = nullptr;
    }
}

bool InteractionEvents::isIgnoring() { return depth > 0; }

} // namespace platform::ui
