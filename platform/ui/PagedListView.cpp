/*
 * Shows rows side by side as cells and creates or reuses cells only for the rows that meet the
 * visible span. rebuildExtents turns the data source's row count and the delegate's extents into
 * start positions and the content size; layoutVisibleRows then matches the cells to the scroll
 * offset. Each cell it manages is either in m_visible, keyed by row, or hidden in m_pool. A scroll
 * runs just the second step, while reloads and resizes run both. m_reloading holds back nested
 * layout during these passes.
 */
#include "platform/ui/PagedListView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

// --- cell ---------------------------------------------------------------------------------

PagedListCell::PagedListCell(QWidget *parent) : QWidget(parent) {}

void PagedListCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

void PagedListCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PagedListCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void PagedListCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (m_selected && m_selectionStyle != SelectionStyle::None)
        p.fillRect(rect(), QColor(0, 0, 0, 40));
}

// Arms the tap, which mouseReleaseEvent completes. Accepting the event keeps it from travelling on
// to the parent widgets.
void PagedListCell::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PagedListCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag of the list ends with a release far outside the cell, which is no tap.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped && m_list)
        m_list->cellTapped(this);
}

void PagedListCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list lays out the cells it places itself; this covers later size changes.
    if (m_list && m_row >= 0 && !m_list->m_reloading)
        m_list->layoutCell(this);
}

// --- delegate -----------------------------------------------------------------------------

double PagedListDelegate::extentForRow(PagedListView *listView, int) { return listView->width(); }

// --- list ---------------------------------------------------------------------------------

PagedListView::PagedListView(QWidget *parent) : PagingScrollView(parent)
{
    setPagingEnabled(true);
    // A reload can move the offset when the content shrinks; its own layout pass follows, so that
    // scroll is ignored.
    connect(this, &PagingScrollView::scrolled, this, [this] {
        if (!m_reloading)
            layoutVisibleRows(false);
    });
}

PagedListView::~PagedListView()
{
    // The cells are children of the content and go with it; nothing may call back meanwhile.
    for (PagedListCell *cell : std::as_const(m_visible))
        cell->m_list = nullptr;
    for (PagedListCell *cell : std::as_const(m_pool))
        cell->m_list = nullptr;
}

// The delegate is stored twice: here for row callbacks, and in the base class for scroll
// callbacks.
void PagedListView::setDelegate(PagedListDelegate *delegate)
{
    m_listDelegate = delegate;
    PagingScrollView::setDelegate(delegate);
}

void PagedListView::reloadData()
{
    if (m_reloading) {
        // Asked again from inside a reload (a cell's layout changed the data): once more after.
        m_needsReload = true;
        return;
    }
    // Bounded, so that a data source that reloads on every layout cannot spin for ever.
    for (int pass = 0; pass < 3; ++pass) {
        m_needsReload = false;
        m_reloading = true;
        rebuildExtents();
        layoutVisibleRows(true);
        m_reloading = false;
        if (!m_needsReload)
            break;
    }
}

void PagedListView::rebuildExtents()
{
    m_extents.clear();
    m_starts.clear();
    PagedListDataSource *source = m_dataSource.get();
    const int rows = source && source->numberOfSections(this) > 0 ? std::max(0, source->numberOfRows(this, 0)) : 0;
    double at = 0;
    for (int row = 0; row < rows; ++row) {
        // With a width of 320 and no delegate, three rows start at 0, 320 and 640 and the content
        // is 960 wide.
        double extent = m_listDelegate ? m_listDelegate->extentForRow(this, row) : double(width());
        // A negative or non-finite extent would spoil every later start. A row of extent 0 keeps
        // its index but never gets a cell.
        if (!std::isfinite(extent) || extent < 0)
            extent = 0;
        m_starts.append(at);
        m_extents.append(extent);
        at += extent;
    }
    // Comes after both lists are filled, since it may clamp the offset and emit scrolled, which
    // lays out rows from those lists.
    setContentSize(QSizeF(at, height()));
}

QRectF PagedListView::rectForRow(int row) const
{
    if (row < 0 || row >= m_extents.size())
        return {};
    return {m_starts[row], 0.0, m_extents[row], double(height())};
}

PagedListCell *PagedListView::cellForRow(int row) const { return m_visible.value(row, nullptr); }

QList<int> PagedListView::visibleRows() const
{
    QList<int> rows = m_visible.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<PagedListCell *> PagedListView::visibleCells() const
{
    QList<PagedListCell *> cells;
    for (int row : visibleRows())
        cells.append(m_visible.value(row));
    return cells;
}

// Remembers the first match as a fallback and stops early at the cell that last showed the row
// being asked for, so a reload tends to keep cells with their rows. The cell leaves the pool, so
// the data source should return it from cellForRow for the list to keep track of it.
PagedListCell *PagedListView::dequeueReusableCell(const QString &identifier)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_pool.size(); ++i) {
        if (m_pool[i]->reuseIdentifier() != identifier)
            continue;
        if (found < 0)
            found = i;
        if (m_pool[i]->m_lastRow == m_askingRow) {
            found = i;
            break;
        }
    }
    return found < 0 ? nullptr : m_pool.takeAt(found);
}

