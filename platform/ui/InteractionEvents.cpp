#include "platform/ui/InteractionEvents.h"

#include "platform/ui/AlertView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace platform::ui {

namespace {

// Whether the input goes to the alert on screen (its panel or the overlay under it), which
// keeps taking input: the upload alert's cancel button is pressed while the upload holds the
// rest of the application still.
bool reachesVisibleAlert(QObject *receiver)
{
    AlertView *alert = AlertView::visibleAlert();
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!alert || !widget)
        return false;
    return widget == alert || alert->isAncestorOf(widget) || widget == alert->parentWidget();
}

class InputSwallower : public QObject
{
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!swallows(event))
            return false;
        // A window hands its input on to the control it is for, which is where it is judged.
        if (receiver->isWindowType())
            return false;
        return !reachesVisibleAlert(receiver);
    }

private:
    static bool swallows(const QEvent *event)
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
