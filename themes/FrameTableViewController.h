#pragma once

#include "app/ThemeFolders.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/Screen.h"

#include <QRectF>

class AppDelegate;

// The frame picker's list: one row per page of four frames, rows running left to right.
class FrameTableViewController : public platform::ui::Screen,
                                 public platform::ui::PagedListDataSource,
                                 public platform::ui::PagedListDelegate
{
    Q_OBJECT
public:
    explicit FrameTableViewController(QWidget *parent = nullptr); // layout "FrameTableViewController"

    QRectF screenFrame;
    platform::ui::PagedListView *tableView = nullptr;
    QString CustomCellIdentifier = QStringLiteral("CustomCellIdentifier");
    ThemeFolders::FolderMap frameDict;
    qint32 nTableCount = 0;
    AppDelegate *appDelegate = nullptr;

    void updateLocalData(qint32 count);
    // Portrait only; being asked also reloads the list.
    bool shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation);

    // The frame map's names in the one order used both to cut pages and to fill slots.
    QStringList frameNames() const;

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
