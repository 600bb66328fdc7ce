#pragma once

#include <QImage>

struct AppServices;

namespace platform::ui {
class Screen;
}

// The way through the greeting's screens as each of them sees it: main menu, theme browser,
// frame picker, capture, composer, share screen. A screen asks for its successor here, with the
// services it was given, and the successor is made and pushed onto the asking screen's
// navigation stack (animated); without a stack it is discarded. The launcher wires the program
// with the implementation that knows every screen, so that no screen knows (or links) another.
class GreetingFlow
{
public:
    virtual ~GreetingFlow() = default;

    // The theme browser, made once by the main menu, which keeps it and pushes it again on
    // every visit.
    virtual platform::ui::Screen *makeThemeBrowser(const AppServices &services) = 0;

    virtual void openFramePicker(platform::ui::Screen &from, const AppServices &services) = 0;
    // frameStill: the chosen frame's still picture for the capture screen's frame view (null
    // when the frame has none).
    virtual void openCapture(platform::ui::Screen &from, const AppServices &services, const QImage &frameStill) = 0;
    virtual void openComposer(platform::ui::Screen &from, const AppServices &services) = 0;
    virtual void openShare(platform::ui::Screen &from, const AppServices &services) = 0;
};
