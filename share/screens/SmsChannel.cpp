#include "share/screens/SmsChannel.h"

#include "app/Greeting.h"
#include "platform/foundation/Log.h"
#include "platform/social/DesktopRoutes.h"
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
    // Without the blessing there is no message to send.
    if (!greeting.smsMsg || context.link.isEmpty())
        return;
    const QString body = BlessingMessage::smsBody(*greeting.smsMsg, context.link);
    m_routes = &context.routes;
    const QPointer<platform::ui::Screen> presenter = &context.presenter;
    // Known since the screen loaded, as a rule; otherwise the sheet comes with the answer.
    context.routes.whenTextRouteKnown(this, [this, body, presenter] {
        if (presenter && m_routes)
            displaySMS(body, *presenter, *m_routes->textRoute());
    });
}

void SmsChannel::displaySMS(const QString &body, platform::ui::Screen &presenter,
                            const platform::TextMessageSender::Choice &route)
{
    if (route.route == platform::TextMessageSender::Route::None) {
        AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::smsUnsupported());
        emit failed(ShareTexts::smsUnsupported());
        return;
    }
    auto *composer = new MessageComposeViewController;
    composer->setMessageComposeDelegate(this);
    composer->setTextRoute(route);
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
        // The route may be gone (the phone out of reach, the program removed): look again.
        if (m_routes)
            m_routes->forgetTextRoute();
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
