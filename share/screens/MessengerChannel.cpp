/*
 * Sends the video in two stages: share() waits until the handler of the messenger's scheme is
 * known, then sendVideoContent() tries the hand-over and sorts the outcome. Three outcomes fail at
 * once, while a started program answers later through its ProgramLaunch. The alert for a missing
 * messenger calls back into alertViewClickedButtonAtIndex().
 */
#include "share/screens/MessengerChannel.h"

#include "app/Greeting.h"
#include "platform/foundation/Log.h"
#include "platform/social/DesktopRoutes.h"
#include "platform/social/ProgramLaunch.h"
#include "share/MessengerShare.h"
#include "share/ShareTexts.h"
#include "platform/ui/WebPageAlert.h"

using platform::ui::AlertView;

MessengerChannel::MessengerChannel()
    : ShareChannel({QStringLiteral("weixin"), QStringLiteral("btn_share_wechat.png"), QT_TRANSLATE_NOOP("MessengerChannel", "微信"),
                    QT_TRANSLATE_NOOP("MessengerChannel", "把视频分享给微信好友"), {.upload = true, .shortLink = true},
                    QStringLiteral("shareWeiXinFriends")})
{
}

void MessengerChannel::share(const ShareContext &context)
{
    // The callback may run after share() has returned. The greeting is held by a plain pointer and
    // must still exist then; the routes are held by a QPointer and tested first.
    const Greeting *greeting = &context.greeting;
    const QPointer<platform::DesktopRoutes> routes = &context.routes;
    context.routes.whenHandlerKnown(platform::ShareClient::messengerScheme(), this, [this, greeting, routes] {
        if (routes)
            sendVideoContent(*greeting, *routes);
    });
}

void MessengerChannel::sendVideoContent(const Greeting &greeting, platform::DesktopRoutes &routes)
{
    const QString scheme = platform::ShareClient::messengerScheme();
    // Filled in by the call below; only the Started branch uses it.
    platform::ProgramLaunch *launch = nullptr;
    switch (MessengerShare::sendVideoContent(greeting.finalVideoName, greeting.shareVideoURL, routes.handler(scheme), &launch)) {
    case MessengerShare::Outcome::NotInstalled: {
        auto *alert = new AlertView(QString(), ShareTexts::messengerMissing(), this, ShareTexts::messengerMissingCancel(),
                                    {ShareTexts::messengerMissingDownload()});
        // The alert is shown without waiting for an answer, so it has to free itself when it is
        // closed.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->show();
        // The run counts as failed as soon as the alert is up, whichever button is pressed later.
        emit failed(QStringLiteral("the messenger is not installed"));
        break;
    }
    case MessengerShare::Outcome::HandOverFailed:
        AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::messengerNotOpened());
        emit failed(QStringLiteral("nothing was handed to the messenger"));
        break;
    case MessengerShare::Outcome::NoVideoName:
        emit failed(QStringLiteral("finalVideoName == nil"));
        break;
    case MessengerShare::Outcome::Started: {
        // The launch can fail after the routes are gone, so the slot gets a guarded pointer
        // instead of the reference.
        const QPointer<platform::DesktopRoutes> routesLeft = &routes;
        connect(launch, &platform::ProgramLaunch::opened, this, [this] { emit done(); });
        connect(launch, &platform::ProgramLaunch::failed, this, [this, routesLeft, scheme](const QString &reason) {
            platform::devLogWarning(QStringLiteral("微信打不开：%1").arg(reason));
            // Dropping the remembered handler keeps the next press from starting the same program
            // again without a new lookup.
            if (routesLeft)
                routesLeft->forgetHandler(scheme);
            AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::messengerNotOpened());
            emit failed(reason);
        });
        break;
    }
    }
}

void MessengerChannel::alertViewClickedButtonAtIndex(AlertView *, int index)
{
    if (index != 1)
        return;
    platform::ProgramLaunch *launch = MessengerShare::openStorePage();
    // The launch is the sender of this signal, so the slot can still ask it what went wrong. No
    // failed() follows, as share() has already reported the missing messenger.
    connect(launch, &platform::ProgramLaunch::failed, this, [launch](const QString &reason) {
        platform::devLogWarning(QStringLiteral("微信的下载页面打不开：%1").arg(reason));
        AlertView::showAlert(AlertView::defaultTitle(),
                             platform::ui::webPageNotOpened(platform::WebHandOver::failureOf(*launch)));
    });
}
