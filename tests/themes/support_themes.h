#pragma once

#include "app/AppDelegate.h"
#include "app/LaunchScreens.h"
#include "support_zip.h"

#include <QPointer>
#include <QString>

#include <memory>

class ThemeViewController;
class CustomBookCell;
class CustomFrameCell;

namespace platform::ui {
class PagedListView;
}

// The screens a launch needs, as plain stand-ins: these tests start at the theme browser.
class StandInLaunchScreens : public LaunchScreens
{
public:
    MainMenuScreen *makeMainMenu(const QString &layoutName) override;
    platform::ui::Screen *makeIntroduction() override;
    SplashScreen *makeSplash() override;
};

// A launched application in its own home folder, its catalogue fetched from serverBase
// (empty: a port nobody answers). Torn down with the fixture.
class ThemesApp
{
public:
    ThemesApp(const QString &home, const QString &serverBase);
    ~ThemesApp();
    ThemesApp(const ThemesApp &) = delete;
    ThemesApp &operator=(const ThemesApp &) = delete;

    AppDelegate &app() { return *m_delegate; }
    // The theme browser, made and pushed as the main menu does.
    ThemeViewController *openThemeBrowser();
    platform::ui::Screen *topScreen() const;

private:
    StandInLaunchScreens m_screens;
    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<ThemeViewController> m_browser;
};

// A theme archive as the maker's server serves it: "<theme>/相框/<frame>/..." and a music file.
QList<ZipMember> themeArchive(const QString &themeName, const QStringList &frameNames);

// Switches a fault of the running server (the query of /_fault); true when it answered "ok".
bool setServerFault(const QString &serverBase, const QString &query);

// The visible cell of a sideways list showing row.
CustomBookCell *bookCell(platform::ui::PagedListView *list, int row);
CustomFrameCell *frameCell(platform::ui::PagedListView *list, int row);

// With MIRAVELT_SHOTS=DIR set, saves a picture of the widget as DIR/name.png (to look at).
void saveShot(QWidget *widget, const QString &name);
