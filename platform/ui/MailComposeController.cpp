/*
 * Turns recipients, subject and body into a mailto address, hands it to the desktop and tells the
 * delegate afterwards through the main queue, so that present has returned before the answer
 * comes.
 */
#include "platform/ui/MailComposeController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UrlOpener.h"

#include <QPointer>
#include <QUrlQuery>

namespace platform::ui {

MailComposeController::MailComposeController(QObject *parent) : QObject(parent) {}

QUrl MailComposeController::mailtoUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(m_to.join(QLatin1Char(',')));
    QUrlQuery query;
    // Encoded before it goes in, so that an ampersand in the text can't split the query: "a&b"
    // becomes "a%26b".
    query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(m_subject)));
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(m_body)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void MailComposeController::present()
{
    // With no recipient the address isn't even opened, and the mail counts as not handed over.
    const bool handedOver = !m_to.isEmpty() && platform::UrlOpener::open(mailtoUrl());
    // The queued block outlives this call, and the controller may be deleted before it runs.
    QPointer<MailComposeController> self = this;
    platform::MainQueue::async([self, handedOver] {
        if (!self)
            return;
        if (MailComposeDelegate *delegate = self->m_delegate.get())
            delegate->mailComposeControllerDidFinish(self, handedOver ? HandedOver : NotHandedOver,
                                                     handedOver ? QString() : QStringLiteral("no mail program took the mail"));
    });
}

} // namespace platform::ui
