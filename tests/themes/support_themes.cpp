#include "support_themes.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/Window.h"
#include "themes/CustomBookCell.h"
#include "themes/CustomFrameCell.h"
#include "themes/ThemeViewController.h"

#ifdef MIRAVELT_HAVE_RESOURCES
#include "resources/ResourcesInit.h"
#endif

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

class StandInMenu : public MainMenuScreen
{
public:
    StandInMenu() { setObjectName(QStringLiteral("ViewController")); }
    void versonCheckBox() override {}
};

class StandInSplash : public SplashScreen
{
public:
    platform::ui::ImageView *pictureView() override { return &m_picture; }

private:
    platform::ui::ImageView m_picture{this};
};

} // namespace

MainMenuScreen *StandInLaunchScreens::makeMainMenu(const QString &) { return new StandInMenu(); }
platform::ui::Screen *StandInLaunchScreens::makeIntroduction() { return new platform::ui::Screen(); }
SplashScreen *StandInLaunchScreens::makeSplash() { return new StandInSplash(); }

ThemesApp::ThemesApp(const QString &home, const QString &serverBase)
{
#ifdef MIRAVELT_HAVE_RESOURCES
    miravelt_resources_init();
#endif
    platform::HomeDirectory::setPath(home);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.reload();
    // Not a first launch: the navigation stack is the root at once.
    defaults.setBool(QStringLiteral("everLaunched"), true);
    defaults.setBool(QStringLiteral("firstLaunch"), false);
    platform::DeviceFacts::current().setModelName(QStringLiteral("phone"));
    platform::Settings &settings = platform::Settings::instance();
    settings.reset();
    settings.setServer(serverBase.isEmpty() ? QStringLiteral("http://127.0.0.1:1") : serverBase);
    settings.setValue("probe-host", QStringLiteral("127.0.0.1"));

    m_delegate = std::make_unique<AppDelegate>(m_screens);
    platform::Application::shared().setDelegate(m_delegate.get());
    platform::Application::shared().launch();
}

ThemesApp::~ThemesApp()
{
    platform::Application::shared().setDelegate(nullptr);
    if (m_browser && !m_browser->parent())
        delete m_browser; // popped: kept by its creator, which is us
    delete m_delegate->window;
    m_delegate.reset();
    platform::Settings::instance().reset();
}

ThemeViewController *ThemesApp::openThemeBrowser()
{
    if (!m_browser) {
        m_browser = new ThemeViewController();
        m_browser->setKeptByCreator(true);
    }
    m_delegate->navController->pushViewController(m_browser, true);
    return m_browser;
}

platform::ui::Screen *ThemesApp::topScreen() const { return m_delegate->window->topScreen(); }

QList<ZipMember> themeArchive(const QString &themeName, const QStringList &frameNames)
{
    const QByteArray theme = themeName.toUtf8();
    QList<ZipMember> members{{theme + '/', {}}, {theme + "/相框/", {}}};
    int hue = 0;
    for (const QString &frame : frameNames) {
        const QByteArray folder = theme + "/相框/" + frame.toUtf8() + '/';
        members.append({folder, {}});
        members.append({folder + "aframe_" + frame.toUtf8() + ".png", pngBytes(40, 40, QColor::fromHsv(hue, 200, 230))});
        members.append({folder + "01.png", pngBytes(64, 96, QColor::fromHsv(hue, 120, 200, 160))});
        members.append({folder + "02.png", pngBytes(64, 96, QColor::fromHsv(hue, 120, 160, 160))});
        hue = (hue + 47) % 360;
    }
    members.append({theme + "/音乐/", {}});
    members.append({theme + "/音乐/loop.mp3", QByteArray(4096, 'm')});
    return members;
}

bool setServerFault(const QString &serverBase, const QString &query)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(serverBase + QStringLiteral("/_fault?") + query)));
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->readAll().trimmed() == "ok";
    reply->deleteLater();
    return ok;
}

CustomBookCell *bookCell(platform::ui::PagedListView *list, int row)
{
    return qobject_cast<CustomBookCell *>(list->cellForRow(row));
}

CustomFrameCell *frameCell(platform::ui::PagedListView *list, int row)
{
    return qobject_cast<CustomFrameCell *>(list->cellForRow(row));
}

void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("MIRAVELT_SHOTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
