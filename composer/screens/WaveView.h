#pragma once

#include <QWidget>

#include <atomic>

// The microphone level bar: a yellow stroke 100 points wide from the view's origin along its
// x axis, 3 x level points long, clipped to the view (so only half its width shows, and a level
// at or below 0 shows nothing). The view is 320 x 100 and stands turned a quarter turn
// counter-clockwise about its centre, so the bar grows upward; the widget covers the turned
// rectangle. Geometry arguments are in the parent's points.
class WaveView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 100;

    // origin: where the untransformed view's top-left corner stands; the size is always 320 x 100.
    // scale: points of the parent per point of the view (a pad draws the page larger).
    WaveView(QPointF origin, double scale, QWidget *parent = nullptr);

    float x() const { return m_x.load(); }
    void setX(float level) { m_x.store(level); }
    float y = 0.0f; // kept for the layout; nothing reads it

    // The visible length of the bar, in the view's points.
    double barLength() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawLine(QPainter &context) const;

    std::atomic<float> m_x{0.0f};
    double m_scale;
};
