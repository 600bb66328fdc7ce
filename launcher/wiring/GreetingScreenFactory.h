#pragma once

#include "app/GreetingFlow.h"

// Makes the greeting's screens for the flow and pushes each onto the stack of the screen that
// asked for it.
class GreetingScreenFactory : public GreetingFlow
{
public:
    platform::ui::Screen *makeThemeBrowser(const AppServices &services) override;
    void openFramePicker(platform::ui::Screen &from, const AppServices &services) override;
    void openCapture(platform::ui::Screen &from, const AppServices &services, const QImage &frameStill) override;
    void openComposer(platform::ui::Screen &from, const AppServices &services) override;
    void openShare(platform::ui::Screen &from, const AppServices &services) override;
};
