#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QPointF>

namespace platform::ui {

// A drag: left mouse press, moves, release, or one touch point. The translation is the
// pointer's travel in points since the press (or since the last setTranslation); it
// begins at the first move that goes anywhere.
class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    using Action = std::function<void(PanGestureRecognizer *)>;

    explicit PanGestureRecognizer(QWidget *target, Action action = {});

    void setAction(Action action);
    QPointF translation() const { return m_base + (m_last - m_anchor); }
    // Restarts the count from translation, as the phone's setTranslation does (usually to
    // zero after the view has been moved by the current value).
    void setTranslation(const QPointF &translation);
    QPointF value() const { return translation(); }
    void setValue(const QPointF &translation) { setTranslation(translation); }

protected:
    bool handle(QEvent *event) override;
    void reset() override { m_tracking = false; }

private:
    QPointF inWindow(const QPointF &global) const;
    // Points of the view's window.
    void begin(const QPointF &point);
    void moveTo(const QPointF &point);
    void end(const QPointF &point);

    bool m_tracking = false;
    QPointF m_anchor;
    QPointF m_last;
    QPointF m_base;
};

} // namespace platform::ui
