#include "themes/screens/SlotTableViewController.h"

#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "ui_FrameTableViewController.h"
#include "ui_ThemeTableViewController.h"

#include <cmath>

int restingPage(float offset, float pageExtent)
{
    if (!(pageExtent > 0.0f))
        return 0;
    return int(std::floor((offset - pageExtent / 2.0f) / pageExtent)) + 1;
}

SlotTableViewController::SlotTableViewController(Kind kind, ContentSource content, TapHandler tap, QWidget *parent)
    : Screen(parent), m_kind(std::move(kind)), m_content(std::move(content)), m_tap(std::move(tap))
{
    setObjectName(m_kind.layoutName);
}

void SlotTableViewController::loadView()
{
    if (m_kind.layoutName == QLatin1String("FrameTableViewController")) {
        Ui::FrameTableViewController layout;
        layout.setupUi(this);
        tableView = layout.frameTable;
    } else {
        Ui::ThemeTableViewController layout;
        layout.setupUi(this);
        tableView = layout.themeTable;
    }
    tableView->setDataSource(this);
    tableView->setDelegate(this);
}

void SlotTableViewController::viewDidLoad()
{
    screenFrame = QRectF(QPointF(0, 0), QSizeF(platform::DeviceFacts::current().screenPoints()));
}

void SlotTableViewController::updateLocalData(qint32 count)
{
    loadViewIfNeeded();
    nTableCount = count;
    tableView->reloadData();
}

bool SlotTableViewController::shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation)
{
    if (tableView)
        tableView->reloadData();
    return orientation == Qt::PortraitOrientation;
}

SlotCell *SlotTableViewController::visibleCellOf(int number) const
{
    return tableView ? qobject_cast<SlotCell *>(tableView->cellForRow(number / 4)) : nullptr;
}

int SlotTableViewController::numberOfRows(platform::ui::PagedListView *, int)
{
    const int rows = nTableCount / 4 + (nTableCount % 4 ? 1 : 0);
    platform::devLogf("nNumberOfRows=%d", rows);
    return rows;
}

double SlotTableViewController::extentForRow(platform::ui::PagedListView *, int)
{
    // One row fills the visible width of the list.
    return screenFrame.width();
}

platform::ui::PagedListCell *SlotTableViewController::cellForRow(platform::ui::PagedListView *listView, int row)
{
    auto *cell = static_cast<SlotCell *>(listView->dequeueReusableCell(CustomCellIdentifier));
    if (!cell) {
        // The list's rows already run sideways, so the cell needs no turn of its own.
        cell = new SlotCell(m_kind.cellLayout, m_kind.slotPrefix);
        cell->setReuseIdentifier(CustomCellIdentifier);
        cell->setSelectionStyle(platform::ui::PagedListCell::SelectionStyle::None);
        connect(cell, &SlotCell::slotTapped, this,
                [this, cell](int number, const QString &title) { m_tap(cell, number, title); });
    }
    cell->changeCurPage(row);
    QList<SlotContent> contents;
    for (int i = 4 * row; i < 4 * row + 4 && i < nTableCount; ++i)
        contents.append(m_content(i));
    cell->setSlotContents(contents);
    return cell;
}

void SlotTableViewController::willDisplayCell(platform::ui::PagedListView *, platform::ui::PagedListCell *cell, int)
{
    cell->setBackgroundColor(Qt::transparent);
}

void SlotTableViewController::didSelectRow(platform::ui::PagedListView *listView, int row)
{
    listView->deselectRow(row, true);
}

void SlotTableViewController::scrollViewDidEndDecelerating(platform::ui::PagingScrollView *scrollView)
{
    const int page = restingPage(float(scrollView->contentOffset().x()), float(scrollView->width()));
    platform::devLogf("page = %d", page);
    PickerNotifications::post(m_kind.pageNotification, this, page);
}
