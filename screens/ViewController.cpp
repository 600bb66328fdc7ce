/*
 * Runs the main menu: it builds one of two layouts, wires the buttons and opens the screens behind
 * them. The theme browser depends on parts that load late, so startAction, makeThemeBrowser and
 * pushThemeBrowser share m_startWaiting to remember a press that came too early. The theme browser
 * and the information screen are made once and reused, while the picker and the mail composer are
 * made for each use and deleted when they report back.
 */
#include "screens/ViewController.h"

#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "app/InterfaceSounds.h"
#include "notices/CheckVersionController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/social/WebHandOver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FadeAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebPageAlert.h"
#include "screens/InfoViewController.h"
#include "screens/VersionNoticeAlert.h"
#include "ui_ViewController_iPad.h"
#include "ui_ViewController_iPhone.h"

#include <QCoreApplication>
#include <QPushButton>

#include <utility>

MailViewController::MailViewController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("MailViewController"));
}

void MailViewController::viewDidLoad()
{
    // The screen is invisible and lets the mouse through to what lies beneath; the menu uses it
    // only as the parent of the mail composer.
    platform::ui::FadeAnimation::setOpacity(this, 0.0);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

ViewController::ViewController(const QString &layoutName, const AppServices &services, LateParts &lateParts,
                               QWidget *parent)
    : Screen(parent), m_layoutName(layoutName), m_services(services), m_lateParts(lateParts)
{
    setObjectName(QStringLiteral("ViewController"));
}

// The theme browser may never have been made, and deleting null is harmless. The mail screen and
// the version notice are children of this widget, so Qt deletes them.
ViewController::~ViewController()
{
    // The screens made once are ours, wherever they are shown at the moment.
    delete themeViewController;
    delete infoViewController;
}

void ViewController::loadView()
{
    // Both layouts name their controls alike.
    if (m_layoutName == QLatin1String("ViewController_iPad")) {
        Ui::ViewController_iPad layout;
        layout.setupUi(this);
    } else {
        Ui::ViewController_iPhone layout;
        layout.setupUi(this);
    }
    setStyleSheet(platform::Bundle::styleSheetForScale(styleSheet()));
    // The two layout objects have unrelated types and end with their blocks, so the buttons are
    // looked up by object name. A button renamed in one layout would be null here and its
    // connection would fail.
    startBtn = findChild<QPushButton *>(QStringLiteral("startBtn"));
    myDesignBtn = findChild<QPushButton *>(QStringLiteral("myDesignBtn"));
    aboutBtn = findChild<QPushButton *>(QStringLiteral("aboutBtn"));
    rateBtn = findChild<QPushButton *>(QStringLiteral("rateBtn"));
    feedbackBtn = findChild<QPushButton *>(QStringLiteral("feedbackBtn"));
    connect(startBtn, &QPushButton::clicked, this, [this] { startAction(startBtn); });
    connect(myDesignBtn, &QPushButton::clicked, this, [this] { myDesignAction(myDesignBtn); });
    connect(aboutBtn, &QPushButton::clicked, this, [this] { aboutUsAction(aboutBtn); });
    connect(rateBtn, &QPushButton::clicked, this, [this] { mailAction(rateBtn); });
    // The feedback control opens the feedback mail.
    connect(feedbackBtn, &QPushButton::clicked, this, [this] { displayComposerSheet(); });
}

void ViewController::viewDidLoad()
{
    versonCheckBox();

    // Until this callback has run there is no theme browser; startAction copes with a press before
    // that.
    m_lateParts.whenLoaded(this, [this] { makeThemeBrowser(); });

    infoViewController = new InfoViewController(m_services.sounds);
    infoViewController->setKeptByCreator(true);
    infoViewController->setProperty("modalTransitionStyle", QStringLiteral("flipHorizontal"));

    mailViewController = new MailViewController(this);
    mailViewController->loadViewIfNeeded();
    mailViewController->hide();
}

void ViewController::versonCheckBox()
{
    // The check and its notice are made on the first call only; later calls reuse them and just
    // check again. The notice comes first because the check's constructor takes it.
    if (!checkVersionController) {
        versionNotice = new VersionNoticeAlert(this);
        checkVersionController = new CheckVersionController(versionNotice, this);
    }
    checkVersionController->checkVersion();
}

void ViewController::makeThemeBrowser()
{
    if (m_lateParts.failure().isEmpty()) {
        themeViewController = m_services.flow.makeThemeBrowser(m_services);
        themeViewController->setKeptByCreator(true);
    } else {
        platform::devLog(QStringLiteral("无法载入制作祝福视频的部分：%1").arg(m_lateParts.failure()));
    }
    // Reading the flag also clears it, so several presses made while loading lead to a single
    // push. This runs after a failure as well, so that a waiting user gets the alert from
    // pushThemeBrowser instead of silence.
    if (std::exchange(m_startWaiting, false))
        pushThemeBrowser();
}

// Empties the current greeting on each press, even when the browser cannot open yet.
void ViewController::startAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    m_services.greeting.emptyForNewGreeting();
    // Three cases: with a browser it is pushed; with a recorded failure pushThemeBrowser shows the
    // alert; with neither, loading is still under way and the press is remembered.
    if (themeViewController || !m_lateParts.failure().isEmpty())
        pushThemeBrowser();
    else
        m_startWaiting = true; // makeThemeBrowser() pushes it
}

