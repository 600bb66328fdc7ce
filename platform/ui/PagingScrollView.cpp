/*
 * Scrolls a content widget by moving it inside the view, page by page when paging is on. Mouse
 * events reach press(), move() and release() either through the event filter on the content's
 * widgets, before those widgets see them, or through the view's own handlers; m_handled keeps the
 * handlers from repeating what the filter has done. A drag ends in settle(), which picks the
 * resting place and animates to it, and endUserScroll() tells listeners of the end. Pointer,
 * wheel, keys, animation and resizing all move the content through applyOffset().
 */
#include "platform/ui/PagingScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr int kSnapMs = 300;
constexpr int kDecelerationMs = 600;
constexpr double kFlickSpeed = 300.0;    // points per second that turn a release into a flick
// Only about the last 100 ms of a drag count for the release speed, so a fast start followed by a
// slow end is no flick.
constexpr quint64 kVelocityWindowMs = 100;
// Samples closer together than this give no speed: dividing by so short a time would turn a small
// jitter into a flick.
constexpr quint64 kMinVelocitySpanMs = 15;
// Qt's angle delta for one notch of an ordinary wheel.
constexpr double kNotch = 120.0;
constexpr double kPointsPerNotch = 60.0;
} // namespace

PagingScrollView::PagingScrollView(QWidget *parent) : QWidget(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("scrollContent"));
    watch(m_content);
    setContentSize(QSizeF(0, 0));

    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyOffset(value.toPointF()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // Only a movement begun by the user reports its end. The flag is cleared first, because a
        // listener may start a new animation, which sets it anew.
        if (m_animationFromUser) {
            m_animationFromUser = false;
            endUserScroll();
        }
    });

    // Pixel (touchpad) scrolling has no end event: a short quiet spell ends it.
    m_wheelIdle.setSingleShot(true);
    m_wheelIdle.setInterval(150);
    connect(&m_wheelIdle, &QTimer::timeout, this, [this] {
        // A drag or a running animation brings the content to rest by itself.
        if (m_dragging || m_animation.state() == QAbstractAnimation::Running)
            return;
        settle(QPointF());
    });
}

PagingScrollView::~PagingScrollView()
{
    // Nothing may call the delegate while the view is being taken apart.
    m_animation.stop();
    m_delegate.reset();
}

void PagingScrollView::addSubview(QWidget *view)
{
    if (!view || view == m_content)
        return;
    // Keeps the view where it is on the screen: with the content scrolled by 320, a view at x 10
    // in this widget lands at x 330 in the content. An old parent must be the content or one of
    // its ancestors, as mapFrom() requires.
    const QPoint at = view->parentWidget() ? m_content->mapFrom(view->parentWidget(), view->pos()) : view->pos();
    // isHidden() is also true for a widget that was never shown. Only one hidden by an explicit
    // call stays hidden; the others are shown again, since setParent() hides them.
    const bool hidden = view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    view->setParent(m_content);
    view->move(at);
    if (!hidden)
        view->show();
}

void PagingScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size.expandedTo(QSizeF(0, 0));
    // Rounded up, so a fractional size does not cut off the last pixel.
    m_content->resize(std::ceil(m_contentSize.width()), std::ceil(m_contentSize.height()));
    // Smaller content can leave the old offset beyond the new end.
    applyOffset(clamped(m_offset));
}

QPointF PagingScrollView::maximumContentOffset() const
{
    // Zero on an axis where the content fits; the other methods take that to mean the axis does
    // not scroll.
    return {std::max(0.0, m_contentSize.width() - width()), std::max(0.0, m_contentSize.height() - height())};
}

void PagingScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // A pending wheel settle would otherwise move the content away from the offset set here.
    m_wheelIdle.stop();
    if (animated) {
        animateTo(offset, kSnapMs, false);
    } else {
        m_animation.stop();
        // Applied as given, without the clamping that the animated way does in animateTo().
        applyOffset(offset);
    }
}

