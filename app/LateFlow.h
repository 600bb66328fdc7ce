#pragma once

#include "app/GreetingFlow.h"

class LateParts;

// The flow through the greeting's screens as the program holds it from its start: the screens
// are late parts, so each call goes on to their flow once they are loaded. Until then only the
// main menu could ask, and it waits for them; the theme browser is null before.
class LateFlow : public GreetingFlow
{
public:
    explicit LateFlow(LateParts &lateParts) : m_lateParts(lateParts) {}

    platform::ui::Screen *makeThemeBrowser(const AppServices &services) override;
    void openFramePicker(platform::ui::Screen &from, const AppServices &services) override;
    void openCapture(platform::ui::Screen &from, const AppServices &services, const QImage &frameStill) override;
    void openComposer(platform::ui::Screen &from, const AppServices &services) override;
    void openShare(platform::ui::Screen &from, const AppServices &services) override;

private:
    LateParts &m_lateParts;
};
