#include "launcher/wiring/GreetingScreenFactory.h"

#include "capture/screens/TakePhotoViewController.h"
#include "composer/screens/DIYViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "share/screens/ShareViewController.h"
#include "themes/screens/PicFrameViewController.h"
#include "themes/screens/ThemeViewController.h"

namespace {

// The next screen onto the navigation stack of the one that asked for it; false (and the new
// screen discarded) when that one is on no stack.
bool push(platform::ui::Screen &from, platform::ui::Screen *next)
{
    platform::ui::NavigationController *navigation = from.navigationController();
    if (!navigation) {
        next->deleteLater();
        return false;
    }
    navigation->pushViewController(next, true);
    return true;
}

} // namespace

platform::ui::Screen *GreetingScreenFactory::makeThemeBrowser(const AppServices &services)
{
    return new ThemeViewController(services);
}

void GreetingScreenFactory::openFramePicker(platform::ui::Screen &from, const AppServices &services)
{
    push(from, new PicFrameViewController(services));
}

void GreetingScreenFactory::openCapture(platform::ui::Screen &from, const AppServices &services, const QImage &frameStill)
{
    auto *capture = new TakePhotoViewController(services);
    // The frame view exists once the screen has been pushed.
    if (push(from, capture) && capture->frameImageView && !frameStill.isNull())
        capture->frameImageView->setImage(frameStill);
}

void GreetingScreenFactory::openComposer(platform::ui::Screen &from, const AppServices &services)
{
    push(from, new DIYViewController(services));
}

void GreetingScreenFactory::openShare(platform::ui::Screen &from, const AppServices &services)
{
    push(from, new ShareViewController(services));
}
