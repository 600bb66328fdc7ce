#pragma once

#include "app/AppServices.h"
#include "app/Greeting.h"
#include "app/LateParts.h"
#include "app/SoundEffects.h"
#include "app/ThemeFolders.h"
#include "app/ThemeLibrary.h"
#include "platform/foundation/Application.h"
#include "platform/social/ShareClient.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class GreetingFlow;
class LaunchScreens;
class MainMenu;
class SplashViewController;

namespace platform::ui {
class NavigationController;
class Window;
} // namespace platform::ui

// The one object that lives for the whole run: starts the system in its fixed order, answers
// the application's lifecycle callbacks and the URLs handed over by other applications, and
// owns the Greeting and the ThemeLibrary. Screens never ask it for anything: the launch hands
// the main menu the services (greeting, theme library, sounds, the flow through the screens),
// and each screen passes them on.
// The state keeps its long-standing names as accessors onto the two owners. Sounds and the
// audio settings go through the media stack of the late parts: asked for before those are
// loaded, they are carried out once they are.
class AppDelegate : public QObject,
                    public platform::ApplicationDelegate,
                    public platform::ShareClientDelegate,
                    public SoundEffects
{
    Q_OBJECT
public:
    // screens: what the launch shows; flow: how the greeting's screens open one another;
    // lateParts: the media stack (and the screens behind the flow) once loaded. All are the
    // launcher's, and outlive the delegate.
    AppDelegate(LaunchScreens &screens, GreetingFlow &flow, LateParts &lateParts, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate, for the platform's hand-overs only (opened URLs, lifecycle).
    static AppDelegate *shared();

    AppServices services() { return {m_greeting, m_library, *this, m_flow}; }

    // --- what the launch made -------------------------------------------------------------
    platform::ui::Window *window = nullptr;
    MainMenu *viewController = nullptr;
    platform::ui::NavigationController *navController = nullptr;
    SplashViewController *splashViewController = nullptr;
    std::unique_ptr<PlayingSound> avaPlayer; // the last interface sound started

    // --- the greeting --------------------------------------------------------------------------
    qint32 &nThemeIndex() { return m_greeting.nThemeIndex; }
    qint32 &nPicFrameIndex() { return m_greeting.nPicFrameIndex; }
    platform::PictureListPtr &headPictures() { return m_greeting.headPictures; }
    platform::PictureListPtr &framePictures() { return m_greeting.framePictures; }
    platform::PictureListPtr &accessoryPictures() { return m_greeting.accessoryPictures; }
    platform::PictureListPtr &readyPictures() { return m_greeting.readyPictures; }
    platform::PictureListPtr &headFramePictures() { return m_greeting.headFramePictures; }

    // --- the theme library ---------------------------------------------------------------------
    std::optional<QList<CatalogueItem>> &DataArray() { return m_library.DataArray; }
    std::unique_ptr<MGZStoreManager> &storeManager() { return m_library.storeManager; }
    bool &bServerEnabled() { return m_library.bServerEnabled; }
    const QString &undownloadFlag() const { return m_library.undownloadFlag; }
    const QString &continueFlag() const { return m_library.continueFlag; }
    const QString &finishedFlag() const { return m_library.finishedFlag; }

    // --- launch and lifecycle -----------------------------------------------------------------
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willResignActive() override {}
    void willTerminate() override {}
    bool handleOpenURL(const QUrl &url, const QString &sourceApplication) override;

    void initSplashView();
    void hiddenSplashView();

    // --- theme folders and paths ------------------------------------------------------------
    QStringList getThemePathName() const { return ThemeFolders::themeThumbnails(); }
    ThemeFolders::FolderMap getFramePathName(const QString &themeName) const;
    ThemeFolders::FolderMap getAccessoryPathName(const QString &themeName) const;
    ThemeFolders::FolderMap getMusicPathName(const QString &themeName) const;
    void clearDataPath();

    // --- tokens, network status, sounds ------------------------------------------------------
    void initFlags() { m_library.initFlags(); }
    QString MD5(const QString &text) const;
    int GetCurNet() const;
    void playBackgroundSoundEffect(const QString &path) override;
    void initAudioSettings();

    // --- catalogue and store -----------------------------------------------------------------
    void initDataBase() { m_library.initDataBase(); }
    void getDataInfo() { m_library.getDataInfo(); }

private:
    LaunchScreens &m_screens;
    GreetingFlow &m_flow;
    LateParts &m_lateParts;
    QString m_soundWaiting;           // asked for before the media stack was there
    bool m_audioSettingsWaiting = false;
    Greeting m_greeting;
    ThemeLibrary m_library;
};
