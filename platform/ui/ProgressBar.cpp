/*
 * Draws a rounded track with a gradient fill whose width follows a fraction. setProgress() called
 * off the main thread posts itself there; on the main thread it stores the value, then repaints
 * and signals only if it changed.
 */
#include "platform/ui/ProgressBar.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Style.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace platform::ui {

ProgressBar::ProgressBar(QWidget *parent) : QWidget(parent), m_fill(style::accent()), m_track(style::track())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setProgress(double fraction)
{
    if (!MainQueue::isMainThread()) {
        // The bar may be destroyed before the posted call runs; the guarded pointer is then null
        // and the value is dropped.
        QPointer<ProgressBar> self(this);
        MainQueue::async([self, fraction] {
            if (self)
                self->setProgress(fraction);
        });
        return;
    }
    // Infinity counts as 0 like NaN, while a finite 1.7 becomes 1.
    const double value = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (value == m_progress)
        return;
    m_progress = value;
    update();
    emit progressChanged(value);
}

void ProgressBar::setProgressColor(const QColor &color)
{
    m_fill = color;
    update();
}

void ProgressBar::setTrackColor(const QColor &color)
{
    m_track = color;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The bar keeps its thickness centred, whatever height the layout gives the widget.
    const double thickness = std::min<double>(height(), 9.0);
    const QRectF track(0.5, (height() - thickness) / 2.0, width() - 1.0, thickness);
    const double radius = thickness / 2.0;
    p.setBrush(m_track);
    p.drawRoundedRect(track, radius, radius);
    // Without this return the minimum width below would show a dot at zero progress.
    if (m_progress <= 0.0)
        return;
    QRectF fill = track;
    // The fill is never narrower than it is thick, so its ends stay round: 1% of a 149 point track
    // would be 1.49, but 9 is drawn.
    fill.setWidth(std::max(thickness, track.width() * m_progress));
    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
    gradient.setColorAt(0.0, m_fill.lighter(118));
    gradient.setColorAt(1.0, m_fill);
    p.setBrush(gradient);
    p.drawRoundedRect(fill, radius, radius);
}

} // namespace platform::ui
