#pragma once

#include "app/AppServices.h"
#include "app/Greeting.h"
#include "app/SoundEffects.h"
#include "app/ThemeLibrary.h"
#include "launcher/wiring/GreetingScreenFactory.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class DIYViewController;

namespace platform::ui {
class NavigationController;
class Screen;
class Window;
} // namespace platform::ui

class RecordedSounds : public SoundEffects
{
public:
    void playBackgroundSoundEffect(const QString &path) override { played.append(path); }
    QStringList played;
};

// A home with theme 0 unpacked (accessory folders "bow" with two pictures and "empty" with
// none, one music file of a tone), head frames and frame pictures in the greeting, and a
// window whose navigation stack has a capture-screen stand-in under a fresh composer.
class ComposerFixture
{
public:
    static constexpr double kMusicHz = 440;

    explicit ComposerFixture(const QString &device = QStringLiteral("phone"), int headFrames = 5, int framePictures = 3);
    ~ComposerFixture();

    Greeting greeting;
    ThemeLibrary library;
    RecordedSounds sounds;
    GreetingScreenFactory flow;
    AppServices services() { return {greeting, library, sounds, flow}; }

    DIYViewController *composer = nullptr;
    platform::ui::Window *window() const { return m_window.get(); }
    platform::ui::Screen *topScreen() const;
    QString home() const { return m_home.path(); }

    // A voice file of `seconds` of a tone where the composer keeps it.
    static bool writeVoice(double seconds, double hz = 1250);
    // Head frame i: a colour of its own with a white square whose place tells the index.
    static QImage headFrame(int i);
    // Frame picture i: a coloured border around a transparent opening.
    static QImage framePicture(int i);
    // Accessory picture i of "bow": 60 x 40, opaque, one colour per picture.
    static QImage bowPicture(int i);

private:
    QTemporaryDir m_home;
    std::unique_ptr<platform::ui::Window> m_window;
    platform::ui::NavigationController *m_navigation = nullptr;
};
