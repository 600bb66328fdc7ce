#include "platform/ui/DesignPage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceFacts.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform::ui {

DesignPage::DesignPage(QSize screenPoints, QSizeF pageSize) : m_size(pageSize)
{
    // On a 768 x 1024 screen a 320 x 480 page fits 2.13 times, so the scale is 2 and the origin
    // (64, 32).
    const double fits = std::min(screenPoints.width() / pageSize.width(), screenPoints.height() / pageSize.height());
    // Whole multiples keep every line of the layout on whole points.
    m_scale = std::max(1.0, std::floor(fits));
    m_origin = QPointF(std::round((screenPoints.width() - pageSize.width() * m_scale) / 2),
                       std::round((screenPoints.height() - pageSize.height() * m_scale) / 2));
    // On a screen smaller than the page the scale stays 1 and the centring offset would be
    // negative; the page then starts at 0 and overflows right and down.
    m_origin.setX(std::max(0.0, m_origin.x()));
    m_origin.setY(std::max(0.0, m_origin.y()));
}

DesignPage DesignPage::forCurrentDevice()
{
    const DeviceFacts &device = DeviceFacts::current();
    const double height = device.model() == DeviceFacts::Model::Phone5 ? 568 : 480;
    return DesignPage(device.screenPoints(), QSizeF(kWidth, height));
}

double DesignPage::pixelsPerPoint() const { return m_scale * Bundle::pixelsPerPoint(); }

QRectF DesignPage::mapF(const QRectF &pageRect) const
{
    return QRectF(map(pageRect.topLeft()), pageRect.size() * m_scale);
}

QRect DesignPage::map(const QRectF &pageRect) const { return mapF(pageRect).toRect(); }

QRectF DesignPage::unmap(const QRectF &screenRect) const
{
    return QRectF(unmap(screenRect.topLeft()), screenRect.size() / m_scale);
}

int DesignPage::length(double pagePoints) const { return int(std::lround(pagePoints * m_scale)); }

DesignPage DesignPage::shiftedDown(double pagePoints) const
{
    DesignPage shifted = *this;
    shifted.m_origin.ry() += std::round(pagePoints * m_scale);
    return shifted;
}

void DesignPage::place(QWidget *widget, const QRectF &pageRect) const { widget->setGeometry(map(pageRect)); }

// Geometry and fonts are overwritten in place, so a second call on the same tree would scale them
// again.
void DesignPage::applyToDesigned(QWidget *root) const
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        QWidget *parent = widget->parentWidget();
        if (!parent || parent->layout())
            continue;
        // Only the page's own children sit at the page's origin; deeper ones are relative
        // to their parent, which is scaled too.
        const QRect designed = widget->geometry();
        if (parent == root)
            place(widget, designed);
        else
            widget->setGeometry(QRectF(QPointF(designed.topLeft()) * m_scale, QSizeF(designed.size()) * m_scale).toRect());
        // Widgets without a font of their own inherit one and are left alone. A font sized in
        // points reports a pixel size of -1 and is skipped too.
        if (widget->testAttribute(Qt::WA_SetFont) && widget->font().pixelSize() > 0) {
            QFont font = widget->font();
            font.setPixelSize(length(font.pixelSize()));
            widget->setFont(font);
        }
    }
}

} // namespace platform::ui
