#pragma once

#include "app/AppServices.h"
#include "app/Greeting.h"
#include "app/SoundEffects.h"
#include "app/ThemeLibrary.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "support/TestZip.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class SlotCell;
class ThemeViewController;

namespace platform::ui {
class NavigationController;
class PagedListView;
class Screen;
class Window;
} // namespace platform::ui

// Remembers the sounds asked for instead of playing them.
class RecordedSounds : public SoundEffects
{
public:
    void playBackgroundSoundEffect(const QString &path) override { played.append(path); }
    QStringList played;
};

// What the theme screens work with, without an application around them: a theme library set
// up as the launch does (tokens, store, and a catalogue fetch from serverBase when one is
// given), a greeting, and a window whose navigation stack opens the theme browser as the main
// menu does. Torn down with the fixture.
class ThemesFixture
{
public:
    ThemesFixture(const QString &home, const QString &serverBase, const QString &device = QStringLiteral("phone"));
    ~ThemesFixture();
    ThemesFixture(const ThemesFixture &) = delete;
    ThemesFixture &operator=(const ThemesFixture &) = delete;

    ThemeLibrary &library() { return m_library; }
    Greeting &greeting() { return m_greeting; }
    RecordedSounds &sounds() { return m_sounds; }
    AppServices services() { return {m_greeting, m_library, m_sounds, m_flow}; }
    platform::ui::Window *window() const { return m_window.get(); }

    // True once the catalogue has arrived (false after 10 s).
    bool waitForCatalogue();
    // The theme browser, made once and pushed again on every call, as the main menu does.
    ThemeViewController *openThemeBrowser();
    platform::ui::Screen *topScreen() const;

private:
    Greeting m_greeting;
    ThemeLibrary m_library;
    RecordedSounds m_sounds;
    GreetingScreenFactory m_flow;
    std::unique_ptr<platform::ui::Window> m_window;
    platform::ui::NavigationController *m_navigation = nullptr;
    QPointer<ThemeViewController> m_browser;
};

// A theme archive as the maker's server serves it: "<theme>/相框/<frame>/..." and a music file.
QList<ZipMember> themeArchive(const QString &themeName, const QStringList &frameNames);

// Switches a fault of the running server (the query of /_fault); true when it answered "ok".
bool setServerFault(const QString &serverBase, const QString &query);

// The visible cell of a sideways list showing row.
SlotCell *slotCell(platform::ui::PagedListView *list, int row);

// With MIRAVELT_SHOTS=DIR set, saves a picture of the widget as DIR/name.png (to look at).
void saveShot(QWidget *widget, const QString &name);
