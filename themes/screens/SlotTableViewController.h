#pragma once

#include "app/PickerNotifications.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/Screen.h"
#include "themes/screens/SlotCell.h"

#include <QRectF>
#include <QString>

#include <functional>

// The sideways list of a picker: one row per page of four items, each row a SlotCell as wide as
// the screen, rows running left to right with paging. It asks its picker for each item's
// content, passes the taps on, and posts the page the list comes to rest on.
class SlotTableViewController : public platform::ui::Screen,
                                public platform::ui::PagedListDataSource,
                                public platform::ui::PagedListDelegate
{
    Q_OBJECT
public:
    struct Kind
    {
        QString layoutName;       // "ThemeTableViewController" or "FrameTableViewController"
        SlotCell::Layout cellLayout;
        QString slotPrefix;       // names the slots' views: "theme", "frame"
        PickerNotifications::Kind pageNotification; // posted when scrolling comes to rest
    };
    using ContentSource = std::function<SlotContent(int number)>;
    using TapHandler = std::function<void(SlotCell *cell, int number, const QString &title)>;

    SlotTableViewController(Kind kind, ContentSource content, TapHandler tap, QWidget *parent = nullptr);

    QRectF screenFrame; // the screen's bounds, taken when the list is loaded
    platform::ui::PagedListView *tableView = nullptr;
    QString CustomCellIdentifier = QStringLiteral("CustomCellIdentifier");
    qint32 nTableCount = 0;

    // count items: the rows are made again.
    void updateLocalData(qint32 count);
    // Portrait only; being asked also reloads the list.
    bool shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation);
    // The visible cell showing item number, if any.
    SlotCell *visibleCellOf(int number) const;

    int numberOfSections(platform::ui::PagedListView *) override { return 1; }
    int numberOfRows(platform::ui::PagedListView *listView, int section) override;
    double extentForRow(platform::ui::PagedListView *listView, int row) override;
    platform::ui::PagedListCell *cellForRow(platform::ui::PagedListView *listView, int row) override;
    void willDisplayCell(platform::ui::PagedListView *listView, platform::ui::PagedListCell *cell, int row) override;
    void didSelectRow(platform::ui::PagedListView *listView, int row) override;
    void scrollViewDidEndDecelerating(platform::ui::PagingScrollView *scrollView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    Kind m_kind;
    ContentSource m_content;
    TapHandler m_tap;
};

// The page a list at rest shows: the row whose middle the view has passed. offset is the
// scroll offset along the rows, pageExtent the page's; 32-bit arithmetic as the page dots expect.
int restingPage(float offset, float pageExtent);
