/*
 * Shows a row of titled thumbnails on a PagedListView, for which the strip is both data source and
 * delegate. The setters store their value and reload the list, which then asks cellForRow for
 * cells and has them filled from the stored state. A tap travels from the thumbnail button through
 * the cell's signal to the strip, which turns the cell back into an index and a title. The default
 * mark and banner are painted in code and stay until a setter replaces them.
 */
#include "platform/ui/StripView.h"

#include "platform/ui/ContentText.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
const QString kReuseIdentifier = QStringLiteral("CustomCellIdentifier");

// A rounded ring with a small tick in its corner, drawn at two pixels per point.
QImage drawnSelectionMark()
{
    // 57 points make 114 pixels, so the 6 pixel ring is drawn about 3 points wide in an unscaled
    // cell.
    const int side = StripItemCell::kExtent * 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0xC4, 0x2E), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, side - 8, side - 8), 16, 16);
    const QRectF badge(side - 40, 4, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC4, 0x2E));
    p.drawEllipse(badge);
    QPainterPath tick;
    tick.moveTo(badge.left() + 9, badge.center().y());
    tick.lineTo(badge.left() + 16, badge.bottom() - 10);
    tick.lineTo(badge.right() - 8, badge.top() + 10);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    return image;
}

QImage drawnBanner()
{
    QImage image(StripItemCell::kExtent * 2, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(QRectF(image.rect()), 12, 12);
    return image;
}
} // namespace

StripItemCell::StripItemCell(QWidget *parent) : PagedListCell(parent)
{
    // Later siblings are stacked above earlier ones, so this order puts the thumbnail at the
    // bottom and the selection mark on top.
    tmpBtn1 = new Button(this);
    tmpBtn1->setTag(0);
    titleBannerImage1 = new ImageView(this);
    labelText1 = new QLabel(this);
    labelText1->setAlignment(Qt::AlignCenter);
    selectFrameImage1 = new ImageView(this);
    selectFrameImage1->hide();
    resize(kExtent, kExtent);
    // Only the thumbnail takes the tap; what lies over it lets it through.
    for (QWidget *view : std::initializer_list<QWidget *>{titleBannerImage1, labelText1, selectFrameImage1})
        view->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    connect(tmpBtn1, &QPushButton::clicked, this, [this] { emit thumbnailTapped(this); });
}

void StripItemCell::resizeEvent(QResizeEvent *event)
{
    PagedListCell::resizeEvent(event);
    // The smaller side sets the scale, so the parts keep their proportions in a cell that is not
    // square. A cell of 114 by 114 gives k = 2: the thumbnail lands at (8, 4) with size 98 by 80,
    // and the title is 20 pixels high.
    const double k = double(std::min(width(), height())) / kExtent;
    const auto at = [k](double x, double y, double w, double h) {
        return QRectF(x * k, y * k, w * k, h * k).toRect();
    };
    tmpBtn1->setGeometry(at(4, 2, kExtent - 8, 40));
    titleBannerImage1->setGeometry(at(2, 41, kExtent - 4, 15));
    labelText1->setGeometry(at(2, 41, kExtent - 4, 15));
    labelText1->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(std::lround(10 * k)));
    selectFrameImage1->setGeometry(at(0, 0, kExtent, kExtent));
}

StripView::StripView(QWidget *parent)
    : QWidget(parent), m_mark(drawnSelectionMark()), m_banner(drawnBanner())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new PagedListView(this);
    m_list->setObjectName(QStringLiteral("stripList"));
    m_list->setPagingEnabled(false);
    layout->addWidget(m_list);
    m_list->setDataSource(this);
    m_list->setDelegate(this);
}

void StripView::setItems(const QList<Item> &items)
{
    m_items = items;
    // The selection is held by index, not by item: it stays on the same position in the new list
    // and is dropped only when that position is gone. With index 5 selected, a list of five items
    // resets it to -1.
    if (m_selected >= count())
        m_selected = -1;
    reloadData();
}

void StripView::setSelectedIndex(int index)
{
    m_selected = index >= 0 && index < count() ? index : -1;
    reloadData();
}

void StripView::setPlaceholderThumbnail(const QImage &picture)
{
    m_placeholder = picture;
    reloadData();
}

void StripView::setSelectionMark(const QImage &picture)
{
    m_mark = picture;
    reloadData();
}

void StripView::setBannerPicture(const QImage &picture)
{
    m_banner = picture;
    reloadData();
}

void StripView::setItemNamePrefix(const QString &prefix)
{
    m_namePrefix = prefix;
    reloadData();
}

void StripView::setItemExtent(int points)
{
    // Zero and negative sizes become 1, so a row always has some extent.
    m_extent = std::max(1, points);
    reloadData();
}

void StripView::reloadData() { m_list->reloadData(); }

// Gives null when the list has no cell for the index, as the cast passes null through.
StripItemCell *StripView::visibleCell(int index) const { return qobject_cast<StripItemCell *>(m_list->cellForRow(index)); }

PagedListCell *StripView::cellForRow(PagedListView *listView, int row)
{
    // The cast relies on this identifier being given only to StripItemCell objects in this list.
    auto *cell = static_cast<StripItemCell *>(listView->dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = new StripItemCell();
        cell->setReuseIdentifier(kReuseIdentifier);
        cell->setSelectionStyle(PagedListCell::SelectionStyle::None);
        cell->nItemTotals = 4;
        // Connected only when the cell is made. Connecting again on each reuse would report one
        // tap several times.
        connect(cell, &StripItemCell::thumbnailTapped, this, &StripView::tapped);
    }
    const Item &item = m_items.at(row);
    // A reused cell still carries the values of its former row, so whatever depends on the row or
    // on the strip's settings is set again here, the hidden or shown mark included.
    cell->changeCurPage(row);
    cell->labelText1->setText(item.title);
    // The item's own name reads the same in every language: it is the folder's or the file's.
    cell->tmpBtn1->setAccessibleName(item.title);
    markAsContent(cell->labelText1);
    cell->tmpBtn1->setImage(item.thumbnail.isNull() ? m_placeholder : item.thumbnail);
    cell->titleBannerImage1->setImage(m_banner);
    cell->selectFrameImage1->setImage(m_mark);
    cell->selectFrameImage1->setVisible(row == m_selected);
    cell->tmpBtn1->setObjectName(m_namePrefix + QStringLiteral("Item") + QString::number(row));
    cell->labelText1->setObjectName(m_namePrefix + QStringLiteral("Title") + QString::number(row));
    return cell;
}

void StripView::willDisplayCell(PagedListView *, PagedListCell *cell, int) { cell->setBackgroundColor(Qt::transparent); }

void StripView::didSelectRow(PagedListView *listView, int row) { listView->deselectRow(row, true); }

void StripView::tapped(StripItemCell *cell)
{
    // The index is read at the time of the tap, because the cell may have been given another row
    // since it was made. The range check covers a cell whose index no longer fits the items.
    const int index = cell->nCurPage;
    if (index < 0 || index >= count())
        return;
    cell->nCardIndex = index;
    emit itemTapped(index, m_items.at(index).title);
}

} // namespace platform::ui
