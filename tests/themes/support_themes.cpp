/*
 * Builds the surroundings the theme screens need, and the helpers the theme tests share. The
 * constructor sets the home directory, device model and settings, prepares the library, then puts
 * up a window with a navigation stack, onto which openThemeBrowser() pushes the browser. Home,
 * settings and model are reached through global accessors, so two fixtures alive at once would
 * overwrite each other's; the destructor resets the settings and puts the model back to "phone".
 */
#include "support_themes.h"

#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/Window.h"
#include "themes/screens/SlotCell.h"
#include "themes/screens/ThemeViewController.h"

#ifdef MIRAVELT_HAVE_RESOURCES
#include "resources/ResourcesInit.h"
#endif

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtTest>

ThemesFixture::ThemesFixture(const QString &home, const QString &serverBase, const QString &device)
{
#ifdef MIRAVELT_HAVE_RESOURCES
    miravelt_resources_init();
#endif
    platform::HomeDirectory::setPath(home);
    // Set before the window is made below, as the window takes its size from screenPoints().
    platform::DeviceFacts::current().setModelName(device);
    platform::Settings &settings = platform::Settings::instance();
    settings.reset();
    if (!serverBase.isEmpty())
        settings.setServer(serverBase);
    settings.setValue("probe-host", QStringLiteral("127.0.0.1"));

    m_library.initFlags();
    m_library.initDataBase();
    if (!serverBase.isEmpty())
        m_library.getDataInfo();

    // The navigation stack's root stands for the main menu.
    m_window = std::make_unique<platform::ui::Window>(platform::DeviceFacts::current().screenPoints());
    auto *menu = new platform::ui::Screen();
    menu->setObjectName(QStringLiteral("ViewController"));
    m_navigation = new platform::ui::NavigationController(menu);
    m_window->setRootViewController(m_navigation);
    m_window->makeKeyAndVisible();
}

ThemesFixture::~ThemesFixture()
{
    // A browser that still has a parent is left to that parent. m_browser is a QPointer, so it
    // reads as null if the browser has already been destroyed.
    if (m_browser && !m_browser->parent())
        delete m_browser; // popped: kept by its creator, which is us
    m_window.reset();
    platform::Settings::instance().reset();
    platform::DeviceFacts::current().setModelName(QStringLiteral("phone"));
}

bool ThemesFixture::waitForCatalogue()
{
    // Runs the event loop while waiting, so the reply can be handled, and returns as soon as
    // DataArray holds a value.
    return QTest::qWaitFor([this] { return m_library.DataArray.has_value(); }, 10000);
}

ThemeViewController *ThemesFixture::openThemeBrowser()
{
    if (!m_browser) {
        m_browser = new ThemeViewController(services());
        m_browser->setKeptByCreator(true);
    }
    m_navigation->pushViewController(m_browser, true);
    return m_browser;
}

platform::ui::Screen *ThemesFixture::topScreen() const { return m_window->topScreen(); }

QList<ZipMember> themeArchive(const QString &themeName, const QStringList &frameNames)
{
    // Folders are members of their own, with a trailing slash and no data, and come before the
    // files in them. Hues step by 47 and wrap at 360: the eighth frame gets 329, the ninth 376 %
    // 360 = 16. Thumbnails are opaque; the numbered pictures have alpha 160.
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
    // Whichever comes first, the reply or the 5 s timer, ends the loop; after a timeout
    // isFinished() is false, and so is the result.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->readAll().trimmed() == "ok";
    reply->deleteLater();
    return ok;
}

// A null cell stays null through qobject_cast, and a cell of another class becomes null, so
// callers check the result.
SlotCell *slotCell(platform::ui::PagedListView *list, int row) { return qobject_cast<SlotCell *>(list->cellForRow(row)); }

void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("MIRAVELT_SHOTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
