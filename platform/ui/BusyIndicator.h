#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

// The activity indicator: twelve spokes whose brightness runs round while it animates.
// With hidesWhenStopped (the default) it is hidden whenever it is not animating.
class BusyIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool hidesWhenStopped READ hidesWhenStopped WRITE setHidesWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }

    void setHidesWhenStopped(bool hides);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override { return {37, 37}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
    QColor m_color = Qt::white;
};

} // namespace platform::ui
