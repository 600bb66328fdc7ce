#include "share/screens/MessengerChannel.h"

#include "app/Greeting.h"
#include "platform/foundation/Log.h"
#include "share/MessengerShare.h"
#include "share/ShareTexts.h"

using platform::ui::AlertView;

MessengerChannel::MessengerChannel()
    : ShareChannel({QStringLiteral("weixin"), QStringLiteral("btn_share_wechat.png"), QT_TRANSLATE_NOOP("MessengerChannel", "微信"),
                    QT_TRANSLATE_NOOP("MessengerChannel", "把视频分享给微信好友"), {.upload = true, .shortLink = true},
                    QStringLiteral("shareWeiXinFriends")})
{
}

void MessengerChannel::share(const ShareContext &context)
{
    // The short link's answer is not there yet: a later press finds it.
    if (!context.greeting.shareVideoURL)
        return;
    sendVideoContent(context.greeting);
}

void MessengerChannel::sendVideoContent(const Greeting &greeting)
{
    switch (MessengerShare::sendVideoContent(greeting.finalVideoName, greeting.shareVideoURL)) {
    case MessengerShare::Outcome::NotInstalled: {
        auto *alert = new AlertView(QString(), ShareTexts::messengerMissing(), this, ShareTexts::messengerMissingCancel(),
                                    {ShareTexts::messengerMissingDownload()});
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->show();
        emit failed(QStringLiteral("the messenger is not installed"));
        break;
    }
    case MessengerShare::Outcome::HandOverFailed:
        platform::devLogWarning(QStringLiteral("the messenger could not be started"));
        emit failed(QStringLiteral("the messenger could not be started"));
        break;
    case MessengerShare::Outcome::NoVideoName:
        emit failed(QStringLiteral("finalVideoName == nil"));
        break;
    case MessengerShare::Outcome::Sent:
        emit done();
        break;
    }
}

void MessengerChannel::alertViewClickedButtonAtIndex(AlertView *, int index)
{
    if (index == 1)
        MessengerShare::openStorePage();
}
