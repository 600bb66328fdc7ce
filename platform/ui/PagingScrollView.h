#pragma once

#include "platform/foundation/GuardedPointer.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace platform::ui {

class PagingScrollView;

class ScrollViewDelegate : public Guarded
{
public:
    virtual void scrollViewDidScroll(PagingScrollView *scrollView) = 0;
    // The user's scroll (drag, flick, wheel) has come to rest.
    virtual void scrollViewDidEndDecelerating(PagingScrollView *) {}
};

// A scroll area in the phone's manner: a content widget of contentSize moved by
// contentOffset. The user drags it with the mouse (touch arrives as mouse events), also
// when the press lands on a child such as a button (the child's press is cancelled once
// the drag starts), or scrolls it with the wheel. With pagingEnabled a released drag
// settles on a whole page of the view's width (nearest page, or the next one in the
// direction of a flick), and a wheel notch turns one page.
class PagingScrollView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool pagingEnabled READ isPagingEnabled WRITE setPagingEnabled)
    Q_PROPERTY(bool bounces READ bounces WRITE setBounces)
    Q_PROPERTY(QSizeF contentSize READ contentSize WRITE setContentSize)
    Q_PROPERTY(QPointF contentOffset READ contentOffset WRITE setContentOffset NOTIFY scrolled)
public:
    explicit PagingScrollView(QWidget *parent = nullptr);
    ~PagingScrollView() override;

    QWidget *contentWidget() const { return m_content; }
    // Moves a widget (for example one placed by a layout file) into the content, keeping its position.
    void addSubview(QWidget *view);

    void setContentSize(const QSizeF &size);
    QSizeF contentSize() const { return m_contentSize; }
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset) { setContentOffset(offset, false); }
    void setContentOffset(const QPointF &offset, bool animated);
    QPointF maximumContentOffset() const;

    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    bool isPagingEnabled() const { return m_paging; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool bounces() const { return m_bounces; }

    // The page whose middle the view has passed: floor((x - w/2) / w) + 1.
    int currentPage() const;
    int numberOfPages() const;
    void scrollToPage(int page, bool animated);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const;

    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *delegate() const { return m_delegate.get(); }

signals:
    void scrolled(QPointF offset);
    void didEndDecelerating();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Left and Right (and Page Up/Down) turn the page for someone on the keyboard; the focus
    // goes to the first control on the new page, since Tab reaches only the page in view.
    void keyPressEvent(QKeyEvent *event) override;
    bool turnPageByKey(int key);

private:
    // Speeds come from the events' own timestamps: real input carries the device's time,
    // and synthesized input (all stamped alike) carries no speed, so it never flicks.
    struct Sample {
        QPointF point;
        quint64 ms;
    };

    // The pointer's point in this view's own points (pointOf): a window drawn at another
    // factor than 1 shows the pointer's way on the desktop scaled, not the distance on the page.
    QPointF pointOf(const QMouseEvent *event) const;
    bool press(const QPointF &point, quint64 timestamp, QWidget *child);
    bool move(const QPointF &point, quint64 timestamp);
    bool release(const QPointF &point, quint64 timestamp);
    bool alreadyHandled(const QMouseEvent *event) const;
    void remember(const QMouseEvent *event);
    void watch(QObject *object);

    QPointF clamped(const QPointF &offset) const;
    QPointF rubberBand(const QPointF &offset) const;
    QPointF velocity() const; // of the offset, points per second
    QPointF settleTarget(const QPointF &velocity) const;
    void settle(const QPointF &velocity);
    void animateTo(const QPointF &target, int milliseconds, bool fromUser);
    void applyOffset(const QPointF &offset);
    void endUserScroll();

    QWidget *m_content = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    bool m_paging = false;
    bool m_bounces = true;

    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_pressOffset;
    QPointF m_pressPage; // page (per axis) under the press, so a flick turns one page at most
    QPointer<QWidget> m_pressChild;
    bool m_sendingCancel = false;
    QList<Sample> m_samples;

    // A press on a child that ignores it reaches this view twice: through the filter and
    // then by propagation. The first delivery is remembered until the event loop runs again.
    struct Handled {
        int type = 0;
        QPointF global;
        quint64 timestamp = 0;
    };
    std::optional<Handled> m_handled;

    QVariantAnimation m_animation;
    bool m_animationFromUser = false;
    double m_wheelAccumulator = 0.0;
    QTimer m_wheelIdle;
    GuardedPointer<ScrollViewDelegate> m_delegate;
};

} // namespace platform::ui
