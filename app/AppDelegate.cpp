#include "app/AppDelegate.h"

#include "app/LaunchScreens.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/FadeAnimation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "store/MGZStoreManager.h"

#include <QFile>
#include <QImage>

AppDelegate::AppDelegate(LaunchScreens &screens, QObject *parent) : QObject(parent), m_screens(screens) {}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shared() { return platform::Application::delegateAs<AppDelegate>(); }

bool AppDelegate::didFinishLaunching()
{
    const platform::DeviceFacts &device = platform::DeviceFacts::current();

    // 1. The window, with the bounds of the main screen.
    window = new platform::ui::Window(device.screenPoints());

    // 2. The main menu, laid out for the device kind.
    const bool phone = device.idiom() == platform::DeviceFacts::Idiom::Phone;
    viewController = m_screens.makeMainMenu(phone ? QStringLiteral("ViewController_iPhone")
                                                  : QStringLiteral("ViewController_iPad"));

    // 3. The messenger's share client.
    platform::ShareClient::shared().registerApp(platform::Settings::instance().wechatAppId());

    // 4. The navigation stack, its bar hidden.
    navController = new platform::ui::NavigationController(viewController);
    navController->setNavigationBarHidden(true);

    // 5-6. First launch: the introduction becomes the root until the user leaves it.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(QStringLiteral("everLaunched"))) {
        defaults.setBool(QStringLiteral("everLaunched"), true);
        defaults.setBool(QStringLiteral("firstLaunch"), true);
    }
    if (defaults.boolForKey(QStringLiteral("firstLaunch")))
        window->setRootViewController(m_screens.makeIntroduction());
    else
        window->setRootViewController(navController);

    // 7-9.
    nThemeIndex = 0;
    nPicFrameIndex = 0;
    clearDataPath();
    initFlags();

    // 10-12.
    initSplashView();
    initDataBase();
    getDataInfo();

    // 13. The five picture lists, empty.
    headPictures = std::make_shared<platform::PictureList>();
    framePictures = std::make_shared<platform::PictureList>();
    accessoryPictures = std::make_shared<platform::PictureList>();
    readyPictures = std::make_shared<platform::PictureList>();
    headFramePictures = std::make_shared<platform::PictureList>();

    // 14.
    window->makeKeyAndVisible();
    return true;
}

void AppDelegate::initSplashView()
{
    splashViewController = m_screens.makeSplash();
    splashViewController->loadViewIfNeeded();
    splashViewController->setGeometry(window->rect());

    const bool pad = platform::DeviceFacts::current().idiom() == platform::DeviceFacts::Idiom::Pad;
    const QString picture = platform::Bundle::pathForResource(pad ? QStringLiteral("Lanuch_iPad.png")
                                                                 : QStringLiteral("Default@2x.png"));
    if (!picture.isEmpty())
        splashViewController->pictureView()->setImage(QImage(picture));

    // Laid on the main menu's view, not on the window: under the introduction it fades unseen.
    viewController->loadViewIfNeeded();
    splashViewController->setParent(viewController);
    splashViewController->setGeometry(viewController->rect().isEmpty() ? window->rect() : viewController->rect());
    splashViewController->show();
    splashViewController->raise();

    platform::Timer::scheduled(2.0, false, [this] { hiddenSplashView(); }, this);
}

void AppDelegate::hiddenSplashView()
{
    if (!splashViewController)
        return;
    viewController->setProperty("exclusiveTouch", true);
    platform::ui::FadeAnimation::setOpacity(splashViewController, 1.0);
    QPointer<SplashScreen> splash = splashViewController;
    platform::ui::FadeAnimation::animate(splashViewController, 0.0, 1.0, QString(), [splash](const QString &, bool) {
        // A fully transparent view takes no touches; it stays in the view tree.
        if (splash)
            splash->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    });
}

void AppDelegate::didEnterBackground()
{
    if (viewController)
        viewController->versonCheckBox();
}

void AppDelegate::willEnterForeground() { getDataInfo(); }

void AppDelegate::didBecomeActive() { initAudioSettings(); }

bool AppDelegate::handleOpenURL(const QUrl &url, const QString &)
{
    return platform::ShareClient::shared().handleOpenURL(url, this);
}

ThemeFolders::FolderMap AppDelegate::getFramePathName(const QString &themeName) const
{
    return ThemeFolders::listSubfolders(themeName, QStringLiteral("相框"));
}

ThemeFolders::FolderMap AppDelegate::getAccessoryPathName(const QString &themeName) const
{
    return ThemeFolders::listSubfolders(themeName, QStringLiteral("饰品"));
}

ThemeFolders::FolderMap AppDelegate::getMusicPathName(const QString &themeName) const
{
    return ThemeFolders::listMusic(themeName);
}

void AppDelegate::clearDataPath() { ThemeFolders::clearDataFolder(); }

void AppDelegate::initFlags()
{
    const QString salt = platform::Settings::instance().tokenSalt();
    undownloadFlag = MD5(QStringLiteral("%1+%2").arg(salt).arg(-1));
    continueFlag = MD5(QStringLiteral("%1+%2").arg(salt).arg(0));
    finishedFlag = MD5(QStringLiteral("%1+%2").arg(salt).arg(1));
}

QString AppDelegate::MD5(const QString &text) const { return platform::md5Text(text); }

int AppDelegate::GetCurNet() const
{
    const platform::Reachability probe(platform::Settings::instance().probeHost());
    int status = 0;
    switch (probe.currentStatus()) {
    case platform::Reachability::Status::ViaWiFi:
        status = 2;
        platform::devLog(QStringLiteral("正在使用wifi网络"));
        break;
    case platform::Reachability::Status::ViaWWAN:
        status = 1;
        platform::devLog(QStringLiteral("正在使用3G网络"));
        break;
    case platform::Reachability::Status::NotReachable:
        status = 0;
        platform::devLog(QStringLiteral("没有网络"));
        break;
    }
    platform::devLogf("%d", status);
    return status;
}

void AppDelegate::playBackgroundSoundEffect(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    avaPlayer.reset();
    avaPlayer = platform::AudioPlayer::create(path);
    if (avaPlayer)
        avaPlayer->play();
}

void AppDelegate::initAudioSettings()
{
    platform::AudioSession &session = platform::AudioSession::shared();
    session.setActive(true);
    session.setCategory(platform::AudioSession::Category::PlayAndRecord);
    session.overrideOutputAudioPort(platform::AudioSession::RouteOverride::Speaker);
}

void AppDelegate::initDataBase()
{
    storeManager = std::make_unique<MGZStoreManager>();
    platform::devLog(QStringLiteral("数据库初始化完毕！"));
}
