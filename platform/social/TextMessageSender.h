#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

class ProgramQuery;
class ProgramLaunch;

// Sends a text message through what the desktop has for it, in this order:
//  1. a phone paired through KDE Connect: "kdeconnect-cli --send-sms MESSAGE --destination NUMBER
//     -d DEVICE" with the first device "kdeconnect-cli --list-available --id-only" lists;
//  2. the program registered for the "sms:" scheme, started with "sms:NUMBER?body=TEXT".
// Which one there is, is looked up beforehand (DesktopRoutes) and handed to send(). Every
// value reaches the program as an argument of its own, never through a shell, and nothing
// waits for a program: the result comes through the completion.
class TextMessageSender : public QObject
{
    Q_OBJECT
public:
    enum class Route { None, PairedPhone, SmsHandler };
    struct Choice
    {
        Route route = Route::None;
        QString program;      // kdeconnect-cli for a paired phone
        QString device;       // its device id
        QString handlerEntry; // desktop entry of the sms: handler
    };
    enum class Result { Sent, Failed };
    using Completion = std::function<void(Result result, const QString &detail)>;

    explicit TextMessageSender(QObject *parent = nullptr);
    ~TextMessageSender() override; // a send still running is let go without a report

    // A phone number as typed ("+86 138-0013-8000", "(010) 1234 5678") in the form the senders
    // take: an optional "+" and 3 to 20 digits. None for anything else.
    static std::optional<QString> normalizedRecipient(const QString &typed);
    // "sms:NUMBER?body=TEXT" with the body's UTF-8 bytes percent-encoded.
    static QString smsUrl(const QString &recipient, const QString &body);

    // Hands the message over the route. done runs once on the main thread, after this call
    // has returned: Sent once kdeconnect-cli finished without error, or the sms: program took
    // the message (ProgramLaunch::opened). A recipient that is not a phone number, no route,
    // or a send while another runs, fails.
    void send(const Choice &route, const QString &recipient, const QString &body, Completion done);
    bool isSending() const { return m_sending; }

    // How long kdeconnect-cli may take to hand a message to the phone.
    void setSendTimeoutMs(int ms) { m_sendTimeoutMs = ms; }

private:
    void finish(Result result, const QString &detail);

    Completion m_done;
    QPointer<ProgramQuery> m_query;
    bool m_sending = false;
    int m_sendTimeoutMs = 30000;
};

} // namespace platform
