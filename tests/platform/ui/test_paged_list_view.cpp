/*
 * Drives a PagedListView of 100 x 60, where each row is one page as wide as the view, and checks
 * which rows have cells at a given offset. Rows serves as data source and delegate and counts the
 * cells it had to create; CountingCell counts its layouts and remembers the row it was last filled
 * for. Together they show whether a cell was reused, refilled or laid out again.
 */
#include "platform/ui/PagedListView.h"

#include <QtTest>

using platform::ui::PagedListCell;
using platform::ui::PagedListView;

namespace {

class CountingCell : public PagedListCell
{
public:
    int layouts = 0;
    int row = -1;
    void layoutSubviews() override { ++layouts; }
};

// Asks the list for a spare cell first and creates one only when there is none, so `made` stays at
// the largest number of cells needed at once.
class Rows : public platform::ui::PagedListDataSource, public platform::ui::PagedListDelegate
{
public:
    int rows = 5;
    int made = 0;
    int numberOfRows(PagedListView *, int) override { return rows; }
    PagedListCell *cellForRow(PagedListView *list, int row) override
    {
        // The cast holds because CountingCell is the only type given the "row" identifier.
        auto *cell = static_cast<CountingCell *>(list->dequeueReusableCell(QStringLiteral("row")));
        if (!cell) {
            cell = new CountingCell;
            cell->setReuseIdentifier(QStringLiteral("row"));
            ++made;
        }
        cell->row = row;
        return cell;
    }
};

// The row the cell was filled for, not the row it was asked by; a reused cell that was not
// refilled would show an old number.
int rowShownBy(PagedListView &list, int row) { return static_cast<CountingCell *>(list.cellForRow(row))->row; }

} // namespace

class PagedListViewTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyRowsInViewHaveCellsAndCellsThatLeaveAreReused()
    {
        Rows rows;
        PagedListView list;
        list.resize(100, 60);
        list.setDataSource(&rows);
        list.setDelegate(&rows);
        list.reloadData();
        // Five rows of 100 make a width of 500.
        QCOMPARE(list.contentSize(), QSizeF(500, 60));
        QCOMPARE(list.visibleRows(), QList<int>{0});
        QCOMPARE(list.cellForRow(0)->geometry(), QRect(0, 0, 100, 60));

        list.setContentOffset(QPointF(50, 0)); // half-way: two rows in view
        QCOMPARE(list.visibleRows(), (QList<int>{0, 1}));
        QCOMPARE(rows.made, 2);
        QCOMPARE(rowShownBy(list, 1), 1);

        list.scrollToPage(3, false);
        QCOMPARE(list.visibleRows(), QList<int>{3});
        QCOMPARE(rowShownBy(list, 3), 3);
        QCOMPARE(rows.made, 2); // the cells that left came back for the new row
        QCOMPARE(list.currentPage(), 3);
    }

    void reloadLaysOutEachVisibleRowAgainOnItsOwnCell()
    {
        Rows rows;
        PagedListView list;
        list.resize(100, 60);
        list.setDataSource(&rows);
        list.setDelegate(&rows);
        list.reloadData();
        // The view now covers 150 to 250, the right half of row 1 and the left half of row 2.
        list.setContentOffset(QPointF(150, 0));
        auto *second = static_cast<CountingCell *>(list.cellForRow(1));
        auto *third = static_cast<CountingCell *>(list.cellForRow(2));
        QVERIFY(second && third && second != third);
        // Counts before the reload are the baseline, so the test does not depend on how many
        // layouts came earlier.
        const int secondLayouts = second->layouts;
        const int thirdLayouts = third->layouts;

        // Progress bars handed out from a cell keep belonging to the row they showed.
        list.reloadData();
        QCOMPARE(list.cellForRow(1), second);
        QCOMPARE(list.cellForRow(2), third);
        QCOMPARE(second->layouts, secondLayouts + 1);
        QCOMPARE(third->layouts, thirdLayouts + 1);

        rows.rows = 2;
        // Two rows make 200 of content, so the furthest offset is 200 - 100 = 100 and the old 150
        // is pulled back to it. Row 2 is gone, and its cell must be hidden.
        list.reloadData();
        QCOMPARE(list.contentSize().width(), 200.0);
        QCOMPARE(list.contentOffset(), QPointF(100, 0)); // clamped to the shorter content
        QCOMPARE(list.visibleRows(), QList<int>{1});
        QVERIFY(third->isHidden());
    }
};

QTEST_MAIN(PagedListViewTest)
#include "test_paged_list_view.moc"
