#include "share/screens/SmsChannel.h"

#include "app/Greeting.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "share/BlessingMessage.h"
#include "share/ShareTexts.h"

using platform::devLog;
using platform::ui::AlertView;
using platform::ui::MessageComposeViewController;

SmsChannel::SmsChannel()
    : ShareChannel({QStringLiteral("sms"), QStringLiteral("btn_share_sms.png"), QT_TRANSLATE_NOOP("SmsChannel", "短信"),
                    QT_TRANSLATE_NOOP("SmsChannel", "用短信把祝福和视频链接发给朋友"), {.upload = true, .shortLink = true},
                    QStringLiteral("sendSMSAction")})
{
}

void SmsChannel::share(const ShareContext &context)
{
    Greeting &greeting = context.greeting;
    if (!greeting.smsMsg)
        greeting.smsMsg = BlessingMessage::getBlessingMsg();
    // The short link's answer, or the blessing, is not there yet: a later press finds them.
    if (!greeting.shareVideoURL || !greeting.smsMsg)
        return;
    displaySMS(BlessingMessage::smsBody(*greeting.smsMsg, *greeting.shareVideoURL), context.presenter);
}

void SmsChannel::displaySMS(const QString &body, platform::ui::Screen &presenter)
{
    if (!MessageComposeViewController::canSendText()) {
        AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::smsUnsupported());
        emit failed(ShareTexts::smsUnsupported());
        return;
    }
    auto *composer = new MessageComposeViewController;
    composer->setMessageComposeDelegate(this);
    composer->setBody(body);
    presenter.presentScreen(composer, true);
    if (presenter.presentedScreen() != composer) {
        // Nowhere to show it (no window): nothing was handed over.
        composer->deleteLater();
    }
}

void SmsChannel::messageComposeViewController(MessageComposeViewController *controller, int result)
{
    switch (result) {
    case MessageComposeViewController::Sent:
        devLog(QStringLiteral("发送结果：发送成功")); // the log keeps its own wording in any language
        AlertView::showAlert(QString(), ShareTexts::smsSent());
        emit done();
        break;
    case MessageComposeViewController::Failed:
        devLog(QStringLiteral("发送结果：发送失败"));
        AlertView::showAlert(QString(), ShareTexts::smsFailed());
        emit failed(ShareTexts::smsFailed());
        break;
    default:
        devLog(QStringLiteral("发送结果：%1").arg(ShareTexts::smsCancelled()));
        break;
    }
    controller->dismissScreen(true);
    controller->deleteLater();
}
