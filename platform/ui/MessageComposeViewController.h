#pragma once

#include "platform/foundation/GuardedPointer.h"
#include "platform/social/TextMessageSender.h"
#include "platform/ui/Screen.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::ui {

class MessageComposeViewController;

class MessageComposeDelegate : public Guarded
{
public:
    // result: 0 cancelled, 1 sent, 2 failed. The delegate dismisses the composer.
    virtual void messageComposeViewController(MessageComposeViewController *controller, int result) = 0;
};

// The text-message sheet: a recipient, the body and Send / Cancel. Send hands the message to
// the desktop's text-message sender over the route given (a paired phone or the sms: program,
// as DesktopRoutes found it); the delegate hears the result. Present it with Screen::presentScreen; after dismissal the
// presenter deletes it.
//
// Controls (object names): "recipientField", "bodyField", "sendButton", "cancelButton",
// "statusLabel".
class MessageComposeViewController : public Screen
{
    Q_OBJECT
public:
    enum Result { Cancelled = 0, Sent = 1, Failed = 2 };

    explicit MessageComposeViewController(QWidget *parent = nullptr);
    ~MessageComposeViewController() override;

    void setMessageComposeDelegate(MessageComposeDelegate *delegate) { m_delegate = delegate; }
    void setTextRoute(const TextMessageSender::Choice &route) { m_route = route; }
    void setBody(const QString &body);
    QString body() const;
    void setRecipients(const QStringList &recipients);
    QStringList recipients() const;

    // What the two buttons do. Send with a recipient that is not a phone number only says so.
    void send();
    void cancel();
    bool isSending() const;

protected:
    void loadView() override;

private:
    void report(int result);
    void setBusy(bool busy);

    GuardedPointer<MessageComposeDelegate> m_delegate;
    TextMessageSender *m_sender = nullptr;
    TextMessageSender::Choice m_route;
    QLineEdit *m_recipient = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_status = nullptr;
    bool m_finished = false;
};

} // namespace platform::ui
