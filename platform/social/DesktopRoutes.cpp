/*
 * Keeps one answer per look-up, for the paired phone and for a scheme's handler, and moves it from
 * Unknown through Running to Known. A look-up starts only from Unknown, and its result passes
 * through settle(), which stores it, emits changed() and runs the waiters of that answer. Callers
 * waiting for the text route sit in a list of their own, because that route depends on two
 * answers. Forgetting an answer raises its generation, so a result still on its way is recognised
 * as old and dropped.
 */
#include "platform/social/DesktopRoutes.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/social/ProgramQuery.h"
#include "platform/social/SchemeHandler.h"
#include "platform/social/ShareClient.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

const QString kSms = QStringLiteral("sms");
const QString kKdeConnect = QStringLiteral("kdeconnect-cli");

// The first device id of "kdeconnect-cli --list-available --id-only".
std::optional<QString> firstDevice(const QByteArray &output)
{
    static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_]+$"));
    for (const QString &line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const QString id = line.trimmed();
        // The pattern needs at least one character and allows no spaces, so blank lines and
        // sentences are passed over: for "\nab_12\n" the empty first line fails and "ab_12" is
        // returned.
        if (idForm.match(id).hasMatch())
            return id;
    }
    return std::nullopt;
}

} // namespace

DesktopRoutes::DesktopRoutes(QObject *parent) : QObject(parent) {}

void DesktopRoutes::lookUp()
{
    lookUpPhone();
    lookUpHandler(kSms);
    lookUpHandler(ShareClient::messengerScheme());
}

std::optional<TextMessageSender::Choice> DesktopRoutes::textRoute() const
{
    using Choice = TextMessageSender::Choice;
    using Route = TextMessageSender::Route;
    // A known phone decides the route by itself, even while the sms look-up is still running,
    // since it takes precedence over the handler.
    if (m_phone.state == Answer::State::Known && m_phone.value)
        return Choice{Route::PairedPhone, m_phoneProgram, *m_phone.value, {}};
    const Answer sms = m_handlers.value(kSms);
    // Without a phone both answers must be known. value() gives a default Answer, in state
    // Unknown, for a scheme that was never looked up, so that case also ends here.
    if (m_phone.state != Answer::State::Known || sms.state != Answer::State::Known)
        return std::nullopt;
    if (sms.value)
        return Choice{Route::SmsHandler, {}, {}, *sms.value};
    // A default Choice means that both look-ups are done and found nothing. It differs from
    // nullopt, which tells callers to wait.
    return Choice{};
}

bool DesktopRoutes::knowsHandler(const QString &scheme) const
{
    return m_handlers.value(scheme.toLower()).state == Answer::State::Known;
}

std::optional<QString> DesktopRoutes::handler(const QString &scheme) const
{
    const Answer answer = m_handlers.value(scheme.toLower());
    return answer.state == Answer::State::Known ? answer.value : std::nullopt;
}

void DesktopRoutes::forgetTextRoute()
{
    devLog(QStringLiteral("短信的途径要重新查找"));
    for (Answer *answer : {&m_phone, &m_handlers[kSms]}) {
        answer->state = Answer::State::Unknown;
        answer->value.reset();
        // A look-up still running compares its own copy with this number and drops its result. The
        // waiters stay in place, and the look-up started below wakes them.
        ++answer->generation;
    }
    emit changed();
    lookUpPhone();
    lookUpHandler(kSms);
}

void DesktopRoutes::forgetHandler(const QString &scheme)
{
    const QString name = scheme.toLower();
    devLog(QStringLiteral("%1: 的处理程序要重新查找").arg(name));
    Answer &answer = m_handlers[name];
    answer.state = Answer::State::Unknown;
    answer.value.reset();
    ++answer.generation;
    // Slots may call back into this object and add schemes to the hash, so the reference taken
    // above is not used after this point; lookUpHandler() finds the entry again by name.
    emit changed();
    lookUpHandler(name);
}

