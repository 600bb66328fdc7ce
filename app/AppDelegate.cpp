/*
 * Runs the application's launch and lifecycle, building the screens through LaunchScreens and
 * keeping the pointers it gets back. didFinishLaunching() does everything in one pass, except that
 * the splash fade is left to a timer. Later lifecycle callbacks refresh the catalogue, run the
 * version check and apply the audio settings. Sounds and audio settings share one pattern: use the
 * media stack if it is there, otherwise leave a single callback with LateParts and remember that
 * it is pending.
 */
#include "app/AppDelegate.h"

#include "app/LaunchScreens.h"
#include "app/NetworkStatus.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

AppDelegate::AppDelegate(LaunchScreens &screens, GreetingFlow &flow, LateParts &lateParts, QObject *parent)
    : QObject(parent), m_screens(screens), m_flow(flow), m_lateParts(lateParts)
{
    connect(&m_library, &ThemeLibrary::firstUseNeedsServer, this, [this] {
        m_screens.showAlert(QCoreApplication::translate("Miravelt", "提示信息"),
                            QCoreApplication::translate("AppDelegate", "首次使用，需要连接服务器。"));
    });
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shared() { return platform::Application::delegateAs<AppDelegate>(); }

bool AppDelegate::didFinishLaunching()
{
    const platform::DeviceFacts &device = platform::DeviceFacts::current();

    // 1. The window, with the bounds of the main screen.
    window = m_screens.makeWindow(device.screenPoints());

    // 2. The main menu, laid out for the device kind.
    const bool phone = device.idiom() == platform::DeviceFacts::Idiom::Phone;
    // services() carries references to m_greeting and m_library, so the menu can receive them
    // before the steps below have prepared either one; later changes show through the same
    // objects.
    viewController = m_screens.makeMainMenu(phone ? QStringLiteral("ViewController_iPhone")
                                                  : QStringLiteral("ViewController_iPad"),
                                            services());

    // 3. The messenger's share client.
    platform::ShareClient::shared().registerApp(platform::Settings::instance().wechatAppId());

    // 4. The navigation stack, its bar hidden.
    navController = m_screens.makeNavigationStack(viewController);

    // 5-6. First launch: the introduction becomes the root until the user leaves it.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // everLaunched only guards the one-time setting of firstLaunch. The choice of root below
    // depends on firstLaunch alone, so a second launch that still finds it true shows the
    // introduction again.
    if (!defaults.boolForKey(QStringLiteral("everLaunched"))) {
        defaults.setBool(QStringLiteral("everLaunched"), true);
        defaults.setBool(QStringLiteral("firstLaunch"), true);
    }
    if (defaults.boolForKey(QStringLiteral("firstLaunch")))
        m_screens.showIntroduction();
    else
        m_screens.showNavigationStack();

    // 7-9.
    m_greeting.nThemeIndex = 0;
    m_greeting.nPicFrameIndex = 0;
    clearDataPath();
    initFlags();

    // 10-12.
    initSplashView();
    initDataBase();
    getDataInfo();

    // 13. The five picture lists, empty.
    m_greeting.createPictureLists();

    // 14.
    m_screens.makeKeyAndVisible();
    return true;
}

void AppDelegate::initSplashView()
{
    const bool pad = platform::DeviceFacts::current().idiom() == platform::DeviceFacts::Idiom::Pad;
    splashViewController = m_screens.showSplash(pad ? QStringLiteral("Lanuch_iPad.png") : QStringLiteral("Default@2x.png"));
    // The launch goes on to the database and catalogue while the picture is up; the timer's
    // callback starts the fade through hiddenSplashView().
    auto *timer = platform::Timer::scheduled(2.0, false, [this] { hiddenSplashView(); }, this);
    timer->setObjectName(QStringLiteral("splashTimer"));
}

void AppDelegate::hiddenSplashView() { m_screens.fadeSplash(); }

void AppDelegate::didEnterBackground()
{
    // viewController stays null until the launch has made the menu.
    if (viewController)
        viewController->versonCheckBox();
}

// The launch has already called getDataInfo() once, so it runs repeatedly within one process.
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

QString AppDelegate::MD5(const QString &text) const { return platform::md5Text(text); }

int AppDelegate::GetCurNet() const { return currentNetworkStatus(); }

void AppDelegate::playBackgroundSoundEffect(const QString &path)
{
    // Returning before the reset means that an empty path or a missing file leaves the current
    // sound playing and a waiting one in place.
    if (path.isEmpty() || !QFile::exists(path))
        return;
    // Destroying the previous PlayingSound cuts it off, even when the new sound must still wait
    // for the media stack.
    avaPlayer.reset();
    if (MediaStack *media = m_lateParts.media()) {
        avaPlayer = media->playSound(path);
        return;
    }
    // Only the last sound asked for is played once the media stack is there.
    const bool waiting = !m_soundWaiting.isEmpty();
    // A non-empty m_soundWaiting also means that a callback is already registered, so the old
    // value is read before this assignment. If A and then B are asked for before loading ends, A
    // registers the callback, B only replaces the path, and B is played.
    m_soundWaiting = path;
    if (!waiting)
        m_lateParts.whenLoaded(this, [this] {
            // Taking the path out empties the member, so the next request can register again.
            // After a failed load media() is null and the sound is dropped.
            const QString sound = std::exchange(m_soundWaiting, QString());
            if (MediaStack *media = m_lateParts.media())
                avaPlayer = media->playSound(sound);
        });
}

void AppDelegate::initAudioSettings()
{
    if (MediaStack *media = m_lateParts.media()) {
        media->applyAudioSettings();
        return;
    }
    // The exchange sets the flag and returns its old value, so repeated activations before loading
    // ends share one callback. It must be set before whenLoaded(), which runs the callback at once
    // when loading has already ended; setting it afterwards would leave it true for good.
    if (std::exchange(m_audioSettingsWaiting, true))
        return;
    m_lateParts.whenLoaded(this, [this] {
        m_audioSettingsWaiting = false;
        if (MediaStack *media = m_lateParts.media())
            media->applyAudioSettings();
    });
}
