/*
 * Shows alerts one at a time over the key window. AlertView::show() puts an alert into the
 * process-wide AlertQueue, whose advance() makes the first waiting one current and whose attach()
 * moves it into an AlertOverlay that dims the window and takes its input. Without a key window the
 * alert stays current and a timer tries again. pressButton() and dismiss() take the overlay down
 * first, then tell the listeners, and then let the queue go on. Handlers may delete the alert, so
 * the code after them checks a QPointer before touching it.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace platform::ui {

namespace {
// A phone's alert, drawn as much larger as the device draws phone-sized screens.
int panelWidth() { return style::px(270); }
int windowMargin() { return style::px(20); }
int cornerRadius() { return style::px(14); }
int shadowSpread() { return style::px(14); }
} // namespace

// The dimmed layer over the key window that holds the alert panel while it is on screen.
class AlertOverlay : public QWidget
{
public:
    AlertOverlay(QWidget *window, AlertView *panel);
    ~AlertOverlay() override;

    // Hands the panel back to its owner; the overlay is about to go.
    void release();
    void relayout();
    // For a panel that is being destroyed: release() then leaves it alone instead of hiding it and
    // giving it a new parent.
    void forgetPanel() { m_panel = nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab stays among the alert's buttons: the screen under the alert is out of reach.
    bool focusNextPrevChild(bool next) override;
    // An ignored mouse event would travel on to the parent, which is the window under the alert;
    // accepting it ends it here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }

private:
    // The panel, the window and the earlier focus widget can each be destroyed before the overlay,
    // so all three are held as guarded pointers.
    QPointer<AlertView> m_panel;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focusBefore;
    // Set by the first release(). The destructor reads it to tell a dismissed alert from one whose
    // window was destroyed.
    bool m_released = false;
};

// The process-wide display queue. Everything runs on the main thread.
class AlertQueue
{
public:
    static AlertQueue &instance()
    {
        static AlertQueue queue;
        return queue;
    }

    void enqueue(AlertView *alert)
    {
        // The alert is attached within this call when none is current and no button handler is
        // running; otherwise it keeps its place in line.
        waiting.append(alert);
        advance();
    }

    void remove(AlertView *alert) { waiting.removeAll(alert); }

    int waitingCount() const
    {
        int n = 0;
        // An entry whose alert has been deleted turns null in the list and is not counted.
        for (const auto &alert : waiting)
            n += alert ? 1 : 0;
        return n;
    }

    // Makes the first waiting alert current when none is; a button handler that is still
    // running holds this back so that the next alert follows its callback.
    void advance()
    {
        // This is a counter and not a flag because a handler may press a button of another alert,
        // which nests a second dispatch inside the first.
        if (dispatching > 0)
            return;
        // A current alert may still be without an overlay, for want of a window, so another
        // attempt is made for it before any waiting alert is considered.
        if (current) {
            attach();
            return;
        }
        while (!waiting.isEmpty()) {
            QPointer<AlertView> next = waiting.takeFirst();
            if (!next)
                continue;
            current = next;
            devLog(QStringLiteral("AlertView: %1 | %2 [%3]")
                       .arg(next->title(), next->message(), next->buttonTitles().join(QStringLiteral(", "))));
            attach();
            return;
        }
    }

    // Used when an alert is destroyed: the next overlay is then built on a later turn of the event
    // loop and not inside the destructor. At shutdown, with no application object left, nothing is
    // scheduled.
    void advanceLater()
    {
        if (QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), [] { AlertQueue::instance().advance(); });
    }

    void attach()
    {
        // This makes repeated calls harmless: advance() and the retry timer may both come here
        // while an overlay is already up.
        if (!current || overlay)
            return;
        Window *window = Window::keyWindow();
        if (!window) {
            waitForWindow();
            return;
        }
        if (retry)
            retry->stop();
        // The window becomes the overlay's parent and deletes it when it goes; ~AlertOverlay()
        // then reports back through overlayLost().
        overlay = new AlertOverlay(window, current);
    }

    // Takes the current alert off the screen without telling its listeners and without starting
    // the next one; callers do both. The alert itself survives, handed back to its former parent.
    void detachCurrent()
    {
        if (overlay) {
            overlay->release();
            overlay->hide();
            // The overlay may be in the middle of the key event that led here, so it is deleted
            // later. The pointer is cleared at once, which lets the next alert have its own
            // overlay.
            overlay->deleteLater();
            overlay = nullptr;
        }
        current = nullptr;
        if (retry)
            retry->stop();
    }

    // The window went away under the overlay: the alert stays current and waits for a window.
    void overlayLost()
    {
        overlay = nullptr;
        if (current)
            waitForWindow();
    }

    QList<QPointer<AlertView>> waiting;
    QPointer<AlertView> current;
    QPointer<AlertOverlay> overlay;
    int dispatching = 0;

private:
    // Polls for a key window every 200 ms by calling attach(), which stops the timer once it finds
    // one. The timer belongs to the application object, and one timer is reused for later waits.
    void waitForWindow()
    {
        if (!QCoreApplication::instance())
            return;
        if (!retry) {
            retry = new QTimer(QCoreApplication::instance());
            retry->setInterval(200);
            QObject::connect(retry, &QTimer::timeout, [] { AlertQueue::instance().attach(); });
        }
        if (!retry->isActive())
            retry->start();
    }

    QPointer<QTimer> retry;
};

// ---------------------------------------------------------------------------------------

AlertOverlay::AlertOverlay(QWidget *window, AlertView *panel)
    : QWidget(window), m_panel(panel), m_window(window), m_focusBefore(window->window()->focusWidget())
{
    setObjectName(QStringLiteral("alertView"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());

    // The original parent is noted before setParent() below replaces it with the overlay;
    // release() needs it to give the panel back.
    panel->m_ownerParent = panel->parentWidget();
    if (panel->m_ownerParent) {
        // The owner may die while its alert is up; the alert (and the callback that may
        // point into the owner) must go with it.
        QPointer<AlertView> guard(panel);
        panel->m_ownerConnection = QObject::connect(panel->m_ownerParent, &QObject::destroyed, panel, [guard] {
            if (!guard)
                return;
            // The mark makes show() and pressButton() refuse from here on, during the time until
            // deleteLater() takes effect.
            guard->m_ownerParentLost = true;
            guard->m_callback = {};
            guard->m_delegate.reset();
            guard->deleteLater();
        });
    }
    panel->setParent(this);
    // The panel is watched for layout requests, the window for resizing and for new children; see
    // eventFilter().
    panel->installEventFilter(this);
    window->installEventFilter(this);
    panel->show();
    relayout();
    show();
    raise();
    // The overlay takes the focus itself, so Escape and Return reach keyPressEvent() before any
    // button has been tabbed to.
    setFocus(Qt::OtherFocusReason);
}

AlertOverlay::~AlertOverlay()
{
    if (m_released)
        return;
    // Destroyed with the window rather than dismissed.
    if (m_panel && m_panel->m_ownerParent == m_window) {
        // The panel's owner is the window that is going, so it cannot be handed back there. With a
        // null owner, release() takes it out of the overlay without a parent, and it is deleted
        // later.
        m_panel->m_ownerParent = nullptr;
        m_panel->m_ownerParentLost = true;
        m_panel->deleteLater();
    }
    release();
    // An alert that is not going with the window stays current, and the queue starts looking for
    // another window.
    AlertQueue::instance().overlayLost();
}

void AlertOverlay::release()
{
    if (m_released)
        return;
    // Set before the rest, so that a second call, such as the one from the destructor, returns at
    // once.
    m_released = true;
    setObjectName(QString()); // whoever looks for "alertView" finds the next alert's overlay, not this one
    if (m_window)
        m_window->removeEventFilter(this);
    if (AlertView *panel = m_panel) {
        panel->removeEventFilter(this);
        // Back under its owner the panel is an ordinary child again and is deleted with it, so the
        // watch on the owner's destruction is no longer needed.
        QObject::disconnect(panel->m_ownerConnection);
        panel->hide();
        panel->setParent(panel->m_ownerParent);
        m_panel = nullptr;
    }
    Window::giveFocusBack(m_focusBefore);
}

void AlertOverlay::relayout()
{
    if (!m_panel)
        return;
    AlertView *panel = m_panel;
    // At scale 1, a window 375 wide leaves 335 between the margins, so the panel gets its usual
    // 270 and starts at x = 52. A window 280 wide leaves 240, and the panel shrinks to that.
    const int available = std::max(1, width() - 2 * windowMargin());
    int w = std::min(panelWidth(), available);
    if (panel->minimumWidth() == panel->maximumWidth())
        w = panel->minimumWidth(); // a fixed size set by the caller (the album alert is 240 x 140)
    w = std::max(w, panel->minimumWidth());
    // The width has to be settled first: the labels wrap their text, so the height depends on it.
    int h = panel->hasHeightForWidth() ? panel->heightForWidth(w) : panel->sizeHint().height();
    if (panel->minimumHeight() == panel->maximumHeight())
        h = panel->minimumHeight();
    h = std::max(h, panel->minimumHeight());
    panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    update();
}

bool AlertOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            setGeometry(m_window->rect());
            relayout();
        } else if (event->type() == QEvent::ChildAdded) {
            // A screen placed into the window later must not cover the alert.
            QPointer<AlertOverlay> self(this);
            // The event arrives while the child is still being added, so raising waits for the
            // next turn, when the new screen has taken its place in the stack. Each screen added
            // brings the alert back on top.
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->raise();
            });
        }
    } else if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        // The filter sees the request before the panel does. Measuring a turn later lets the
        // panel's layout deal with it first.
        QTimer::singleShot(0, this, [this] { relayout(); });
    }
    return QWidget::eventFilter(watched, event);
}

void AlertOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An alpha of 102 out of 255 darkens the window by 40 percent.
    p.fillRect(rect(), QColor(0, 0, 0, 102));
    if (!m_panel)
        return;
    // A soft shadow: stacked, widening rounded rectangles, a little below the panel.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF panel = QRectF(m_panel->geometry()).translated(0, style::px(4));
    const int spread = shadowSpread(), radius = cornerRadius();
    // The layers overlap most next to the panel, so the shadow is darkest there and fades
    // outwards. A spread of 14 gives 14 layers of alpha 4, a spread of 28 gives 28 layers of alpha
    // 2: 56 in sum both times.
    for (int i = spread; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 4 * 14 / spread)); // as dark in all as a phone's
        p.drawRoundedRect(panel.adjusted(-i, -i, i, i), radius + i, radius + i);
    }
}

void AlertOverlay::keyPressEvent(QKeyEvent *event)
{
    if (!m_panel) {
        event->accept();
        return;
    }
    AlertView *panel = m_panel;
    const int count = panel->numberOfButtons();
    // Escape answers with the cancel button; an alert without one ignores the key and stays up.
    if (event->key() == Qt::Key_Escape && panel->cancelButtonIndex() >= 0) {
        panel->pressButton(panel->cancelButtonIndex());
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && count > 0) {
        // Return picks the first button that is not cancel: index 1 for "Cancel, OK", index 0 for
        // a lone button or when there is no cancel button.
        panel->pressButton(count > 1 && panel->cancelButtonIndex() == 0 ? 1 : 0);
    }
    event->accept(); // keys never reach the screen under an alert
}

bool AlertOverlay::focusNextPrevChild(bool next)
{
    // Returning true tells Qt that the focus change is dealt with. With false it would look
    // further, among the controls of the window under the alert.
    if (!m_panel)
        return true;
    QList<QPushButton *> buttons;
    // The search is recursive, so push buttons placed in the panel's content area take part along
    // with the alert's own.
    for (QPushButton *button : m_panel->findChildren<QPushButton *>(QStringList::value_type(), Qt::FindChildrenRecursively))
        if (button->isVisibleTo(m_panel) && button->isEnabled() && button->focusPolicy() != Qt::NoFocus)
            buttons.append(button);
    if (buttons.isEmpty())
        return true;
    // Left to right, top to bottom, as the buttons are seen.
    std::sort(buttons.begin(), buttons.end(), [this](QPushButton *a, QPushButton *b) {
        const QPoint pa = a->mapTo(m_panel, QPoint()), pb = b->mapTo(m_panel, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // The window's focused control: in a scaled window the application's is the view.
    const qsizetype at = buttons.indexOf(qobject_cast<QPushButton *>(window()->focusWidget()));
    const qsizetype count = buttons.size();
    // The focus starts on the overlay, where at is -1: Tab then goes to the first button and
    // Shift+Tab to the last. Otherwise it wraps around: with three buttons, going back from 0
    // gives (0 + 2) % 3 = 2.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    buttons.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---------------------------------------------------------------------------------------

AlertView::AlertView(QWidget *parent) : QWidget(parent), m_cancelTitle(defaultButtonTitle())
{
    // The cancel title is set in the initialiser list because build() ends by creating the buttons
    // from the titles.
    build();
    setTitle(defaultTitle());
}

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QWidget *parent)
    : QWidget(parent), m_cancelTitle(cancelButtonTitle), m_otherTitles(otherButtonTitles), m_delegate(delegate)
{
    build();
    setTitle(title);
    setMessage(message);
    rebuildButtons();
}

// An alert may be deleted at any time, waiting or showing. It leaves the queue, and if it was
// current its overlay is taken down and the next alert is scheduled. forgetPanel() has to come
// before release(), which would otherwise give a new parent to a widget in its destructor.
AlertView::~AlertView()
{
    AlertQueue &queue = AlertQueue::instance();
    queue.remove(this);
    if (queue.current == this) {
        if (queue.overlay) {
            queue.overlay->forgetPanel();
            queue.overlay->release();
            queue.overlay->hide();
            queue.overlay->deleteLater();
            queue.overlay = nullptr;
        }
        queue.current = nullptr;
        queue.advanceLater();
    }
}

AlertView *AlertView::showAlert(const QString &title, const QString &message, const QStringList &buttonTitles,
                                Callback callback)
{
    // The first title becomes the cancel button with index 0, and the rest follow from 1. An empty
    // list gives an alert without buttons, which needs dismiss() to go away.
    auto *alert = new AlertView(title, message, nullptr, buttonTitles.value(0), buttonTitles.mid(1));
    // The alert deletes itself after it is answered or dismissed, so callers that keep the
    // returned pointer should guard it.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setCallback(std::move(callback));
    alert->show();
    return alert;
}

void AlertView::build()
{
    setObjectName(QStringLiteral("alertPanel"));
    setAttribute(Qt::WA_StyledBackground, false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(style::px(18), style::px(20), style::px(18), style::px(18));
    body->setSpacing(style::px(6));

    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::WindowText, style::text());

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_title->setFont(style::scaledFont(17, true));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setPalette(labelPalette);
    body->addWidget(m_title);

    labelPalette.setColor(QPalette::WindowText, style::secondaryText());
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setFont(style::scaledFont(14));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setPalette(labelPalette);
    m_message->hide();
    body->addWidget(m_message);

    // An empty slot between the message and the buttons for further controls.
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, style::px(6), 0, 0);
    m_content->setSpacing(style::px(6));
    body->addLayout(m_content);
    outer->addLayout(body);

    m_buttonBox = new QWidget(this);
    m_buttonBox->setObjectName(QStringLiteral("alertButtons"));
    outer->addWidget(m_buttonBox);
    // This comes last because it fills m_buttonBox and, through contentChanged(), reads both
    // labels.
    rebuildButtons();
}

void AlertView::rebuildButtons()
{
    // Old buttons may be the sender of the click being handled: let them go later.
    for (QPushButton *old : m_buttonBox->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Qt does not install a second layout on a widget that still has one, so the old one goes
    // first.
    delete m_buttonBox->layout();

    const QStringList titles = buttonTitles();
    const bool row = titles.size() == 2;
    QBoxLayout *layout = row ? static_cast<QBoxLayout *>(new QHBoxLayout(m_buttonBox))
                             : static_cast<QBoxLayout *>(new QVBoxLayout(m_buttonBox));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_buttonBox->setVisible(!titles.isEmpty());

    // Index order is cancel first; a stack of three or more shows the cancel button last.
    QList<int> order;
    for (int i = 0; i < titles.size(); ++i)
        order.append(i);
    // For the titles "Cancel, A, B" the order 0, 1, 2 becomes 1, 2, 0. Just the places change; the
    // buttons keep their indices.
    if (titles.size() > 2 && cancelButtonIndex() == 0)
        order.append(order.takeFirst());

    const QString hair = style::hairline().name();
    for (int slot = 0; slot < order.size(); ++slot) {
        const int index = order.at(slot);
        auto *button = new QPushButton(titles.at(index), m_buttonBox);
        button->setObjectName(QStringLiteral("alertButton%1").arg(index));
        button->setFont(style::scaledFont(17, index == cancelButtonIndex() && titles.size() > 1));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus); // reached by Tab; a click leaves the focus where it was
        button->setAccessibleName(titles.at(index));
        button->setMinimumHeight(style::px(44));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const int line = style::px(1);
        // Each arg() call fills the lowest-numbered markers left: the two colours take %1 and %2,
        // then the line width takes %3 and the padding %4.
        QString css = QStringLiteral("QPushButton { border: none; border-top: %3px solid %1; background: transparent;"
                                     " color: %2; padding: 0 %4px; }"
                                     "QPushButton:pressed { background: rgba(0, 0, 0, 20); }")
                          .arg(hair, style::link().name())
                          .arg(line)
                          .arg(style::px(8));
        // Buttons at the bottom edge get the panel's corner radius, since a pressed button's
        // background would otherwise fill the square corner outside the panel's curve. In a row
        // each button rounds its outer corner; in a stack the last one rounds both.
        const bool last = slot == order.size() - 1;
        if (row && slot == 1)
            css += QStringLiteral("QPushButton { border-left: %3px solid %1; border-bottom-right-radius: %2px; }")
                       .arg(hair)
                       .arg(cornerRadius())
                       .arg(line);
        else if (row)
            css += QStringLiteral("QPushButton { border-bottom-left-radius: %1px; }").arg(cornerRadius());
        else if (last)
            css += QStringLiteral("QPushButton { border-bottom-left-radius: %1px; border-bottom-right-radius: %1px; }")
                       .arg(cornerRadius());
        button->setStyleSheet(css);
        // The handler captures the title index and not the slot, so listeners get the same number
        // wherever the button is placed.
        connect(button, &QPushButton::clicked, this, [this, index] { pressButton(index); });
        layout->addWidget(button);
    }
    contentChanged();
}

void AlertView::contentChanged()
{
    // A button read out alone still tells what it answers.
    if (m_buttonBox && m_title && m_message) {
        QStringList words;
        for (const QString &text : {m_title->text(), m_message->text()})
            if (!text.isEmpty())
                words.append(text);
        for (QPushButton *button : m_buttonBox->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            button->setAccessibleDescription(words.join(QLatin1Char(' ')));
    }
    if (layout())
        layout()->invalidate();
    updateGeometry();
    // An alert on screen is placed by its overlay and not by a layout, so it has to be measured
    // and centred again when its texts or buttons change.
    if (AlertQueue::instance().current == this && AlertQueue::instance().overlay)
        AlertQueue::instance().overlay->relayout();
}

void AlertView::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    contentChanged();
}

QString AlertView::title() const { return m_title->text(); }

void AlertView::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    contentChanged();
}

QString AlertView::message() const { return m_message->text(); }

void AlertView::setCancelButtonTitle(const QString &title)
{
    m_cancelTitle = title;
    rebuildButtons();
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_otherTitles.append(title);
    rebuildButtons();
    // The new button is the last title: with a cancel button and no others yet, the result is 1.
    return int(buttonTitles().size()) - 1;
}

// This list defines the button indices used throughout. A cancel title, when there is one, takes
// index 0 and moves the others up by one, so setting or clearing it later renumbers them.
QStringList AlertView::buttonTitles() const
{
    QStringList titles;
    if (!m_cancelTitle.isEmpty())
        titles.append(m_cancelTitle);
    titles.append(m_otherTitles);
    return titles;
}

void AlertView::show()
{
    // Showing an alert twice does not queue it twice, and one whose owner has been destroyed is no
    // longer accepted.
    if (isShowing() || isQueued() || m_ownerParentLost)
        return;
    AlertQueue::instance().enqueue(this);
}

// Closes the alert without an answer: neither the delegate nor the callback is called. An alert
// that was showing emits dismissed(); one still waiting leaves the queue without a signal.
void AlertView::dismiss()
{
    AlertQueue &queue = AlertQueue::instance();
    if (queue.current == this) {
        QPointer<AlertView> self(this);
        queue.detachCurrent();
        emit dismissed();
        // A slot connected to dismissed() may have deleted the alert. The queue is a separate
        // static object, so it can go on either way.
        if (self)
            finishDismissal();
        queue.advance();
    } else if (isQueued()) {
        queue.remove(this);
        finishDismissal();
    }
}

// Answers the alert. The order is fixed: the overlay goes, then the signal, the delegate, the
// callback and dismissed() follow, and last the next alert comes up. An alert shown from a handler
// is queued and waits until the handlers are done.
void AlertView::pressButton(int index)
{
    AlertQueue &queue = AlertQueue::instance();
    if (queue.current != this || m_ownerParentLost) {
        devLog(QStringLiteral("AlertView: button %1 pressed on an alert that is not showing").arg(index));
        return;
    }
    if (index < 0 || index >= numberOfButtons()) {
        devLog(QStringLiteral("AlertView: no button %1").arg(index));
        return;
    }
    QPointer<AlertView> self(this);
    ++queue.dispatching;
    // From here on the alert is no longer current, so a second press during the handlers is logged
    // and ignored.
    queue.detachCurrent();
    emit clickedButtonAtIndex(index);
    if (self) {
        if (AlertViewDelegate *delegate = m_delegate.get())
            delegate->alertViewClickedButtonAtIndex(this, index);
    }
    if (self && m_callback) {
        const Callback callback = m_callback; // the callback may replace itself
        callback(this, index);
    }
    if (self)
        emit dismissed();
    // This happens even when the alert is gone, and before advance(): a count left above zero
    // would hold back later alerts for good.
    --queue.dispatching;
    if (self)
        finishDismissal();
    queue.advance();
}

void AlertView::finishDismissal()
{
    // The alert is hidden and never closed, so Qt does not act on this attribute by itself.
    // deleteLater() is used because the caller may still be running inside the alert.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

// Also true for a current alert that has no overlay yet because it is waiting for a window.
bool AlertView::isShowing() const { return AlertQueue::instance().current == this; }

bool AlertView::isQueued() const
{
    return AlertQueue::instance().waiting.contains(const_cast<AlertView *>(this));
}

AlertView *AlertView::visibleAlert() { return AlertQueue::instance().current; }

int AlertView::queuedCount() { return AlertQueue::instance().waitingCount(); }

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 22), 1.0));
    p.setBrush(QColor(0xFA, 0xFA, 0xFC));
    // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the whole outline
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(), cornerRadius());
}

} // namespace platform::ui
