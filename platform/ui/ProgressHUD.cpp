/*
 * An overlay that covers its parent view, takes the input meant for it and paints a dark panel
 * with a spinner, progress circle or picture and a label. The state is held twice: m_latest,
 * guarded by m_mutex, receives the setters' values, and m_shown is the GUI thread's copy for
 * layout and painting. change links them by posting a snapshot to present. showWhileExecuting
 * shows the overlay, runs a task on its own thread and comes back through taskEnded, which joins
 * the thread and hides the overlay.
 */
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace platform::ui {

namespace {
// A phone's lengths, drawn as much larger as the device draws phone-sized screens.
int margin() { return style::px(20); }    // inside the panel, round its content
int padding() { return style::px(4); }    // between indicator and label
int indicator() { return style::px(37); } // spinner and progress circle
int cornerRadius() { return style::px(10); }
constexpr double kPanelOpacity = 0.8;

QFont labelFont() { return style::scaledFont(16, true); }
} // namespace

ProgressHUD::ProgressHUD(QWidget *view) : QWidget(view)
{
    setObjectName(QStringLiteral("progressHUD"));
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    m_spinner = new BusyIndicator(this);
    m_spinner->setObjectName(QStringLiteral("progressHUDSpinner"));
    m_spinner->resize(indicator(), indicator());
    if (view) {
        setGeometry(view->rect());
        view->installEventFilter(this);
    }
    // The base class's hide, since the overlay's own would also give the focus back and could
    // schedule deletion. Hiding explicitly keeps the overlay from appearing when its parent is
    // shown.
    QWidget::hide();
}

ProgressHUD::~ProgressHUD()
{
    // Destroying a joinable std::thread ends the program, so the destructor blocks here until the
    // task returns.
    if (m_task.joinable())
        m_task.join();
}

template <typename Change> void ProgressHUD::change(Change apply)
{
    State snapshot;
    {
        // The lock covers both the change and the copy, so the snapshot is exactly the state this
        // call made. It is released before posting.
        std::lock_guard lock(m_mutex);
        apply(m_latest);
        snapshot = m_latest;
    }
    // Each change is posted with the state it made, so the screen passes through every
    // state in order even when a task sets several between two paints.
    QMetaObject::invokeMethod(this, [this, snapshot] { present(snapshot); }, Qt::QueuedConnection);
}

void ProgressHUD::setMode(Mode mode)
{
    change([mode](State &s) { s.mode = mode; });
}

void ProgressHUD::setLabelText(const QString &text)
{
    change([text](State &s) { s.labelText = text; });
}

void ProgressHUD::setProgress(float progress)
{
    change([progress](State &s) { s.progress = std::clamp(progress, 0.0f, 1.0f); });
}

void ProgressHUD::setCustomView(const QImage &picture)
{
    change([picture](State &s) { s.customView = picture; });
}

ProgressHUD::Mode ProgressHUD::mode() const
{
    // Reads m_latest, so a value just set is returned at once, before the queued present has put
    // it on the screen.
    std::lock_guard lock(m_mutex);
    return m_latest.mode;
}

QString ProgressHUD::labelText() const
{
    std::lock_guard lock(m_mutex);
    return m_latest.labelText;
}

float ProgressHUD::progress() const
{
    std::lock_guard lock(m_mutex);
    return m_latest.progress;
}

void ProgressHUD::setDimBackground(bool dim)
{
    m_dim = dim;
    update();
}

void ProgressHUD::setMinSize(QSize size)
{
    m_minSize = size;
    present(m_shown);
}

void ProgressHUD::present(const State &state)
{
    m_shown = state;
    // The spinner is started only on a visible overlay; a mode set while hidden takes effect when
    // show calls present again. In the other modes it is stopped and paintEvent draws what is
    // needed.
    const bool spinning = state.mode == Mode::Indeterminate && isVisible();
    if (spinning) {
        m_spinner->move(indicatorRectIn(panelRect()).topLeft());
        m_spinner->startAnimating();
    } else {
        m_spinner->stopAnimating();
    }
    update();
    emit displayChanged();
}

void ProgressHUD::show(bool)
{
    if (QWidget *view = parentWidget())
        setGeometry(view->rect());
    m_focusBefore = window()->focusWidget();
    QWidget::show();
    raise();
    setFocus(Qt::OtherFocusReason);
    {
        std::lock_guard lock(m_mutex);
        // Taken straight from m_latest, because changes posted earlier may still be waiting in the
        // event queue.
        m_shown = m_latest;
    }
    present(m_shown);
}

void ProgressHUD::hide(bool)
{
    const bool wasVisible = isVisible();
    m_spinner->stopAnimating();
    // Hidden before the focus is given back: while visible, the FocusOut branch in event would
    // pull it in again.
    QWidget::hide();
    Window::giveFocusBack(m_focusBefore);
    if (wasVisible)
        emit hudWasHidden();
    if (m_removeOnHide)
        deleteLater();
}

void ProgressHUD::showWhileExecuting(std::function<void()> task, bool animated)
{
    // exchange sets the flag and returns its old value in one step. A call made while a task runs
    // is dropped, not queued.
    if (m_taskRunning.exchange(true))
        return;
    if (m_task.joinable())
        m_task.join();
    show(animated);
    m_task = std::thread([this, task = std::move(task)] {
        if (task)
            task();
        // Queued behind every change the task made.
        QMetaObject::invokeMethod(this, [this] { taskEnded(); }, Qt::QueuedConnection);
    });
}

void ProgressHUD::taskEnded()
{
    // Posting this call was the thread's last step, so the wait is short. The flag falls before
    // hide, so a slot on hudWasHidden finds showWhileExecuting ready for the next task.
    if (m_task.joinable())
        m_task.join();
    m_taskRunning.store(false);
    hide(true);
}

QSize ProgressHUD::indicatorSize() const
{
    switch (m_shown.mode) {
    case Mode::Indeterminate:
    case Mode::Determinate:
        return {indicator(), indicator()};
    // A picture of 80 x 80 pixels at ratio 2 is 40 points wide; an interface scale of 1.5 makes
    // that 60 x 60.
    case Mode::CustomView:
        // A picture made for a denser screen (device pixel ratio 2) shows at its size in points.
        return m_shown.customView.isNull() ? QSize(0, 0)
                                           : (m_shown.customView.deviceIndependentSize() * style::interfaceScale()).toSize();
    case Mode::Text:
        return {0, 0};
    }
    return {0, 0};
}

QRect ProgressHUD::indicatorRectIn(const QRect &panel) const
{
    const QSize indicator = indicatorSize();
    const int label = m_shown.labelText.isEmpty() ? 0 : QFontMetrics(labelFont()).height() + padding();
    // QRect counts its right edge as left + width - 1, so center() falls short of the middle and
    // the 1 makes up for it: left 100 and width 100 give center 149, and an indicator 37 wide
    // starts at 150 - 18 = 132.
    return QRect(panel.center().x() + 1 - indicator.width() / 2,
                 panel.top() + (panel.height() - indicator.height() - label) / 2, indicator.width(),
                 indicator.height());
}

QRect ProgressHUD::panelRect() const
{
    const QSize indicator = indicatorSize();
    const QFontMetrics metrics(labelFont());
    const int available = std::max(0, width() - 4 * margin());
    const QString label = metrics.elidedText(m_shown.labelText, Qt::ElideRight, available);
    const QSize text = label.isEmpty() ? QSize(0, 0) : QSize(metrics.horizontalAdvance(label), metrics.height());
    // With margin 20, padding 4, an indicator of 37 x 37 and a label of 100 x 19, w is 100 + 40 =
    // 140 and h is 37 + 19 + 40 + 4 = 100.
    int w = std::max(indicator.width(), text.width()) + 2 * margin();
    int h = indicator.height() + text.height() + 2 * margin();
    if (indicator.height() > 0 && text.height() > 0)
        h += padding();
    const QSize least = (QSizeF(m_minSize) * style::interfaceScale()).toSize(); // given for a phone
    w = std::min(std::max(w, least.width()), std::max(width(), 1));
    h = std::min(std::max(h, least.height()), std::max(height(), 1));
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dim) {
        // Darker towards the edges, so the panel stands out in a soft light.
        QRadialGradient gradient(rect().center(), std::max(width(), height()) / 1.4);
        gradient.setColorAt(0.0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 191));
        p.fillRect(rect(), gradient);
    }
    const QRect panel = panelRect();
    QPainterPath path;
    path.addRoundedRect(panel, cornerRadius(), cornerRadius());
    p.fillPath(path, QColor(0, 0, 0, int(255 * kPanelOpacity)));

    const QSize indicator = indicatorSize();
    const QRect indicatorRect = indicatorRectIn(panel);
    if (m_shown.mode == Mode::Determinate) {
        // A white ring with a pie filling clockwise from the top.
        const double unit = style::interfaceScale();
        const QRectF circle = QRectF(indicatorRect).adjusted(unit, unit, -unit, -unit);
        p.setPen(QPen(Qt::white, 2 * unit));
        p.setBrush(QColor(255, 255, 255, 25));
        p.drawEllipse(circle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QRectF pie = circle.adjusted(3 * unit, 3 * unit, -3 * unit, -3 * unit);
        // Qt counts pie angles in sixteenths of a degree, with negative spans clockwise. The start
        // of 1440 is 12 o'clock, and a progress of 0.25 spans -1440, a quarter turn.
        p.drawPie(pie, 90 * 16, -int(m_shown.progress * 360 * 16));
    } else if (m_shown.mode == Mode::CustomView && !m_shown.customView.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(indicatorRect, m_shown.customView);
    }
    if (!m_shown.labelText.isEmpty()) {
        p.setFont(labelFont());
        p.setPen(Qt::white);
        const QFontMetrics metrics(labelFont());
        const QRect textRect(panel.left() + margin() / 2, indicatorRect.bottom() + 1 + (indicator.height() ? padding() : 0),
                             panel.width() - margin(), metrics.height());
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                   metrics.elidedText(m_shown.labelText, Qt::ElideRight, textRect.width()));
    }
}

