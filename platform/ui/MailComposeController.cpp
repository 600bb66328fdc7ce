/*
 * Turns the composed mail into a launch of the desktop's mail program and passes the outcome to
 * the delegate through finish().
 */
#include "platform/ui/MailComposeController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/social/MailHandOver.h"
#include "platform/social/ProgramLaunch.h"

#include <QPointer>

namespace platform::ui {

MailComposeController::MailComposeController(QObject *parent) : QObject(parent) {}

void MailComposeController::present()
{
    // This refusal is queued, so the delegate hears it after present() has returned, as it does a
    // launch's result. The guarded pointer drops it if the controller is deleted first.
    if (m_to.isEmpty()) {
        QPointer<MailComposeController> self = this;
        platform::MainQueue::async([self] {
            if (self)
                self->finish(NotHandedOver, QStringLiteral("the mail has no recipient"));
        });
        return;
    }
    // The launch reports after this call has returned: the delegate never hears from inside it.
    ProgramLaunch *launch = MailHandOver::compose(m_subject, m_body, m_to);
    connect(launch, &ProgramLaunch::opened, this, [this] { finish(HandedOver, QString()); });
    connect(launch, &ProgramLaunch::failed, this, [this](const QString &reason) { finish(NotHandedOver, reason); });
}

void MailComposeController::finish(Result result, const QString &error)
{
    // Without a living delegate the result is dropped.
    if (MailComposeDelegate *delegate = m_delegate.get())
        delegate->mailComposeControllerDidFinish(this, result, error);
}

} // namespace platform::ui
