#pragma once

#include <QImage>
#include <QList>
#include <QTimer>
#include <QTransform>
#include <QWidget>

namespace platform::ui {

// A picture view: shows one picture stretched over its bounds, or animates a list of
// pictures (duration per cycle, repeat count, start, stop). Like a phone view it can
// carry an affine transform about its centre; its frame is then the axis-aligned
// bounding rectangle of the transformed bounds, and the widget's geometry follows it.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    void setAnimationImages(const QList<QImage> &images);
    const QList<QImage> &animationImages() const { return m_animationImages; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationRepeatCount(int count) { m_repeatCount = count; } // 0: forever
    int animationRepeatCount() const { return m_repeatCount; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animationTimer.isActive(); }
    int currentAnimationIndex() const { return m_animationIndex; }

    // Geometry in the parent's coordinates.
    QSizeF boundsSize() const;
    void setBoundsSize(const QSizeF &size);
    QPointF center() const;
    void setCenter(const QPointF &center);
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &transform);
    QRectF frame() const; // bounding rectangle of the transformed bounds
    // Rotation of the transform in radians (positive turns clockwise on screen).
    double rotationAngle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void advanceAnimation();
    void applyGeometry();
    const QImage &shownImage() const;

    QImage m_image;
    QList<QImage> m_animationImages;
    double m_animationDuration = 0.0;
    int m_repeatCount = 0;
    int m_animationIndex = 0;
    int m_cyclesDone = 0;
    QTimer m_animationTimer;

    QSizeF m_bounds;
    QPointF m_center;
    QTransform m_transform;
    bool m_geometryFromTransform = false; // the widget geometry is being set from the transform
    QRect m_appliedGeometry;              // the last geometry set from bounds, centre and transform
};

} // namespace platform::ui
