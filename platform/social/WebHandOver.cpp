#include "platform/social/WebHandOver.h"

#include "platform/foundation/UrlOpener.h"
#include "platform/social/ProgramLaunch.h"

namespace platform {

ProgramLaunch *WebHandOver::open(const QUrl &url)
{
    // Only a whole address (with its scheme) goes to the browser: a relative one means nothing
    // there, and one starting with "-" would read as an option.
    if (url.isRelative() || !UrlOpener::record(url))
        return ProgramLaunch::settled(program(), false, QStringLiteral("not a whole address: %1").arg(url.toString()));
    if (!UrlOpener::handsOver())
        return ProgramLaunch::settled(program(), true);
    return ProgramLaunch::start(program(), {url.toString(QUrl::FullyEncoded)});
}

WebHandOver::Failure WebHandOver::failureOf(const ProgramLaunch &launch)
{
    constexpr int kActionFailed = 4; // xdg-open's "the action failed"
    return launch.exitStatus() == kActionFailed ? Failure::OpenerFailed : Failure::NoBrowser;
}

} // namespace platform