void PagedListView::enqueue(PagedListCell *cell)
{
    cell->hide();
    // A row of -1 marks the cell as pooled: resizes no longer lay it out and taps on it are
    // dropped. m_lastRow stays, for dequeueReusableCell.
    cell->m_row = -1;
    cell->setSelected(false);
    if (!m_pool.contains(cell))
        m_pool.append(cell);
}

void PagedListView::layoutCell(PagedListCell *cell)
{
    // layoutSubviews may resize its own cell, which leads back here through resizeEvent; the flag
    // ends that recursion.
    if (cell->m_layingOut)
        return;
    cell->m_layingOut = true;
    cell->layoutSubviews();
    cell->m_layingOut = false;
}

// Works in three steps: find the rows in view, pool the cells that are not needed, then place
// cells for rows lacking one. With relayoutAll every cell is pooled first, so each wanted row is
// asked for again.
void PagedListView::layoutVisibleRows(bool relayoutAll)
{
    const double left = contentOffset().x();
    const double right = left + width();
    QList<int> wanted;
    if (width() > 0 && height() > 0) {
        // Both bounds are strict, so a row that only touches an edge gets no cell. With rows 320
        // wide in a view of 320, offset 320 wants row 1 alone, while offset 160 wants rows 0 and
        // 1.
        for (int row = 0; row < m_extents.size(); ++row)
            if (m_extents[row] > 0 && m_starts[row] < right && m_starts[row] + m_extents[row] > left)
                wanted.append(row);
    }

    // Cells that left the view (or every cell, on a reload) go to the pool first, so the data
    // source can have them back.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (relayoutAll || !wanted.contains(it.key())) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }

    const bool wasReloading = m_reloading;
    m_reloading = true; // placing cells lays them out once, below, not again from their resize
    QList<PagedListCell *> placed;
    for (int row : wanted) {
        // Rounds outwards to whole pixels, so a fractional row is covered fully.
        const QRect rect = rectForRow(row).toAlignedRect();
        if (PagedListCell *cell = m_visible.value(row)) {
            if (cell->geometry() != rect) {
                cell->setGeometry(rect);
                placed.append(cell);
            }
            continue;
        }
        PagedListDataSource *source = m_dataSource.get();
        if (!source)
            break;
        // Tells dequeueReusableCell which row is being filled; it holds only during the cellForRow
        // call.
        m_askingRow = row;
        PagedListCell *cell = source->cellForRow(this, row);
        m_askingRow = -1;
        if (!cell)
            continue;
        // A data source may return a pooled cell it kept itself without dequeuing it; left in the
        // pool, the cell could be handed out for a second row.
        m_pool.removeAll(cell);
        cell->m_list = this;
        if (cell->parentWidget() != contentWidget())
            cell->setParent(contentWidget());
        cell->m_row = row;
        cell->m_lastRow = row;
        cell->setGeometry(rect);
        m_visible.insert(row, cell);
        // The delegate gets the cell placed but not yet shown or laid out, so its changes are in
        // time for layoutSubviews.
        if (m_listDelegate)
            m_listDelegate->willDisplayCell(this, cell, row);
        cell->show();
        placed.append(cell);
    }
    m_reloading = wasReloading;
    // One cell's layout may trigger a reload that pools others in this list; their row is then -1
    // and they are skipped.
    for (PagedListCell *cell : placed)
        if (cell->m_row >= 0)
            layoutCell(cell);
}

void PagedListView::selectRow(int row)
{
    if (PagedListCell *cell = cellForRow(row))
        cell->setSelected(true);
}

void PagedListView::deselectRow(int row, bool animated)
{
    if (PagedListCell *cell = cellForRow(row))
        cell->setSelected(false, animated);
}

// Selection comes before the callback, so a delegate that wants no lasting highlight can call
// deselectRow from didSelectRow.
void PagedListView::cellTapped(PagedListCell *cell)
{
    const int row = cell->m_row;
    if (row < 0)
        return;
    selectRow(row);
    if (m_listDelegate)
        m_listDelegate->didSelectRow(this, row);
}

void PagedListView::resizeEvent(QResizeEvent *event)
{
    PagingScrollView::resizeEvent(event);
    // A reload in progress owns the row lists, so they must not be rebuilt under it.
    if (m_reloading)
        return;
    rebuildExtents();
    // Visible cells are kept; those whose rectangle changed are moved and laid out again.
    layoutVisibleRows(false);
}

} // namespace platform::ui
