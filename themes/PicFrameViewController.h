#pragma once

#include "app/ThemeFolders.h"
#include "platform/ui/Screen.h"

#include <QStringList>

class AppDelegate;
class FrameTableViewController;
class QPushButton;

namespace platform {
struct Notification;
namespace ui {
class BusyIndicator;
class PageIndicator;
} // namespace ui
} // namespace platform

// The frame picker: the frames of the chosen theme on sideways pages. A tap loads the frame's
// picture sequence into the shared state and opens the capture screen.
class PicFrameViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit PicFrameViewController(QWidget *parent = nullptr); // layout "PicFrameViewController"
    ~PicFrameViewController() override;

    FrameTableViewController *frameTableViewController = nullptr;
    platform::ui::PageIndicator *pageControl = nullptr;
    platform::ui::BusyIndicator *actIndicator = nullptr;
    float fCurProgress = 0.0f;
    float fTotalProgress = 0.0f;
    AppDelegate *appDelegate = nullptr;
    ThemeFolders::FolderMap curFrameDict;
    QPushButton *backBtn = nullptr;

    void initNotifications();
    void showLoadingView();
    void loadFramePictures(const QStringList &files);
    void selectedFrameIndexAction(const platform::Notification &notification);
    void changePageTableViewAction(const platform::Notification *notification);
    void backAction(QObject *sender);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void requestLoadingView();
};
