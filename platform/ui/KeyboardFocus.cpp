/*
 * Draws a ring around the control that keyboard navigation focused and lets Enter click a focused
 * button. An event filter on the application sees key, pointer, focus and geometry events, and
 * belongsHere narrows them to one window. A key press comes before the focus change it causes, so
 * m_keyboardUser is already set when FocusIn decides between mark and unmark; follow then keeps
 * the ring on m_target as it moves.
 */
#include "platform/ui/KeyboardFocus.h"

#include "platform/ui/Style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace platform::ui {

namespace {
constexpr int kMarkOutset = 3; // the ring lies just outside the control
constexpr double kRingWidth = 3.0;
} // namespace

// The ring itself: drawn above everything in the window and never in the pointer's way.
class FocusMark : public QWidget
{
public:
    explicit FocusMark(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the pen width inward keeps the 3 pixel stroke inside the widget, exactly filling
        // the margin that kMarkOutset adds around the control.
        const QRectF ring = QRectF(rect()).adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2);
        const double radius = std::min(10.0, ring.height() / 2);
        // A white halo under the accent ring keeps it readable on dark and bright pictures alike.
        p.setPen(QPen(QColor(255, 255, 255, 220), kRingWidth + 2));
        // At 5 pixels wide on the same line, the halo reaches one pixel past the accent ring; on
        // the outer side the widget's edge cuts it off.
        p.drawRoundedRect(ring, radius, radius);
        p.setPen(QPen(style::link(), kRingWidth));
        p.drawRoundedRect(ring, radius, radius);
    }
};

KeyboardFocus::KeyboardFocus(QWidget *window) : QObject(window), m_window(window), m_mark(new FocusMark(window))
{
    qApp->installEventFilter(this);
}

KeyboardFocus::~KeyboardFocus()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardFocus::belongsHere(const QObject *object) const
{
    if (!m_window || !object || !object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    // Comparing window() also leaves out dialogs, which are windows of their own even when this
    // one is their parent.
    return widget != m_mark && widget->window() == m_window;
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (belongsHere(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Qt also moves the focus "by Tab" when the focused control goes away; that counts
            // only for someone who is using the keyboard.
            if (m_keyboardUser && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                mark(static_cast<QWidget *>(watched));
            else
                unmark();
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_target)
            unmark();
        break;
    case QEvent::Hide:
        // Hiding a page that contains the target takes the ring away too, as the ring is a child
        // of the window and would stay behind.
        if (m_target && (watched == m_target || (belongsHere(watched) && static_cast<QWidget *>(watched)->isAncestorOf(m_target))))
            unmark();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The control moves in the window also when a scrolled page under it moves.
        if (m_target && (watched == m_target || (belongsHere(watched) && static_cast<QWidget *>(watched)->isAncestorOf(m_target))))
            follow();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (belongsHere(watched)) {
            m_keyboardUser = false;
            unmark();
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        static const QList<int> moves{Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
        if (moves.contains(key->key()) && belongsHere(watched))
            m_keyboardUser = true;
        // A held-down Enter repeats its key press; skipping the repeats gives one click for each
        // press.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() || !belongsHere(watched))
            break;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            break;
        button->click();
        // Consumed, so that the button or its parents don't act on the same key again.
        return true;
    }
    default:
        break;
    }
    return false;
}

void KeyboardFocus::mark(QWidget *target)
{
    m_target = target;
    follow();
    m_mark->show();
    m_mark->raise();
}

void KeyboardFocus::unmark()
{
    m_target = nullptr;
    if (m_mark)
        m_mark->hide();
}

void KeyboardFocus::follow()
{
    if (!m_target || !m_mark || !m_window)
        return;
    // A 100 x 40 control at (20, 10) in the window gets a mark of 106 x 46 at (17, 7).
    const QRect area(m_target->mapTo(m_window, QPoint(0, 0)), m_target->size());
    m_mark->setGeometry(area.adjusted(-kMarkOutset, -kMarkOutset, kMarkOutset, kMarkOutset));
    m_mark->raise();
}

} // namespace platform::ui
