/*
 * Answers a sideways list's questions about rows and cells, and reports the page it comes to rest
 * on. updateLocalData() sets the count and reloads the list, which then asks for rows, extents and
 * cells. The row count comes from nTableCount but the cell contents from themeDataArray, so the
 * two have to agree before a reload. A finished scroll passes through restingPage() and leaves as
 * a notification, so listeners need no pointer to this screen.
 */
#include "themes/ThemeTableViewController.h"

#include "app/AppDelegate.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "themes/CustomBookCell.h"
#include "ui_ThemeTableViewController.h"

#include <cmath>

// The page changes at the half-way mark: with an extent of 320, offset 159 gives floor(-0.003) + 1
// = 0 and offset 160 gives floor(0) + 1 = 1.
int restingPage(float offset, float pageExtent)
{
    // Written as a negated test so that a NaN extent is caught along with zero and negative ones.
    if (!(pageExtent > 0.0f))
        return 0;
    return int(std::floor((offset - pageExtent / 2.0f) / pageExtent)) + 1;
}

ThemeTableViewController::ThemeTableViewController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("ThemeTableViewController"));
}

void ThemeTableViewController::loadView()
{
    Ui::ThemeTableViewController layout;
    layout.setupUi(this);
    tableView = layout.themeTable;
    tableView->setDataSource(this);
    tableView->setDelegate(this);
}

void ThemeTableViewController::viewDidLoad()
{
    appDelegate = AppDelegate::shared();
    screenFrame = QRectF(QPointF(0, 0), QSizeF(platform::DeviceFacts::current().screenPoints()));
}

void ThemeTableViewController::updateLocalData(qint32 count)
{
    // tableView is null until loadView() has run, so the view must exist before the reload below.
    loadViewIfNeeded();
    nTableCount = count;
    tableView->reloadData();
}

bool ThemeTableViewController::shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation) const
{
    return orientation == Qt::PortraitOrientation;
}

int ThemeTableViewController::numberOfRows(platform::ui::PagedListView *, int)
{
    // Rounds up so a partly filled last page gets a row: 6 themes give 1 + 1 = 2 rows, 8 give
    // exactly 2.
    const int rows = nTableCount / 4 + (nTableCount % 4 ? 1 : 0);
    platform::devLogf("nNumberOfRows=%d", rows);
    return rows;
}

double ThemeTableViewController::extentForRow(platform::ui::PagedListView *, int)
{
    // One row fills the visible width of the list.
    return screenFrame.width();
}

platform::ui::PagedListCell *ThemeTableViewController::cellForRow(platform::ui::PagedListView *listView, int row)
{
    auto *cell = static_cast<CustomBookCell *>(listView->dequeueReusableCell(CustomCellIdentifier));
    if (!cell) {
        // The list's rows already run sideways, so the cell needs no turn of its own.
        cell = new CustomBookCell();
        cell->setReuseIdentifier(CustomCellIdentifier);
        cell->setSelectionStyle(platform::ui::PagedListCell::SelectionStyle::None);
        cell->initButtonAction(4);
        cell->itemsArray.clear();
    }
    cell->changeCurPage(row);
    // A reused cell still holds the themes of the row it showed before.
    cell->itemsArray.clear();
    // The second bound ends a short last page: with 6 themes, row 1 takes items 4 and 5 and stops.
    for (int i = 4 * row; i < 4 * row + 4 && i < themeDataArray.size(); ++i)
        cell->itemsArray.append(themeDataArray[i]);
    return cell;
}

void ThemeTableViewController::willDisplayCell(platform::ui::PagedListView *, platform::ui::PagedListCell *cell, int)
{
    cell->setBackgroundColor(Qt::transparent);
}

void ThemeTableViewController::didSelectRow(platform::ui::PagedListView *listView, int row)
{
    listView->deselectRow(row, true);
}

void ThemeTableViewController::scrollViewDidEndDecelerating(platform::ui::PagingScrollView *scrollView)
{
    const int page = restingPage(float(scrollView->contentOffset().x()), float(scrollView->width()));
    platform::devLogf("page = %d", page);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("changePageTableViewNotification"), this,
                                                       {{QStringLiteral("current_page"), QVariantList{page}}});
}
