/*
 * Paints a centred row of dots from a page count and a current page. Setters store a value and
 * schedule a repaint; the current page is kept within the count, and its signal fires on real
 * changes only.
 */
#include "platform/ui/PageIndicator.h"

#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kDot = 7.0;
constexpr double kPitch = 16.0; // dot plus gap
} // namespace

PageIndicator::PageIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageIndicator::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Clamps the current page to the new count: on page 4 of 5, a drop to 3 pages moves it to 2
    // and emits the signal.
    setCurrentPage(m_current);
    updateGeometry();
    update();
}

void PageIndicator::setCurrentPage(int page)
{
    const int clamped = std::clamp(page, 0, std::max(0, m_pages - 1));
    if (clamped == m_current)
        return;
    m_current = clamped;
    update();
    emit currentPageChanged(m_current);
}

void PageIndicator::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageIndicator::setPageIndicatorColor(const QColor &color)
{
    m_dotColor = color;
    update();
}

void PageIndicator::setCurrentPageIndicatorColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

QSize PageIndicator::sizeForNumberOfPages(int pages) const
{
    // Three pages give 3 * 16 + 8 = 56 wide.
    return {int(std::max(0, pages) * kPitch + 8), 37};
}

void PageIndicator::paintEvent(QPaintEvent *)
{
    if (m_pages == 0 || (m_pages == 1 && m_hidesForSinglePage))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // No gap follows the last dot: three dots take 2 * 16 + 7 = 39, so in a width of 56 the first
    // starts at 8.5.
    const double rowWidth = (m_pages - 1) * kPitch + kDot;
    double x = (width() - rowWidth) / 2.0;
    const double y = (height() - kDot) / 2.0;
    for (int i = 0; i < m_pages; ++i, x += kPitch) {
        const QRectF dot(x, y, kDot, kDot);
        // A thin dark ring keeps the light dots visible on light backgrounds.
        p.setPen(QPen(QColor(0, 0, 0, 45), 1.0));
        p.setBrush(i == m_current ? m_currentColor : m_dotColor);
        p.drawEllipse(dot);
    }
}

} // namespace platform::ui
