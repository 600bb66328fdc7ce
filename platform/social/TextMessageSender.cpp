/*
 * Hands one text message at a time to an external program and reports the outcome to the caller's
 * completion. send() checks the number, lets choose() pick a route, and then either runs
 * kdeconnect-cli under a timer or launches the sms: handler. Outcomes pass through finish(), which
 * queues the report, and isSending() stays true until that report runs. The process and its timer
 * belong to one phone send and are torn down together by stopProcess(), which runs before
 * finish().
 */
#include "platform/social/TextMessageSender.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/net/FormEncoding.h"
#include "platform/social/SchemeHandler.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

namespace {

constexpr int kListTimeoutMs = 5000;
const QString kKdeConnect = QStringLiteral("kdeconnect-cli");

// The first paired and reachable device, none when kdeconnect-cli lists none.
std::optional<QString> firstPairedDevice(const QString &program)
{
    QProcess list;
    list.setProgram(program);
    list.setArguments({QStringLiteral("--list-available"), QStringLiteral("--id-only")});
    list.setStandardInputFile(QProcess::nullDevice());
    list.start();
    // Blocks the calling thread for up to five seconds. A program that could not be started also
    // returns false here and counts as no device.
    if (!list.waitForFinished(kListTimeoutMs)) {
        list.kill();
        // Waits for the killed child here, because destroying a QProcess that still runs could
        // block for longer.
        list.waitForFinished(1000);
        devLog(QStringLiteral("kdeconnect-cli gave no device list in time"));
        return std::nullopt;
    }
    if (list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        return std::nullopt;
    const QStringList lines = QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_]+$"));
    for (const QString &line : lines) {
        const QString id = line.trimmed();
        // Only a bare id passes: a line such as "0 devices found" fails on its spaces, and the
        // empty piece after the last newline fails too.
        if (idForm.match(id).hasMatch())
            return id;
    }
    return std::nullopt;
}

} // namespace

TextMessageSender::TextMessageSender(QObject *parent) : QObject(parent) {}

TextMessageSender::~TextMessageSender()
{
    m_done = nullptr;
    stopProcess();
}

TextMessageSender::Choice TextMessageSender::choose()
{
    Choice choice;
    const QString program = QStandardPaths::findExecutable(kKdeConnect);
    // An installed kdeconnect-cli with no reachable device falls through to the sms: handler.
    if (!program.isEmpty()) {
        if (const std::optional<QString> device = firstPairedDevice(program)) {
            choice.route = Route::PairedPhone;
            choice.program = program;
            choice.device = *device;
            return choice;
        }
    }
    if (const std::optional<QString> entry = SchemeHandler::defaultEntryFor(QStringLiteral("sms"))) {
        choice.route = Route::SmsHandler;
        choice.handlerEntry = *entry;
    }
    return choice;
}

std::optional<QString> TextMessageSender::normalizedRecipient(const QString &typed)
{
    QString number = typed.trimmed();
    // Drops the usual separators, so "(010) 1234 5678" becomes "01012345678"; a letter stays in
    // and makes the match below fail.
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

void TextMessageSender::send(const QString &recipient, const QString &body, Completion done)
{
    if (isSending()) {
        // The refusal carries its own done and leaves m_done alone, so the send already under way
        // still gets its report.
        MainQueue::async(this, [done] {
            if (done)
                done(Result::Failed, QStringLiteral("another message is being sent"));
        });
        return;
    }
    m_done = std::move(done);
    const std::optional<QString> number = normalizedRecipient(recipient);
    if (!number) {
        finish(Result::Failed, QStringLiteral("the recipient is not a phone number"));
        return;
    }
    const Choice choice = choose();
    switch (choice.route) {
    case Route::PairedPhone:
        sendThroughPhone(choice, *number, body);
        return;
    case Route::SmsHandler: {
        QString error;
        const bool started = SchemeHandler::launch(choice.handlerEntry, smsUrl(*number, body), &error);
        finish(started ? Result::Sent : Result::Failed, error);
        return;
    }
    case Route::None:
        finish(Result::Failed, QStringLiteral("this desktop has no way to send text messages"));
        return;
    }
}

void TextMessageSender::sendThroughPhone(const Choice &choice, const QString &recipient, const QString &body)
{
    m_process = new QProcess(this);
    m_process->setProgram(choice.program);
    m_process->setArguments({QStringLiteral("--send-sms"), body, QStringLiteral("--destination"), recipient,
                             QStringLiteral("-d"), choice.device});
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Error text then arrives in the same output that becomes the failure detail.
    m_process->setProcessChannelMode(QProcess::MergedChannels);

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        stopProcess();
        finish(Result::Failed, QStringLiteral("kdeconnect-cli did not finish in time"));
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // The output must be read first, since stopProcess() clears m_process.
        const QString output = QString::fromLocal8Bit(m_process->readAll()).trimmed();
        stopProcess();
        if (status == QProcess::NormalExit && exitCode == 0)
            finish(Result::Sent, QString());
        else
            finish(Result::Failed, output.isEmpty() ? QStringLiteral("kdeconnect-cli failed (%1)").arg(exitCode) : output);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a kill ends in finished()
        stopProcess();
        finish(Result::Failed, QStringLiteral("kdeconnect-cli could not be started"));
    });
    // The timer starts first because start() can report FailedToStart before it returns; that
    // handler clears both pointers, and a later m_timeout->start() would use null.
    m_timeout->start(m_sendTimeoutMs);
    m_process->start();
}

void TextMessageSender::stopProcess()
{
    if (m_timeout) {
        m_timeout->stop();
        // Deleted later, because this can run inside the timer's own timeout signal.
        m_timeout->deleteLater();
        m_timeout = nullptr;
    }
    if (m_process) {
        QProcess *process = m_process;
        m_process = nullptr;
        // Cut off before the kill, so that the finished() it causes can't report a second time.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
        process->deleteLater();
    }
}

// Reports on a later turn of the event loop, so that a caller never hears back inside send().
void TextMessageSender::finish(Result result, const QString &detail)
{
    if (!detail.isEmpty())
        devLog(QStringLiteral("text message: %1").arg(detail));
    // Keeps isSending() true after stopProcess() has cleared m_process, until the report has run.
    m_pendingReport = true;
    MainQueue::async(this, [this, result, detail] {
        // The flag and m_done are both cleared before the call, so done may start the next send()
        // without its new completion being overwritten.
        m_pendingReport = false;
        Completion done = std::move(m_done);
        m_done = nullptr;
        if (done)
            done(result, detail);
    });
}

} // namespace platform
