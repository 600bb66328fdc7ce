/*
 * Shows the frames of the chosen theme in a paged list and leads from a tapped frame to the
 * capture screen. Setup looks up the theme by the shared index, hands its frame map to the list
 * and sizes the page indicator. From then on two notifications drive the screen: one carries a
 * page change, the other a chosen frame. A choice stores the frame number and decoded pictures in
 * the shared AppDelegate before the capture screen is pushed. The list and this screen must hold
 * the same frame map, because the chosen name is looked up in the copy kept here.
 */
#include "themes/PicFrameViewController.h"

#include "app/AppDelegate.h"
#include "app/InterfaceSounds.h"
#include "capture/TakePhotoViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageIndicator.h"
#include "themes/FrameFiles.h"
#include "themes/FrameTableViewController.h"
#include "themes/ThemeViewController.h"
#include "ui_PicFrameViewController.h"

#include <QPointer>
#include <QPushButton>

PicFrameViewController::PicFrameViewController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("PicFrameViewController"));
}

PicFrameViewController::~PicFrameViewController()
{
    // A picker that has left the stack hears nothing more.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void PicFrameViewController::loadView()
{
    Ui::PicFrameViewController layout;
    layout.setupUi(this);
    pageControl = layout.pageControl;
    actIndicator = layout.actIndicator;
    backBtn = layout.backBtn;
    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
}

void PicFrameViewController::viewDidLoad()
{
    appDelegate = AppDelegate::shared();
    initNotifications();

    frameTableViewController = new FrameTableViewController(this);
    frameTableViewController->loadViewIfNeeded();
    const QSize screen = platform::DeviceFacts::current().screenPoints();
    frameTableViewController->setGeometry(0, listTopForScreen(), screen.width(), screen.height());
    frameTableViewController->show();
    // The list is a child created after the layout's own widgets, so it stacks above them; without
    // these raises it would cover the page indicator and the busy indicator.
    pageControl->raise();
    actIndicator->raise();

    QString themeName;
    if (appDelegate) {
        const QStringList themes = appDelegate->getThemePathName();
        // An index outside the theme list leaves the name empty, which gives an empty frame map
        // and zero pages below.
        if (appDelegate->nThemeIndex >= 0 && appDelegate->nThemeIndex < themes.size())
            themeName = ThemeFolders::themeName(themes.at(appDelegate->nThemeIndex));
    }
    platform::devLog(themeName);

    curFrameDict = appDelegate && !themeName.isEmpty() ? appDelegate->getFramePathName(themeName) : ThemeFolders::FolderMap();
    frameTableViewController->frameDict = curFrameDict;
    const int frames = int(curFrameDict.size());
    frameTableViewController->updateLocalData(frames);
    // Four frames fill a page and a remainder takes one more: 8 frames give 2 pages, 9 give 2 + 1
    // = 3.
    pageControl->setNumberOfPages(frames / 4 + (frames % 4 ? 1 : 0));
    changePageTableViewAction(nullptr);
}

// Both actions that leave this screen request the busy indicator and neither stops it, so it is
// cleared here when the picker appears again.
void PicFrameViewController::viewWillAppear(bool)
{
    actIndicator->stopAnimating();
    actIndicator->hide();
}

// The handlers capture this object directly, so the registration must end with it; the destructor
// removes both.
void PicFrameViewController::initNotifications()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("selectedFrameIndexNotification"),
                       [this](const platform::Notification &n) { selectedFrameIndexAction(n); });
    center.addObserver(this, QStringLiteral("changePageFrameTableViewNotification"),
                       [this](const platform::Notification &n) { changePageTableViewAction(&n); });
}

void PicFrameViewController::showLoadingView()
{
    actIndicator->raise();
    actIndicator->show();
    actIndicator->startAnimating();
}

void PicFrameViewController::requestLoadingView()
{
    // The action goes on at once; the indicator follows on the next turn of the event loop.
    platform::MainQueue::async(this, [this] { showLoadingView(); });
}

void PicFrameViewController::loadFramePictures(const QStringList &files)
{
    if (!appDelegate || !appDelegate->framePictures)
        return;
    // The shared list is emptied before anything is decoded, so an empty file list also discards
    // the previous frame's pictures.
    appDelegate->framePictures->removeAll();
    fTotalProgress = float(files.size());
    if (files.isEmpty())
        return;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Progress counts files, not pictures: one thumbnail and nine sequence pictures give a
        // total of 10, though at most nine are appended. The list is not empty here, so the
        // division below has a divisor of at least 1.
        fCurProgress = float(i + 1);
        platform::devLogf("progress = %f / %f", double(fCurProgress), double(fTotalProgress));
        platform::devLogf("total = %f", double(fCurProgress / fTotalProgress));
        const QString &path = files.at(i);
        platform::devLog(path);
        if (!FrameFiles::isSequencePicture(path))
            continue;
        const QImage picture(path);
        if (picture.isNull()) {
            // A picture that does not decode would leave a hole in every later step.
            platform::devLog(QStringLiteral("cannot read frame picture %1").arg(path));
            continue;
        }
        appDelegate->framePictures->append(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void PicFrameViewController::selectedFrameIndexAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedFrameIndexAction"));
    InterfaceSounds::playPageSwitch(appDelegate);
    requestLoadingView();

    // The payload is a list with the frame number first and the frame name second; missing entries
    // fall back to 0 and an empty name.
    const QVariantList info = notification.userInfo.value(QStringLiteral("frameInfo"));
    const int frameNumber = info.isEmpty() ? 0 : info.at(0).toInt();
    const QString frameName = info.size() > 1 ? info.at(1).toString() : QString();
    if (appDelegate)
        appDelegate->nPicFrameIndex = frameNumber;

    // A name that is not in the map yields an empty list, hence no still picture and an emptied
    // shared sequence.
    const QStringList files = curFrameDict.value(frameName);
    const std::optional<QString> still = FrameFiles::stillPicture(files);
    loadFramePictures(files);

    auto *capture = new TakePhotoViewController();
    // The frame index and pictures have already been replaced at this point; without a navigation
    // controller only the new screen is discarded.
    if (!navigationController()) {
        capture->deleteLater();
        return;
    }
    navigationController()->pushViewController(capture, true);
    // The still is set after the push, and only if the capture screen has its image view by then.
    if (capture->frameImageView && still)
        capture->frameImageView->setImage(QImage(*still).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// A null notification, as passed at the end of setup, or one without a page value selects page 0.
void PicFrameViewController::changePageTableViewAction(const platform::Notification *notification)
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

void PicFrameViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(appDelegate);
    requestLoadingView();
    if (navigationController())
        navigationController()->popViewController(true);
}