void ViewController::pushThemeBrowser()
{
    if (!themeViewController) {
        const QString message = tr("无法开始制作：程序的一部分没有装好，请重新安装Miravelt。");
        platform::ui::AlertView::showAlert(QCoreApplication::translate("Miravelt", "提示信息"), message);
        return;
    }
    // Pushes only while the menu is on top. A second quick press, or a remembered one that comes
    // due after the user has opened another screen on the stack, would otherwise push the browser
    // where it does not belong.
    if (navigationController() && navigationController()->topViewController() == this)
        navigationController()->pushViewController(themeViewController, true);
}

void ViewController::myDesignAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    auto *picker = new platform::ui::ImagePickerController();
    picker->sourceType = platform::ui::ImagePickerController::SourceType::PhotoLibrary;
    picker->allowsEditing = false;
    picker->videoQuality = platform::ui::ImagePickerController::VideoQuality::Medium;
    picker->videoMaximumDuration = 31;
    picker->mediaTypes = {platform::ui::ImagePickerController::kMovieType};
    picker->albumPath = platform::Settings::instance().albumPath();
    picker->setDelegate(this);
    presentScreen(picker, true);
}

void ViewController::imagePickerDidFinishPickingMedia(platform::ui::ImagePickerController *picker, const QVariantMap &info)
{
    picker->dismissScreen(true);
    // Deferred, since the picker is the caller of this method and must outlive the call.
    picker->deleteLater();
    if (info.value(platform::ui::ImagePickerController::kMediaType).toString() ==
        platform::ui::ImagePickerController::kMovieType) {
        platform::devLog(QStringLiteral("found a video"));
        platform::devLog(QStringLiteral("video url = %1")
                             .arg(info.value(platform::ui::ImagePickerController::kMediaURL).toUrl().toString()));
    }
}

void ViewController::imagePickerControllerDidCancel(platform::ui::ImagePickerController *picker)
{
    picker->dismissScreen(true);
    picker->deleteLater();
}

void ViewController::aboutUsAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    if (!infoViewController)
        return;
    // The navigation controller presents the screen when the menu is in one; otherwise the menu
    // does it itself.
    platform::ui::Screen *presenter = navigationController() ? static_cast<platform::ui::Screen *>(navigationController()) : this;
    presenter->presentScreen(infoViewController, true);
    // The screen is kept between visits, so its page is loaded anew at each opening.
    infoViewController->reloadWebView();
}

void ViewController::mailAction(QObject *)
{
    // The rating control opens the store's review page, without a sound; without a browser to
    // show it the user is told.
    platform::ProgramLaunch *launch = platform::WebHandOver::open(QUrl(platform::Settings::instance().storeUrl()));
    // Connected after open() has returned, so this relies on failed being emitted later than that.
    // With the menu as context, the connection ends when the menu is deleted.
    connect(launch, &platform::ProgramLaunch::failed, this, [launch](const QString &reason) {
        platform::devLogWarning(QStringLiteral("评分页面打不开：%1").arg(reason));
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(),
                                           platform::ui::webPageNotOpened(platform::WebHandOver::failureOf(*launch)));
    });
}

void ViewController::displayComposerSheet()
{
    const platform::Settings &settings = platform::Settings::instance();
    // The subject, recipient and body are set before present(), and the delegate too, so that the
    // result reaches mailComposeControllerDidFinish.
    auto *composer = new platform::ui::MailComposeController(mailViewController);
    composer->setMailComposeDelegate(this);
    composer->setSubject(tr("致Dunmarro"));
    composer->setToRecipients({settings.feedbackMail()});
    composer->setMessageBody(tr("Dunmarro：%1\n微博：%2").arg(settings.webSite(), settings.microblogUrl()), false);
    composer->present();
}

void ViewController::mailComposeControllerDidFinish(platform::ui::MailComposeController *controller, int result,
                                                    const QString &)
{
    // Stays empty for a cancelled mail, which therefore closes without an alert; every other
    // result sets a text.
    QString message;
    switch (result) {
    case platform::ui::MailComposeController::Cancelled:
        break;
    case platform::ui::MailComposeController::Saved:
        message = tr("邮件已经被保存。");
        break;
    case platform::ui::MailComposeController::Sent:
        message = tr("邮件发送成功！");
        break;
    // On the desktop the mail goes to the mail program, which sends it (or not) on its own.
    case platform::ui::MailComposeController::HandedOver:
        message = tr("邮件已交给邮件程序，请在邮件程序中发送。");
        break;
    case platform::ui::MailComposeController::NotHandedOver:
        message = tr("无法打开邮件程序！请检查您的邮件设置。");
        break;
    // Any result without a case of its own is reported as a failed sending.
    default:
        message = tr("邮件发送失败！请检查您的邮件设置。");
        break;
    }
    if (!message.isEmpty())
        platform::ui::AlertView::showAlert(QCoreApplication::translate("Miravelt", "提示信息"), message);
    // Runs for every result, cancelled included, because displayComposerSheet makes a new composer
    // each time.
    controller->deleteLater();
}