int PagingScrollView::currentPage() const
{
    const double w = width();
    if (w <= 0)
        return 0;
    // The page changes at the half: at width 320, offset 159 gives floor(-0.003) + 1 = 0 and
    // offset 160 gives floor(0) + 1 = 1.
    return int(std::floor((m_offset.x() - w / 2.0) / w)) + 1;
}

int PagingScrollView::numberOfPages() const
{
    const double w = width();
    // A started page counts as a whole one, so 2.5 widths make 3 pages. The tiny subtraction keeps
    // a rounding error just above 3.0 from making a fourth.
    return w <= 0 ? 0 : int(std::ceil(m_contentSize.width() / w - 1e-9));
}

void PagingScrollView::scrollToPage(int page, bool animated)
{
    setContentOffset(clamped(QPointF(page * double(width()), m_offset.y())), animated);
}

void PagingScrollView::keyPressEvent(QKeyEvent *event)
{
    if (turnPageByKey(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// Returns whether the key is used up. At the first or last page it still is, so that a button's
// own arrow handling does not move the focus instead.
bool PagingScrollView::turnPageByKey(int key)
{
    int step = 0;
    if (key == Qt::Key_Right || key == Qt::Key_PageDown)
        step = 1;
    else if (key == Qt::Key_Left || key == Qt::Key_PageUp)
        step = -1;
    if (!m_paging || step == 0 || width() <= 0)
        return false;
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs its
    // bounds in order.
    const int page = std::clamp(currentPage() + step, 0, std::max(0, numberOfPages() - 1));
    if (page == currentPage())
        return true;
    // Not animated: the search below needs the controls at their final positions.
    scrollToPage(page, false);
    QList<QWidget *> onPage;
    for (QWidget *child : m_content->findChildren<QWidget *>()) {
        if (!child->isVisible() || !child->isEnabled() || !(child->focusPolicy() & Qt::TabFocus))
            continue;
        // Only controls wholly in view qualify, so the focus does not land on a neighbouring page.
        if (rect().contains(QRect(child->mapTo(this, QPoint()), child->size())))
            onPage.append(child);
    }
    // Reading order, top to bottom and then left to right, so that the first entry gets the focus.
    std::sort(onPage.begin(), onPage.end(), [this](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(this, QPoint()), pb = b->mapTo(this, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    if (!onPage.isEmpty())
        onPage.first()->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool PagingScrollView::isDecelerating() const
{
    return m_animationFromUser && m_animation.state() == QAbstractAnimation::Running;
}

// --- pointer -----------------------------------------------------------------------------

QPointF PagingScrollView::pointOf(const QMouseEvent *event) const
{
    // From the desktop's point back through every view and scale between, to this view.
    return mapFromGlobal(event->globalPosition());
}

// Starts following the pointer but returns false, so the child under it still gets its press and a
// plain tap works as a click.
bool PagingScrollView::press(const QPointF &point, quint64 timestamp, QWidget *child)
{
    // A press catches a moving page where it is, as a finger does.
    const bool wasMoving = m_animation.state() == QAbstractAnimation::Running;
    m_animation.stop();
    // Remembers that a user's movement was interrupted, so release() settles it and its end is
    // still reported.
    m_animationFromUser = m_animationFromUser && wasMoving;
    m_wheelIdle.stop();
    m_tracking = true;
    m_dragging = false;
    m_pressPoint = point;
    m_pressOffset = m_offset;
    const double w = std::max(1, width()), h = std::max(1, height());
    // The page at the press is the reference for settleTarget(), which goes at most one page away
    // from it.
    m_pressPage = QPointF(std::round(m_offset.x() / w), std::round(m_offset.y() / h));
    m_pressChild = child;
    m_samples = {{point, timestamp}};
    return false;
}

bool PagingScrollView::move(const QPointF &point, quint64 timestamp)
{
    if (!m_tracking)
        return false;
    m_samples.append({point, timestamp});
    // Two samples are kept however old, so a pointer held still before the release yields a speed
    // near zero.
    while (m_samples.size() > 2 && timestamp > m_samples.first().ms + kVelocityWindowMs)
        m_samples.removeFirst();

    const QPointF delta = point - m_pressPoint;
    const QPointF max = maximumContentOffset();
    const bool scrollsX = max.x() > 0, scrollsY = max.y() > 0;
    if (!m_dragging) {
        // Only axes that can scroll count: a vertical pull over content that scrolls sideways
        // leaves the child its click.
        const double along = std::max(scrollsX ? std::abs(delta.x()) : 0.0, scrollsY ? std::abs(delta.y()) : 0.0);
        if (along < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        // The child under the press must not take this gesture for a click: it gets a
        // release far outside itself.
        if (QWidget *child = m_pressChild) {
            const QPointF away(-1e6, -1e6);
            QMouseEvent cancel(QEvent::MouseButtonRelease, away, child->mapToGlobal(away), Qt::LeftButton,
                               Qt::NoButton, Qt::NoModifier);
            // The release sent here passes through this view's own event filter; the flag lets it
            // through to the child and keeps it from ending the drag.
            m_sendingCancel = true;
            QCoreApplication::sendEvent(child, &cancel);
            m_sendingCancel = false;
        }
    }
    // Content follows the pointer, so the offset runs against it: pressed at offset 320 and moved
    // 50 to the right gives 270.
    QPointF target = m_pressOffset - delta;
    if (!scrollsX)
        target.setX(m_offset.x());
    if (!scrollsY)
        target.setY(m_offset.y());
    applyOffset(rubberBand(target));
    return true;
}

bool PagingScrollView::release(const QPointF &point, quint64 timestamp)
{
    if (!m_tracking)
        return false;
    // Takes in the last point and its time; this can even be the step that begins the drag.
    move(point, timestamp);
    m_tracking = false;
    const bool dragged = m_dragging;
    m_dragging = false;
    m_pressChild = nullptr;
    if (dragged) {
        // The tracking state is already cleared here, since settle() may call listeners at once.
        // The true returned next keeps the release from the child, which has had its far-away one.
        settle(velocity());
        return true;
    }
    // A tap that stopped a moving page: let it come to rest where it belongs.
    if (m_animationFromUser || clamped(m_offset) != m_offset || (m_paging && settleTarget({}) != m_offset))
        settle(QPointF());
    return false;
}

QPointF PagingScrollView::velocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample &first = m_samples.first();
    const Sample &last = m_samples.last();
    // Added on the right rather than subtracted, as the times are unsigned and a difference below
    // zero would wrap.
    if (last.ms < first.ms + kMinVelocitySpanMs)
        return {};
    const quint64 span = last.ms - first.ms;
    // Points per second in terms of the offset, hence the minus: a pointer going from x 200 to x
    // 150 in 50 ms gives +1000, a flick to the next page.
    return -(last.point - first.point) * (1000.0 / double(span));
}

QPointF PagingScrollView::settleTarget(const QPointF &v) const
{
    if (!m_paging) {
        // Glide on for a moment at the release speed.
        return clamped(m_offset + v * 0.35);
    }
    const double w = std::max(1, width()), h = std::max(1, height());
    // At width 320 and offset 400, which is 1.25 pages, a fast forward flick gives floor(1.25) + 1
    // = 2, a fast backward one ceil(1.25) - 1 = 1, and a slow release the nearest page, 1. The
    // clamp then allows one page either way from where the press began.
    auto pageOn = [](double offset, double extent, double speed, double pressPage) {
        double page;
        if (speed > kFlickSpeed)
            page = std::floor(offset / extent) + 1;
        else if (speed < -kFlickSpeed)
            page = std::ceil(offset / extent) - 1;
        else
            page = std::floor(offset / extent + 0.5);
        return std::clamp(page, pressPage - 1, pressPage + 1);
    };
    const double px = pageOn(m_offset.x(), w, v.x(), m_pressPage.x());
    const double py = maximumContentOffset().y() > 0 ? pageOn(m_offset.y(), h, v.y(), m_pressPage.y()) : 0.0;
    return clamped(QPointF(px * w, maximumContentOffset().y() > 0 ? py * h : m_offset.y()));
}

void PagingScrollView::settle(const QPointF &v)
{
    const QPointF target = settleTarget(v);
    // Already at rest: no animation will run, so the end is reported here.
    if (target == m_offset) {
        m_animationFromUser = false;
        endUserScroll();
        return;
    }
    animateTo(target, m_paging ? kSnapMs : kDecelerationMs, true);
}

void PagingScrollView::animateTo(const QPointF &target, int milliseconds, bool fromUser)
{
    m_animation.stop();
    const QPointF end = clamped(target);
    m_animationFromUser = fromUser;
    // With nowhere to go there is no finished signal to wait for; a user's movement still gets its
    // end.
    if (end == m_offset) {
        if (fromUser) {
            m_animationFromUser = false;
            endUserScroll();
        }
        return;
    }
    m_animation.setStartValue(m_offset);
    m_animation.setEndValue(end);
    m_animation.setDuration(milliseconds);
    m_animation.start();
}

void PagingScrollView::endUserScroll()
{
    // A slot of the signal may delete the view; the pointer is checked before the members are
    // touched again.
    QPointer<PagingScrollView> self(this);
    emit didEndDecelerating();
    if (self && m_delegate)
        m_delegate->scrollViewDidEndDecelerating(this);
}

QPointF PagingScrollView::clamped(const QPointF &offset) const
{
    const QPointF max = maximumContentOffset();
    return {std::clamp(offset.x(), 0.0, max.x()), std::clamp(offset.y(), 0.0, max.y())};
}

QPointF PagingScrollView::rubberBand(const QPointF &offset) const
{
    const QPointF inside = clamped(offset);
    // Without bouncing the content stops at the edge. With it, a pull to 700 where 640 is the end
    // shows 640 + 30 = 670.
    if (!m_bounces)
        return inside;
    // Past an edge the content follows the pointer at half speed.
    return inside + (offset - inside) * 0.5;
}

void PagingScrollView::applyOffset(const QPointF &offset)
{
    if (offset == m_offset && m_content->pos() == -offset.toPoint())
        return;
    const bool changed = offset != m_offset;
    m_offset = offset;
    // The widget sits on whole pixels while m_offset keeps the fraction, so small steps add up
    // without loss.
    m_content->move(-int(std::lround(offset.x())), -int(std::lround(offset.y())));
    // Listeners hear only of a changed offset, not of a content widget merely put back in its
    // place.
    if (!changed)
        return;
    QPointer<PagingScrollView> self(this);
    emit scrolled(m_offset);
    if (self && m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

// --- events -----------------------------------------------------------------------------

void PagingScrollView::watch(QObject *object)
{
    // Covers the whole tree of widgets present now; those added later come in through ChildAdded
    // in eventFilter().
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool PagingScrollView::alreadyHandled(const QMouseEvent *event) const
{
    // An event that a child ignores travels up to this view with the same type, global position
    // and time, which is how it is known again.
    return m_handled && m_handled->type == event->type() && m_handled->global == event->globalPosition()
        && m_handled->timestamp == event->timestamp();
}

void PagingScrollView::remember(const QMouseEvent *event)
{
    m_handled = Handled{event->type(), event->globalPosition(), event->timestamp()};
    QPointer<PagingScrollView> self(this);
    // Forgotten on the next turn of the event loop, when the event has finished travelling up, so
    // a later one is not taken for it.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_handled.reset();
    });
}

bool PagingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
        return false;
    }
    if (!watched->isWidgetType() || m_sendingCancel)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // A button would take the arrows to move the focus as Tab does; here they turn the page.
        // A text field keeps its arrows.
        return qobject_cast<QAbstractButton *>(widget) && turnPageByKey(static_cast<QKeyEvent *>(event)->key());
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        remember(mouse);
        // A press on the bare content has no child whose click would need cancelling.
        return press(pointOf(mouse), mouse->timestamp(), widget == m_content ? nullptr : widget);
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        remember(mouse);
        return move(pointOf(mouse), mouse->timestamp());
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        remember(mouse);
        return release(pointOf(mouse), mouse->timestamp());
    }
    default:
        return false;
    }
}

void PagingScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!alreadyHandled(event) && !m_sendingCancel)
        press(pointOf(event), event->timestamp(), nullptr);
    // Accepted, so the press goes no further up and the moves and the release that follow come to
    // this view.
    event->accept();
}

void PagingScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!alreadyHandled(event) && !m_sendingCancel)
        move(pointOf(event), event->timestamp());
    event->accept();
}

void PagingScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!alreadyHandled(event) && !m_sendingCancel)
        release(pointOf(event), event->timestamp());
    event->accept();
}

void PagingScrollView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore(); // zoom gestures belong to whoever is under the pointer
        return;
    }
    const QPointF max = maximumContentOffset();
    // Sideways if the content can scroll that way, or if it cannot scroll at all; vertical only
    // when that is the single way to go.
    const bool horizontal = max.x() > 0 || max.y() <= 0;
    // A plain wheel turns a horizontal view sideways.
    auto along = [&](QPointF d) { return horizontal ? (d.x() != 0 ? d.x() : d.y()) : d.y(); };

    m_animationFromUser = false;
    if (!event->pixelDelta().isNull()) {
        m_animation.stop();
        const double d = along(event->pixelDelta());
        applyOffset(clamped(m_offset - (horizontal ? QPointF(d, 0) : QPointF(0, d))));
        m_wheelIdle.start();
        event->accept();
        return;
    }
    const double d = along(event->angleDelta());
    if (d == 0) {
        event->ignore();
        return;
    }
    if (m_paging) {
        // Fine-grained wheels send parts of a notch: four deltas of 30 make one page. The rest is
        // kept, so 150 turns one page and leaves 30.
        m_wheelAccumulator += d;
        if (std::abs(m_wheelAccumulator) < kNotch) {
            event->accept();
            return;
        }
        const int steps = int(m_wheelAccumulator / kNotch);
        m_wheelAccumulator -= steps * kNotch;
        // Step from the page being approached, so quick notches keep counting.
        const QPointF from = m_animation.state() == QAbstractAnimation::Running ? m_animation.endValue().toPointF() : m_offset;
        if (horizontal) {
            const double w = std::max(1, width());
            // A positive delta goes back: from offset 640 at width 320, one step gives (2 - 1) *
            // 320 = 320. animateTo() clamps steps beyond either end.
            animateTo(QPointF((std::round(from.x() / w) - steps) * w, from.y()), kSnapMs, true);
        } else {
            const double h = std::max(1, height());
            animateTo(QPointF(from.x(), (std::round(from.y() / h) - steps) * h), kSnapMs, true);
        }
    } else {
        m_animation.stop();
        // One notch of 120 moves 60 points, half a notch 30.
        const double points = d / kNotch * kPointsPerNotch;
        applyOffset(clamped(m_offset - (horizontal ? QPointF(points, 0) : QPointF(0, points))));
        m_wheelIdle.start();
    }
    event->accept();
}

void PagingScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_paging && event->oldSize().width() > 0 && m_animation.state() != QAbstractAnimation::Running) {
        // Keep showing the same page at the new width.
        const double page = std::round(m_offset.x() / event->oldSize().width());
        // At width 320 offset 640 is page 2; at width 400 it becomes 800. While an animation runs,
        // the offset is only kept within range.
        applyOffset(clamped(QPointF(page * width(), m_offset.y())));
    } else {
        applyOffset(clamped(m_offset));
    }
}

} // namespace platform::ui
