/*
 * Sends one text message at a time, either through a paired phone's command-line program or by
 * starting the desktop's sms: handler. send() marks the sender busy, keeps the completion, checks
 * the number and follows the route it was given. The outcome of an accepted send goes through
 * finish(), which frees the sender and calls the completion on a later turn of the event loop.
 */
#include "platform/social/TextMessageSender.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/net/FormEncoding.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/social/ProgramQuery.h"
#include "platform/social/SchemeHandler.h"

#include <QRegularExpression>

namespace platform {

TextMessageSender::TextMessageSender(QObject *parent) : QObject(parent) {}

TextMessageSender::~TextMessageSender()
{
    // The completion is dropped before the query is deleted, so nothing is left to report to while
    // the sender goes.
    m_done = nullptr;
    delete m_query; // kills a kdeconnect-cli still running, without waiting for it
}

std::optional<QString> TextMessageSender::normalizedRecipient(const QString &typed)
{
    QString number = typed.trimmed();
    // "(010) 1234 5678" becomes "01012345678", and "+86 138-0013-8000" becomes "+8613800138000";
    // letters stay in and make the match below fail.
    number.remove(QRegularExpression(QStringLiteral("[\\s()\\-.]")));
    static const QRegularExpression form(QStringLiteral("^\\+?[0-9]{3,20}$"));
    if (!form.match(number).hasMatch())
        return std::nullopt;
    return number;
}

QString TextMessageSender::smsUrl(const QString &recipient, const QString &body)
{
    // The recipient is a normalised number ("+" and digits): it needs no escaping.
    return QStringLiteral("sms:") + recipient + QStringLiteral("?body=") + QString::fromLatin1(formEscape(body));
}

void TextMessageSender::send(const Choice &route, const QString &recipient, const QString &body, Completion done)
{
    if (m_sending) {
        // The refused caller is answered through its own done and not through finish(), which
        // would use up the running send's completion and clear its busy mark.
        MainQueue::async(this, [done] {
            if (done)
                done(Result::Failed, QStringLiteral("another message is being sent"));
        });
        return;
    }
    m_sending = true;
    m_done = std::move(done);
    const std::optional<QString> number = normalizedRecipient(recipient);
    if (!number) {
        finish(Result::Failed, QStringLiteral("the recipient is not a phone number"));
        return;
    }
    switch (route.route) {
    case Route::PairedPhone:
        m_query = ProgramQuery::run(
            route.program,
            {QStringLiteral("--send-sms"), body, QStringLiteral("--destination"), *number, QStringLiteral("-d"), route.device},
            this,
            [this](const ProgramQuery::Answer &answer) {
                // On failure the program's own output is added to the reason, cut to 200
                // characters.
                const QString output = QString::fromLocal8Bit(answer.output).trimmed();
                if (answer.ok)
                    finish(Result::Sent, QString());
                else
                    finish(Result::Failed, output.isEmpty() ? answer.why : answer.why + QStringLiteral(": ") + output.left(200));
            },
            m_sendTimeoutMs, true);
        return;
    case Route::SmsHandler: {
        ProgramLaunch *launch = SchemeHandler::launch(route.handlerEntry, smsUrl(*number, body));
        // With this as the context object, Qt drops both connections when the sender is destroyed
        // before the launch reports.
        connect(launch, &ProgramLaunch::opened, this, [this] { finish(Result::Sent, QString()); });
        connect(launch, &ProgramLaunch::failed, this, [this](const QString &why) { finish(Result::Failed, why); });
        return;
    }
    case Route::None:
        finish(Result::Failed, QStringLiteral("this desktop has no way to send text messages"));
        return;
    }
}

// Reports on a later turn of the event loop, so that a caller never hears back inside send().
void TextMessageSender::finish(Result result, const QString &detail)
{
    if (!detail.isEmpty())
        devLog(QStringLiteral("短信：%1").arg(detail));
    MainQueue::async(this, [this, result, detail] {
        // The busy mark is cleared and the completion moved out before the call, so done may start
        // the next send() itself.
        m_sending = false;
        Completion done = std::move(m_done);
        m_done = nullptr;
        if (done)
            done(result, detail);
    });
}

} // namespace platform
