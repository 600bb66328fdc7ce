#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QWidget;

namespace platform::ui {

// The page a phone screen is drawn for (320 points wide, as tall as the phone), put on the
// device's screen: at its own size on the phones, and on the pad at the largest whole
// multiple that fits, centred, as a tablet shows a phone's screen. Layouts give their
// rectangles in the page's points; the screen's widgets get them mapped.
class DesignPage
{
public:
    static constexpr int kWidth = 320;

    DesignPage() = default;
    DesignPage(QSize screenPoints, QSizeF pageSize);
    // The page for the current device: 320 x 480, or 320 x 568 on the taller phone.
    static DesignPage forCurrentDevice();

    double scale() const { return m_scale; }
    // The pixels a point of the page takes in the window: the page's scale on the window's.
    double pixelsPerPoint() const;
    QPointF origin() const { return m_origin; }
    QSizeF size() const { return m_size; }
    // The page on the screen.
    QRect screenRect() const { return map(QRectF(QPointF(), m_size)); }

    QPointF map(QPointF pagePoint) const { return m_origin + pagePoint * m_scale; }
    QRect map(const QRectF &pageRect) const;
    QRectF mapF(const QRectF &pageRect) const;
    QPointF unmap(QPointF screenPoint) const { return (screenPoint - m_origin) / m_scale; }
    QRectF unmap(const QRectF &screenRect) const;
    int length(double pagePoints) const;

    // The same page with its content moved down by `pagePoints` (in the page's points): a part
    // of a layout drawn lower on a taller screen keeps the design's coordinates.
    DesignPage shiftedDown(double pagePoints) const;

    // Gives the widget a rectangle of the page.
    void place(QWidget *widget, const QRectF &pageRect) const;
    // Maps the geometry and the font of every widget below root that a layout file placed
    // by hand (not inside a Qt layout), reading their geometry as page rectangles.
    void applyToDesigned(QWidget *root) const;

private:
    double m_scale = 1.0;
    QPointF m_origin;
    QSizeF m_size{kWidth, 480};
};

} // namespace platform::ui
