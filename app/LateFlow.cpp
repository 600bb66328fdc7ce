/*
 * Forwards each request to the flow that LateParts holds, asking for it anew every time, so the
 * first call after loading reaches the real screens.
 */
#include "app/LateFlow.h"

#include "app/LateParts.h"

platform::ui::Screen *LateFlow::makeThemeBrowser(const AppServices &services)
{
    // Null before loading ends and after it fails; the open calls below then do nothing, and the
    // request is not kept for later.
    GreetingFlow *flow = m_lateParts.flow();
    return flow ? flow->makeThemeBrowser(services) : nullptr;
}

void LateFlow::openFramePicker(platform::ui::Screen &from, const AppServices &services)
{
    if (GreetingFlow *flow = m_lateParts.flow())
        flow->openFramePicker(from, services);
}

void LateFlow::openCapture(platform::ui::Screen &from, const AppServices &services, const QImage &frameStill)
{
    if (GreetingFlow *flow = m_lateParts.flow())
        flow->openCapture(from, services, frameStill);
}

void LateFlow::openComposer(platform::ui::Screen &from, const AppServices &services)
{
    if (GreetingFlow *flow = m_lateParts.flow())
        flow->openComposer(from, services);
}

void LateFlow::openShare(platform::ui::Screen &from, const AppServices &services)
{
    if (GreetingFlow *flow = m_lateParts.flow())
        flow->openShare(from, services);
}
