/*
 * Composes a mail from the greeting and hands it to the mail program. share() settles the blessing
 * first because the body depends on it, then starts the launch. The result comes later through the
 * launch's signals, which are passed on as done() or failed().
 */
#include "share/screens/EmailChannel.h"

#include "app/Greeting.h"
#include "app/ThemeLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/social/MailHandOver.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/ui/AlertView.h"
#include "share/BlessingMessage.h"
#include "share/ShareTexts.h"

using platform::ui::AlertView;

EmailChannel::EmailChannel()
    : ShareChannel({QStringLiteral("email"), QStringLiteral("btn_share_email.png"), QT_TRANSLATE_NOOP("EmailChannel", "邮件"),
                    QT_TRANSLATE_NOOP("EmailChannel", "用邮件程序把祝福和视频链接发给朋友"), {.upload = true, .shortLink = true},
                    QStringLiteral("sendMailAction")})
{
}

QString EmailChannel::subject(int themeIndex)
{
    // An empty theme name selects the subject that names no theme.
    const QString theme = ThemeLibrary::themeName(themeIndex);
    return theme.isEmpty() ? ShareTexts::mailSubjectWithoutTheme() : ShareTexts::mailSubject(theme);
}

void EmailChannel::share(const ShareContext &context)
{
    if (context.link.isEmpty())
        return;
    Greeting &greeting = context.greeting;
    // The blessing is stored in the greeting, not in a local variable, so a later share finds it
    // set and does not fetch another.
    if (!greeting.smsMsg)
        greeting.smsMsg = BlessingMessage::getBlessingMsg();
    // Without a blessing the mail still carries the link.
    const QString body = greeting.smsMsg ? BlessingMessage::smsBody(*greeting.smsMsg, context.link) : context.link;
    platform::ProgramLaunch *launch = platform::MailHandOver::compose(subject(greeting.nThemeIndex), body);
    // With the channel as context object both connections end when it is destroyed, so a late
    // answer finds no dead receiver.
    connect(launch, &platform::ProgramLaunch::opened, this, [this] { emit done(); });
    connect(launch, &platform::ProgramLaunch::failed, this, [this](const QString &reason) {
        platform::devLogWarning(QStringLiteral("邮件程序打不开：%1").arg(reason));
        AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::noMailProgram());
        emit failed(reason);
    });
}
