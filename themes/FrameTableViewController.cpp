/*
 * Feeds a sideways list in which each row is a screen-wide page of four frames. The owner fills
 * frameDict and then calls updateLocalData with the count, which reloads the list; the list then
 * asks for rows, and cellForRow cuts the matching four names out of the sorted keys. When
 * scrolling comes to rest, the page is posted as a notification.
 */
#include "themes/FrameTableViewController.h"

#include "app/AppDelegate.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "themes/CustomFrameCell.h"
#include "themes/ThemeTableViewController.h"
#include "ui_FrameTableViewController.h"

#include <algorithm>

FrameTableViewController::FrameTableViewController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("FrameTableViewController"));
}

void FrameTableViewController::loadView()
{
    Ui::FrameTableViewController layout;
    layout.setupUi(this);
    tableView = layout.frameTable;
    tableView->setDataSource(this);
    tableView->setDelegate(this);
}

void FrameTableViewController::viewDidLoad()
{
    appDelegate = AppDelegate::shared();
    screenFrame = QRectF(QPointF(0, 0), QSizeF(platform::DeviceFacts::current().screenPoints()));
}

void FrameTableViewController::updateLocalData(qint32 count)
{
    // The list view exists only after the screen is loaded, so this has to come before
    // reloadData().
    loadViewIfNeeded();
    nTableCount = count;
    tableView->reloadData();
}

bool FrameTableViewController::shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation)
{
    // The question can come before loadView has run, when there is no list yet.
    if (tableView)
        tableView->reloadData();
    return orientation == Qt::PortraitOrientation;
}

QStringList FrameTableViewController::frameNames() const
{
    // The map itself has no order; sorted names keep pages and slots the same on every run.
    QStringList names = frameDict.keys();
    std::sort(names.begin(), names.end());
    return names;
}

int FrameTableViewController::numberOfRows(platform::ui::PagedListView *, int)
{
    // Rounds up so that a partly filled last page gets a row: 8 frames give 2 rows, 9 give 3, 0
    // give none.
    const int rows = nTableCount / 4 + (nTableCount % 4 ? 1 : 0);
    platform::devLogf("nNumberOfRows=%d", rows);
    return rows;
}

// One row fills the screen's width, so a row is a page. The width is zero until viewDidLoad has
// set screenFrame.
double FrameTableViewController::extentForRow(platform::ui::PagedListView *, int) { return screenFrame.width(); }

platform::ui::PagedListCell *FrameTableViewController::cellForRow(platform::ui::PagedListView *listView, int row)
{
    // The cast is unchecked and holds as long as only CustomFrameCell objects are given this
    // identifier.
    auto *cell = static_cast<CustomFrameCell *>(listView->dequeueReusableCell(CustomCellIdentifier));
    if (!cell) {
        cell = new CustomFrameCell();
        cell->setReuseIdentifier(CustomCellIdentifier);
        cell->setSelectionStyle(platform::ui::PagedListCell::SelectionStyle::None);
        cell->initButtonAction(4);
        cell->itemsDict.clear();
    }
    // A reused cell still carries the page and frames of its former row, so both are replaced
    // here.
    cell->changeCurPage(row);
    cell->itemsDict.clear();
    const QStringList names = frameNames();
    // The bound on names.size() covers a short last page: with 9 names, row 2 takes only index 8.
    // It also covers a count that is larger than the map, since the two are set separately.
    for (int i = 4 * row; i < 4 * row + 4 && i < names.size(); ++i)
        cell->itemsDict.insert(names[i], frameDict.value(names[i]));
    return cell;
}

void FrameTableViewController::willDisplayCell(platform::ui::PagedListView *, platform::ui::PagedListCell *cell, int)
{
    cell->setBackgroundColor(Qt::transparent);
}

void FrameTableViewController::didSelectRow(platform::ui::PagedListView *listView, int row)
{
    listView->deselectRow(row, true);
}

void FrameTableViewController::scrollViewDidEndDecelerating(platform::ui::PagingScrollView *scrollView)
{
    const int page = restingPage(float(scrollView->contentOffset().x()), float(scrollView->width()));
    platform::devLogf("page = %d", page);
    // The page number travels as the only entry of the list under "current_page".
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("changePageFrameTableViewNotification"), this,
                                                       {{QStringLiteral("current_page"), QVariantList{page}}});
}
