#pragma once

#include "platform/foundation/GuardedPointer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform::ui {

class MailComposeController;

class MailComposeDelegate : public Guarded
{
public:
    // result: 0 cancelled, 1 saved, 2 sent, 3 failed.
    virtual void mailComposeControllerDidFinish(MailComposeController *controller, int result, const QString &error) = 0;
};

// A plain-text mail for the desktop's mail program. The desktop offers no sheet of its own,
// so the mail is handed over as a mailto: address; once the mail program has it the mail
// counts as saved (it sits there as a draft), and a failed hand-over as failed.
class MailComposeController : public QObject
{
    Q_OBJECT
public:
    enum Result { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

    explicit MailComposeController(QObject *parent = nullptr);

    static bool canSendMail() { return true; }

    void setSubject(const QString &subject) { m_subject = subject; }
    void setToRecipients(const QStringList &recipients) { m_to = recipients; }
    void setMessageBody(const QString &body, bool isHTML) { m_body = body, m_html = isHTML; }
    void setMailComposeDelegate(MailComposeDelegate *delegate) { m_delegate = delegate; }

    QString subject() const { return m_subject; }
    QStringList toRecipients() const { return m_to; }
    QString messageBody() const { return m_body; }
    QUrl mailtoUrl() const;

    // Hands the mail over; the delegate hears the result on the next turn of the event loop.
    void present();

private:
    QString m_subject;
    QStringList m_to;
    QString m_body;
    bool m_html = false;
    GuardedPointer<MailComposeDelegate> m_delegate;
};

} // namespace platform::ui