// Keeps the overlay fitted to its parent. The spinner is moved by hand because it is a child
// widget, while the rest of the panel is painted. raise is queued because ChildAdded can arrive
// before the new child is fully built.
bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_spinner->move(indicatorRectIn(panelRect()).topLeft());
        update();
    } else if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible()) {
        // A screen pushed under a showing overlay must not cover it.
        QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Nothing under the overlay is reachable while it shows.
void ProgressHUD::mousePressEvent(QMouseEvent *event) { event->accept(); }
void ProgressHUD::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void ProgressHUD::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void ProgressHUD::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void ProgressHUD::wheelEvent(QWheelEvent *event) { event->accept(); }
// The mouse attribute set in the constructor does not cover keys, which would go on to the parent
// if not accepted. Tab is normally used up by QWidget::event before it gets here, so event watches
// FocusOut for it.
void ProgressHUD::keyPressEvent(QKeyEvent *event) { event->accept(); }
void ProgressHUD::keyReleaseEvent(QKeyEvent *event) { event->accept(); }

bool ProgressHUD::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        event->accept();
        return true;
    // Posted so that the focus change finishes first. Visibility is tested again on arrival
    // because hide may have run in between.
    case QEvent::FocusOut:
        // Tab must not walk to a control under the overlay.
        if (isVisible())
            QMetaObject::invokeMethod(this, [this] { if (isVisible()) setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace platform::ui
