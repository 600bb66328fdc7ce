#pragma once

#include "platform/ui/PagedListView.h"
#include "platform/ui/Screen.h"

#include <QRectF>
#include <QStringList>

class AppDelegate;

// The theme browser's list: one row per page of four themes, rows running left to right.
class ThemeTableViewController : public platform::ui::Screen,
                                 public platform::ui::PagedListDataSource,
                                 public platform::ui::PagedListDelegate
{
    Q_OBJECT
public:
    explicit ThemeTableViewController(QWidget *parent = nullptr); // layout "ThemeTableViewController"

    QRectF screenFrame;
    platform::ui::PagedListView *tableView = nullptr;
    QString CustomCellIdentifier = QStringLiteral("CustomCellIdentifier");
    QStringList themeDataArray;
    qint32 nTableCount = 0;
    AppDelegate *appDelegate = nullptr;

    void updateLocalData(qint32 count);
    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation) const;

    // List answers.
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
};

// The page a list at rest shows: the row whose middle the view has passed. P is the page
// extent, offset the scroll offset along the rows; 32-bit arithmetic as the page dots expect.
int restingPage(float offset, float pageExtent);
