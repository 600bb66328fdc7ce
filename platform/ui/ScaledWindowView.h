#pragma once

#include <QGraphicsView>
#include <QPointF>

class QGraphicsProxyWidget;

namespace platform::ui {

// Draws a window `factor` times as large as its size in points, and hands the pointer, the
// wheel, the keys and the focus on to it at the points they fall on. Qt's own scale factor
// cannot do this below 1: QPainter never paints at a device pixel ratio under 1, so a window
// shrunk that way gets a smaller native window but draws its content unscaled and cut. The
// view scales by a transform instead, the same way for every factor.
class ScaledWindowView : public QGraphicsView
{
    Q_OBJECT
public:
    // `window` is a top-level widget; it is drawn in this view until the view is deleted,
    // then it is a top-level widget again.
    ScaledWindowView(QWidget *window, double factor);
    ~ScaledWindowView() override;

    double factor() const { return m_factor; }
    // Where a point of the window lies on this view's own native window.
    QPointF toNative(QPointF windowPoint) const;

protected:
    // The window takes the keyboard focus whenever the view has it.
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    QGraphicsProxyWidget *m_proxy = nullptr;
    double m_factor = 1.0;
};

} // namespace platform::ui
