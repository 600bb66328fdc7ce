#pragma once

#include "platform/foundation/ProgressSink.h"

#include <QColor>
#include <QWidget>

namespace platform::ui {

// A thin horizontal bar, filled from the left by progress 0..1. As a progress sink it can
// be handed to a transfer; a value set from another thread is applied on the main thread.
class ProgressBar : public QWidget, public ProgressSink
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor progressColor READ progressColor WRITE setProgressColor)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor)
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    void setProgress(double fraction) override; // clamped to 0..1; NaN counts as 0
    double progress() const { return m_progress; }

    void setProgressColor(const QColor &color);
    QColor progressColor() const { return m_fill; }
    void setTrackColor(const QColor &color);
    QColor trackColor() const { return m_track; }

    QSize sizeHint() const override { return {150, 9}; }

signals:
    void progressChanged(double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0.0;
    QColor m_fill;
    QColor m_track;
};

} // namespace platform::ui