void DesktopRoutes::whenTextRouteKnown(QObject *context, std::function<void()> then)
{
    if (textRoute()) {
        MainQueue::async(context, std::move(then));
        return;
    }
    m_textWaiters.append({context, std::move(then)});
    lookUpPhone();
    lookUpHandler(kSms);
}

void DesktopRoutes::whenHandlerKnown(const QString &scheme, QObject *context, std::function<void()> then)
{
    const QString name = scheme.toLower();
    Answer &answer = m_handlers[name];
    if (answer.state == Answer::State::Known) {
        MainQueue::async(context, std::move(then));
        return;
    }
    answer.waiters.append({context, std::move(then)});
    lookUpHandler(name);
}

void DesktopRoutes::lookUpHandler(const QString &scheme)
{
    Answer &answer = m_handlers[scheme];
    if (answer.state != Answer::State::Unknown)
        return;
    answer.state = Answer::State::Running;
    const int generation = answer.generation;
    SchemeHandler::lookUpDefaultEntry(
        scheme, this,
        [this, scheme, generation](const std::optional<QString> &entry) {
            // Fetched again by key, because the hash may have grown since the look-up began and
            // moved its entries; a captured reference could dangle.
            Answer &current = m_handlers[scheme];
            if (current.generation != generation)
                return;
            devLog(QStringLiteral("%1: 的处理程序：%2").arg(scheme, entry.value_or(QStringLiteral("没有"))));
            // settle() runs slots and waiters, which may delete this object; the guard is tested
            // before a member is touched again.
            const QPointer<DesktopRoutes> self = this;
            settle(current, entry);
            if (self && scheme == kSms)
                wakeTextWaiters();
        },
        m_timeoutMs);
}

void DesktopRoutes::lookUpPhone()
{
    if (m_phone.state != Answer::State::Unknown)
        return;
    m_phoneProgram = QStandardPaths::findExecutable(kKdeConnect);
    if (m_phoneProgram.isEmpty()) {
        // Known at once; whoever waits hears it on a later turn, as from a look-up.
        m_phone.state = Answer::State::Running;
        const int generation = m_phone.generation;
        MainQueue::async(this, [this, generation] {
            if (m_phone.generation != generation)
                return;
            const QPointer<DesktopRoutes> self = this;
            settle(m_phone, std::nullopt);
            if (self)
                wakeTextWaiters();
        });
        return;
    }
    m_phone.state = Answer::State::Running;
    const int generation = m_phone.generation;
    ProgramQuery::run(
        m_phoneProgram, {QStringLiteral("--list-available"), QStringLiteral("--id-only")}, this,
        [this, generation](const ProgramQuery::Answer &answer) {
            if (m_phone.generation != generation)
                return;
            // A failed or overrun query counts as a known "no phone", not as unknown, so the text
            // route can go on to the sms handler.
            const std::optional<QString> device = answer.ok ? firstDevice(answer.output) : std::nullopt;
            if (!answer.ok)
                devLog(QStringLiteral("没有找到配对的手机：%1").arg(answer.why));
            const QPointer<DesktopRoutes> self = this;
            settle(m_phone, device);
            if (self)
                wakeTextWaiters();
        },
        m_timeoutMs);
}

void DesktopRoutes::settle(Answer &answer, const std::optional<QString> &value)
{
    answer.state = Answer::State::Known;
    answer.value = value;
    // The waiters are taken out before changed() is emitted. From then on neither the answer nor
    // this object is used, so a slot may forget the answer, add waiters or alter the hash.
    QList<Waiter> waiters = std::move(answer.waiters);
    answer.waiters.clear();
    emit changed();
    wake(waiters);
}

void DesktopRoutes::wakeTextWaiters()
{
    // Called after either answer comes in. If the phone look-up ends with no device while sms is
    // still running, there is no route yet and the waiters stay until the sms answer calls this
    // again.
    if (!textRoute())
        return;
    QList<Waiter> waiters = std::move(m_textWaiters);
    m_textWaiters.clear();
    wake(waiters);
}

void DesktopRoutes::wake(QList<Waiter> &waiters)
{
    for (Waiter &waiter : waiters)
        if (waiter.context && waiter.then)
            waiter.then();
}

} // namespace platform
