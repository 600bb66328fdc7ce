#pragma once

#include "platform/foundation/GuardedPointer.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform::ui {

class MailComposeController;

class MailComposeDelegate : public Guarded
{
public:
    // result: a MailComposeController::Result.
    virtual void mailComposeControllerDidFinish(MailComposeController *controller, int result, const QString &error) = 0;
};

// A plain-text mail for the desktop's mail program. The desktop offers no sheet of its own,
// so the mail is handed to the mail program (xdg-email, as the share screen's e-mail does), and
// what happens to it then is the mail program's business: the result says only whether a mail
// program took it (HandedOver) or none could be started (NotHandedOver: xdg-email found none,
// or ended with an error). The phone's own outcomes keep their numbers.
class MailComposeController : public QObject
{
    Q_OBJECT
public:
    enum Result { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3, HandedOver = 4, NotHandedOver = 5 };

    explicit MailComposeController(QObject *parent = nullptr);

    static bool canSendMail() { return true; }

    void setSubject(const QString &subject) { m_subject = subject; }
    void setToRecipients(const QStringList &recipients) { m_to = recipients; }
    void setMessageBody(const QString &body, bool isHTML) { m_body = body, m_html = isHTML; }
    void setMailComposeDelegate(MailComposeDelegate *delegate) { m_delegate = delegate; }

    QString subject() const { return m_subject; }
    QStringList toRecipients() const { return m_to; }
    QString messageBody() const { return m_body; }

    // Hands the mail over without waiting for the mail program; the delegate hears the result
    // once it is known (within ProgramLaunch's watch), never from inside this call.
    void present();

private:
    void finish(Result result, const QString &error);

    QString m_subject;
    QStringList m_to;
    QString m_body;
    bool m_html = false;
    GuardedPointer<MailComposeDelegate> m_delegate;
};

} // namespace platform::ui
