#pragma once

#include "platform/social/TextMessageSender.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The ways this desktop offers to hand a greeting on, worked out once and kept: the route of
// text messages (a phone paired through KDE Connect, else the program registered for "sms:")
// and the program registered for the messenger's scheme. Each look-up is a program we start
// (kdeconnect-cli, xdg-mime) and hear from later; nothing waits for one. A hand-over that
// fails forgets what it went through, and that is looked up again. Main thread.
class DesktopRoutes : public QObject
{
    Q_OBJECT
public:
    explicit DesktopRoutes(QObject *parent = nullptr);

    // Starts every look-up whose answer is neither known nor under way.
    void lookUp();

    // The text-message route; none while it is not known yet.
    std::optional<TextMessageSender::Choice> textRoute() const;
    // The desktop entry of the program for the scheme ("sms", the messenger's "weixin").
    bool knowsHandler(const QString &scheme) const;
    std::optional<QString> handler(const QString &scheme) const; // none: not known, or there is none

    // A hand-over through the route failed: forget it and look again.
    void forgetTextRoute();
    void forgetHandler(const QString &scheme);

    // Runs `then` once the answer is known (on a later turn of the event loop when it already
    // is), unless context is gone by then. Starts the look-up when needed.
    void whenTextRouteKnown(QObject *context, std::function<void()> then);
    void whenHandlerKnown(const QString &scheme, QObject *context, std::function<void()> then);

    // How long one look-up may take before it counts as "nothing there".
    void setLookUpTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
    // An answer has come in or has been forgotten.
    void changed();

private:
    struct Waiter
    {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    // One look-up's answer: value is meaningful once known.
    struct Answer
    {
        enum class State { Unknown, Running, Known } state = State::Unknown;
        std::optional<QString> value;
        int generation = 0; // answers of a forgotten look-up are dropped
        QList<Waiter> waiters;
    };

    void lookUpHandler(const QString &scheme);
    void lookUpPhone();
    void settle(Answer &answer, const std::optional<QString> &value);
    void wakeTextWaiters();
    static void wake(QList<Waiter> &waiters);

    QHash<QString, Answer> m_handlers; // by lower-case scheme
    Answer m_phone;                    // the first paired device kdeconnect-cli lists
    QString m_phoneProgram;            // kdeconnect-cli as found on PATH
    QList<Waiter> m_textWaiters;
    int m_timeoutMs = 5000;
};

} // namespace platform
