#include "themes/ThemeViewController.h"

#include "app/AppDelegate.h"
#include "app/InterfaceSounds.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageIndicator.h"
#include "platform/ui/ProgressBar.h"
#include "store/MGZStoreManager.h"
#include "themes/PicFrameViewController.h"
#include "themes/ThemeArchive.h"
#include "themes/ThemeSlots.h"
#include "themes/ThemeTableViewController.h"
#include "ui_ThemeViewController.h"

#include <QPointer>
#include <QPushButton>

int listTopForScreen()
{
    return platform::DeviceFacts::current().screenModePixels() == QSize(640, 1136) ? 90 : 46;
}

ThemeViewController::ThemeViewController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("ThemeViewController"));
}

ThemeViewController::~ThemeViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ThemeViewController::loadView()
{
    Ui::ThemeViewController layout;
    layout.setupUi(this);
    pageControl = layout.pageControl;
    actIndicator = layout.actIndicator;
    backBtn = layout.backBtn;
    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
}

void ThemeViewController::viewDidLoad()
{
    appDelegate = AppDelegate::shared();
    initHTTPFileManager();
    initNotifications();

    themeTableViewController = new ThemeTableViewController(this);
    themeTableViewController->loadViewIfNeeded();
    const QSize screen = platform::DeviceFacts::current().screenPoints();
    themeTableViewController->setGeometry(0, listTopForScreen(), screen.width(), screen.height());
    themeTableViewController->show();
    // The page dots and the busy indicator stay above the list; neither takes touches.
    pageControl->raise();
    actIndicator->raise();

    themeTableViewController->themeDataArray = appDelegate ? appDelegate->getThemePathName() : QStringList();
    const int count = int(themeTableViewController->themeDataArray.size());
    themeTableViewController->updateLocalData(count);
    pageControl->setNumberOfPages(count / 4 + (count % 4 ? 1 : 0));
    changePageTableViewAction(nullptr);
}

void ThemeViewController::viewWillAppear(bool)
{
    actIndicator->stopAnimating();
    actIndicator->hide();
}

void ThemeViewController::initNotifications()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("selectedIndexPageNotification"),
                       [this](const platform::Notification &n) { selectedIndexPageAction(n); });
    center.addObserver(this, QStringLiteral("downloadNotification"),
                       [this](const platform::Notification &n) { downloadAction(n); });
    center.addObserver(this, QStringLiteral("changePageTableViewNotification"),
                       [this](const platform::Notification &n) { changePageTableViewAction(&n); });
}

void ThemeViewController::showLoadingView()
{
    actIndicator->raise();
    actIndicator->show();
    actIndicator->startAnimating();
}

void ThemeViewController::requestLoadingView()
{
    // The action goes on at once; the indicator follows on the next turn of the event loop.
    platform::MainQueue::async(this, [this] { showLoadingView(); });
}

void ThemeViewController::selectedIndexPageAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedIndexPageAction"));
    InterfaceSounds::playPageSwitch(appDelegate);
    requestLoadingView();

    const QVariantList info = notification.userInfo.value(QStringLiteral("PageIndex"));
    const int touchIndex = info.isEmpty() ? 0 : info.first().toInt();
    platform::devLogf("nTouchIndex = %d", touchIndex);
    if (appDelegate)
        appDelegate->nThemeIndex = touchIndex;

    auto *picker = new PicFrameViewController();
    if (navigationController())
        navigationController()->pushViewController(picker, true);
    else
        picker->deleteLater();
}

void ThemeViewController::changePageTableViewAction(const platform::Notification *notification)
{
    int page = 0;
    if (notification) {
        const QVariantList info = notification->userInfo.value(QStringLiteral("current_page"));
        if (!info.isEmpty())
            page = info.first().toInt();
    }
    platform::devLogf("nPage = %d", page);
    pageControl->setCurrentPage(page);
}

void ThemeViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(appDelegate);
    requestLoadingView();
    if (navigationController())
        navigationController()->popViewController(true);
}

// --- downloads ------------------------------------------------------------------------------

void ThemeViewController::initHTTPFileManager()
{
    if (!appDelegate)
        return;
    // One manager for the rest of the run; a former one (a browser made again) is let go.
    if (appDelegate->httpFileManager)
        appDelegate->httpFileManager->deleteLater();
    appDelegate->httpFileManager = new HTTPFileManager(appDelegate);
    appDelegate->httpFileManager->setHTTPFileManagerDelegate(this);
}

void ThemeViewController::downloadAction(const platform::Notification &notification)
{
    InterfaceSounds::playPageSwitch(appDelegate);
    const QVariantList info = notification.userInfo.value(QStringLiteral("themeIndex"));
    const int themeIndex = info.isEmpty() ? 0 : info.first().toInt();
    platform::devLogf("nIndex = %d", themeIndex);
    auto *progress = info.size() > 1 ? qobject_cast<platform::ui::ProgressBar *>(info.at(1).value<QObject *>()) : nullptr;
    if (!appDelegate)
        return;

    if (appDelegate->GetCurNet() == 0) {
        platform::devLog(QStringLiteral("no network!!!"));
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), QStringLiteral("请在连网状态下操作。"));
        return;
    }
    // No catalogue in this run, or none for this theme: nothing to download, nothing to say.
    const std::optional<QString> url = ThemeSlots::catalogueURL(*appDelegate, themeIndex);
    if (!url)
        return;
    platform::devLog(QStringLiteral("downloadURL = %1").arg(*url));
    if (ThemeSlots::isDownloading(*appDelegate, *url))
        return;

    if (progress)
        progress->setProgress(0.0);
    const int themeId = themeIndex + 1;
    if (appDelegate->httpFileManager)
        appDelegate->httpFileManager->GetFileByURL(*url, progress, themeId);
    updateDownloadStatus(themeId, appDelegate->continueFlag);
    reloadThemeList();
}

void ThemeViewController::updateDownloadStatus(qint32 themeId, const QString &status)
{
    platform::devLog(QStringLiteral("%1, %2").arg(themeId).arg(status));
    if (appDelegate && appDelegate->storeManager)
        appDelegate->storeManager->updateDownLoadStatusInfo(MGZStoreManager::statusRecord(themeId, status));
}

void ThemeViewController::OnHTTPFileComplete(HTTPFileManager *, platform::HTTPRequest *, const QString &path,
                                             const QString &, const QVariant &tagid)
{
    platform::devLog(QStringLiteral("OnHTTPFileComplete"));
    platform::devLog(QStringLiteral("path = %1").arg(path));
    const QString root = ThemeFolders::themeRoot();
    platform::devLog(root);

    switch (ThemeArchive::unpack(path, root)) {
    case ThemeArchive::Result::CannotOpen:
        break; // the theme keeps the status of its request
    case ThemeArchive::Result::Unpacked:
        platform::devLog(QStringLiteral("解压成功"));
        if (appDelegate)
            updateDownloadStatus(tagid.toInt(), appDelegate->finishedFlag);
        break;
    case ThemeArchive::Result::Failed:
        platform::devLog(QStringLiteral("解压失败"));
        if (appDelegate)
            updateDownloadStatus(tagid.toInt(), appDelegate->continueFlag);
        break;
    }
    reloadThemeList();
}

void ThemeViewController::OnHTTPFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &,
                                          const QVariant &tagid)
{
    platform::devLog(QStringLiteral("OnHTTPFileError"));
    if (appDelegate)
        updateDownloadStatus(tagid.toInt(), appDelegate->continueFlag);
    reloadThemeList();
}

void ThemeViewController::reloadThemeList()
{
    if (themeTableViewController && themeTableViewController->tableView)
        themeTableViewController->tableView->reloadData();
}
