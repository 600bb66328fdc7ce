#pragma once

#include "platform/foundation/Application.h"
#include "platform/net/URLConnection.h"
#include "platform/media/PictureList.h"
#include "platform/social/ShareClient.h"
#include "store/CatalogueItem.h"
#include "store/StoreDataSource.h"
#include "app/ThemeFolders.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class LaunchScreens;
class MainMenuScreen;
class MGZStoreManager;
class SplashScreen;
class HTTPFileManager;

namespace platform {
class AudioPlayer;
namespace ui {
class NavigationController;
class Window;
} // namespace ui
} // namespace platform

// The one object that lives for the whole run: starts the system, answers the
// application's lifecycle callbacks and holds the state the screens hand to each other.
class AppDelegate : public QObject,
                    public platform::ApplicationDelegate,
                    public platform::ShareClientDelegate,
                    public StoreDataSource,
                    public platform::URLConnectionDelegate
{
    Q_OBJECT
public:
    explicit AppDelegate(LaunchScreens &screens, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate, for every screen.
    static AppDelegate *shared();

    // --- shared state -------------------------------------------------------------
    platform::ui::NavigationController *navController = nullptr;
    SplashScreen *splashViewController = nullptr;
    QByteArray responseData;
    std::optional<QVariantMap> getItemsDict;
    std::optional<QList<CatalogueItem>> DataArray;
    std::unique_ptr<MGZStoreManager> storeManager;
    bool bServerEnabled = false;
    QString finalVideoName;
    std::optional<QString> shareVideoURL;
    std::unique_ptr<platform::AudioPlayer> avaPlayer;
    qint32 nThemeIndex = 0;
    qint32 nPicFrameIndex = 0;
    platform::PictureListPtr headPictures;
    platform::PictureListPtr framePictures;
    platform::PictureListPtr accessoryPictures;
    platform::PictureListPtr readyPictures;
    platform::PictureListPtr headFramePictures;
    HTTPFileManager *httpFileManager = nullptr;
    QString undownloadFlag;
    QString continueFlag;
    QString finishedFlag;
    std::optional<QString> smsMsg;
    MainMenuScreen *viewController = nullptr;
    platform::ui::Window *window = nullptr;

    // --- launch and lifecycle -----------------------------------------------------
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willResignActive() override {}
    void willTerminate() override {}
    bool handleOpenURL(const QUrl &url, const QString &sourceApplication) override;

    void initSplashView();
    void hiddenSplashView();

    // --- theme folders and paths --------------------------------------------------
    QStringList getThemePathName() const { return ThemeFolders::themeThumbnails(); }
    ThemeFolders::FolderMap getFramePathName(const QString &themeName) const;
    ThemeFolders::FolderMap getAccessoryPathName(const QString &themeName) const;
    ThemeFolders::FolderMap getMusicPathName(const QString &themeName) const;
    void clearDataPath();

    // --- tokens, network status, sounds --------------------------------------------
    void initFlags();
    QString MD5(const QString &text) const;
    int GetCurNet() const;
    void playBackgroundSoundEffect(const QString &path);
    void initAudioSettings();

    // --- catalogue and store ------------------------------------------------------
    void initDataBase();
    void getDataInfo();
    void connectionDidReceiveResponse(platform::URLConnection *connection, const platform::URLResponse &response) override;
    void connectionDidReceiveData(platform::URLConnection *connection, const QByteArray &data) override;
    void connectionDidFailWithError(platform::URLConnection *connection, const QString &errorDescription) override;
    void connectionDidFinishLoading(platform::URLConnection *connection) override;

    // StoreDataSource
    std::optional<QList<CatalogueItem>> catalogueItems() const override { return DataArray; }
    QString notDownloadedToken() const override { return undownloadFlag; }

private:
    LaunchScreens &m_screens;
    // A fetch started while another runs collects its own body.
    QHash<platform::URLConnection *, QByteArray> m_catalogueBodies;
};
