/*
 * Paints one picture, or the current one of a timed list, under an affine transform. Bounds,
 * centre and transform are the source of truth: their setters end in applyGeometry, which derives
 * the widget's rectangle from them, and a geometry imposed from outside flows back only while the
 * transform is the identity. startAnimating sets the timer, each tick advances the index, and
 * paintEvent asks shownImage what to draw.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>

#include <cmath>

namespace platform::ui {

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    m_animationTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_animationTimer, &QTimer::timeout, this, &ImageView::advanceAnimation);
    m_bounds = size();
    // QRectF, because QRect's integer centre of a 100 pixel width starting at 0 would be 49, not
    // 50.
    m_center = QRectF(geometry()).center();
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageView::setAnimationImages(const QList<QImage> &images)
{
    m_animationImages = images;
    m_animationIndex = 0;
    if (images.isEmpty())
        stopAnimating();
    update();
}

void ImageView::startAnimating()
{
    if (m_animationImages.isEmpty())
        return;
    double duration = m_animationDuration;
    if (duration <= 0.0)
        duration = m_animationImages.size() / 30.0; // the phone's default: 30 pictures a second
    // The duration covers one whole cycle: 4 pictures in 1 second give 250 ms each. At least 1 ms,
    // because a zero interval would fire on every pass of the event loop.
    const int interval = std::max(1, int(std::lround(duration * 1000.0 / m_animationImages.size())));
    m_animationIndex = 0;
    m_cyclesDone = 0;
    m_animationTimer.start(interval);
    update();
}

void ImageView::stopAnimating()
{
    m_animationTimer.stop();
    update();
}

void ImageView::advanceAnimation()
{
    if (m_animationImages.isEmpty()) {
        stopAnimating();
        return;
    }
    ++m_animationIndex;
    if (m_animationIndex >= m_animationImages.size()) {
        m_animationIndex = 0;
        ++m_cyclesDone;
        // With 3 pictures and a repeat count of 2 the sixth tick ends the run; from then on
        // shownImage falls back to the still picture.
        if (m_repeatCount > 0 && m_cyclesDone >= m_repeatCount) {
            stopAnimating();
            return;
        }
    }
    update();
}

const QImage &ImageView::shownImage() const
{
    if (isAnimating() && !m_animationImages.isEmpty())
        return m_animationImages.at(m_animationIndex % m_animationImages.size());
    return m_image;
}

QSizeF ImageView::boundsSize() const { return m_bounds; }

void ImageView::setBoundsSize(const QSizeF &size)
{
    m_bounds = size;
    applyGeometry();
}

QPointF ImageView::center() const { return m_center; }

void ImageView::setCenter(const QPointF &center)
{
    m_center = center;
    applyGeometry();
}

void ImageView::setTransform(const QTransform &transform)
{
    m_transform = transform;
    applyGeometry();
}

QRectF ImageView::frame() const
{
    // Bounds of 100 x 50 turned by 90 degrees about the centre (200, 100) give a frame of 50 x 100
    // at (175, 50).
    const QRectF local(-m_bounds.width() / 2.0, -m_bounds.height() / 2.0, m_bounds.width(), m_bounds.height());
    return m_transform.mapRect(local).translated(m_center);
}

double ImageView::rotationAngle() const { return std::atan2(m_transform.m12(), m_transform.m11()); }

void ImageView::applyGeometry()
{
    m_geometryFromTransform = true;
    // Noted before setGeometry, since the move and resize events it causes compare against it, at
    // once or, for a hidden widget, when it is shown.
    m_appliedGeometry = frame().toAlignedRect();
    setGeometry(m_appliedGeometry);
    m_geometryFromTransform = false;
    update();
}

void ImageView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Events queued while hidden arrive later; the geometry we set ourselves keeps its exact centre.
    if (!m_geometryFromTransform && m_transform.isIdentity() && geometry() != m_appliedGeometry)
        m_center = QRectF(geometry()).center();
}

void ImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_geometryFromTransform && m_transform.isIdentity() && geometry() != m_appliedGeometry) {
        m_bounds = size();
        m_center = QRectF(geometry()).center();
    }
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QImage &picture = shownImage();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Paint in the view's own (untransformed) coordinates, centred on its centre.
    painter.translate(m_center - QPointF(geometry().topLeft()));
    painter.setTransform(m_transform, true);
    painter.drawImage(QRectF(-m_bounds.width() / 2.0, -m_bounds.height() / 2.0, m_bounds.width(), m_bounds.height()),
                      picture);
}

} // namespace platform::ui
