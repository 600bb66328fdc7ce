#pragma once

#include "platform/ui/Screen.h"
#include "transfer/HTTPFileManager.h"

class AppDelegate;
class QPushButton;
class ThemeTableViewController;

namespace platform {
struct Notification;
namespace ui {
class BusyIndicator;
class PageIndicator;
} // namespace ui
} // namespace platform

// The theme browser: the six themes on sideways pages, their downloads and unpacking. The
// main menu makes it once and pushes it again on every visit.
class ThemeViewController : public platform::ui::Screen, public HTTPFileManagerDelegate
{
    Q_OBJECT
public:
    explicit ThemeViewController(QWidget *parent = nullptr); // layout "ThemeViewController"
    ~ThemeViewController() override;

    ThemeTableViewController *themeTableViewController = nullptr;
    platform::ui::PageIndicator *pageControl = nullptr;
    platform::ui::BusyIndicator *actIndicator = nullptr;
    AppDelegate *appDelegate = nullptr;
    QPushButton *backBtn = nullptr;

    void initNotifications();
    void showLoadingView();
    void selectedIndexPageAction(const platform::Notification &notification);
    // Without a notification the indicator goes to page 0.
    void changePageTableViewAction(const platform::Notification *notification);
    void backAction(QObject *sender);

    // Downloads and unpacking.
    void initHTTPFileManager();
    void downloadAction(const platform::Notification &notification);
    void updateDownloadStatus(qint32 themeId, const QString &status);
    void OnHTTPFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &path,
                            const QString &groupName, const QVariant &tagid) override;
    void OnHTTPFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                         const QVariant &tagid) override;
    // Theme archives are never posted.
    void OnHTTPPostFileComplete(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override {}
    void OnHTTPPostFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override {}

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void requestLoadingView();
    void reloadThemeList();
};

// The first point of the sideways list below the screen's top: 90 points on the tall phone
// screen (640 x 1136 pixels), 46 otherwise.
int listTopForScreen();
