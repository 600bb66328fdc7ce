/*
 * Shows the version notice as an alert and passes the pressed button back to the version check
 * that asked for it. The alert and the check are both held weakly, so either may disappear first.
 */
#include "screens/VersionNoticeAlert.h"

#include "platform/ui/ContentText.h"
#include "platform/ui/WebPageAlert.h"

VersionNoticeAlert::VersionNoticeAlert(QObject *parent) : QObject(parent) {}

void VersionNoticeAlert::showVersionNotice(CheckVersionController &controller, const QString &title,
                                           const QString &message)
{
    // Set before the early return too, so the button answers to the latest caller even when an
    // alert is reused.
    m_controller = &controller;
    if (m_notice) {
        m_notice->setTitle(title);
        m_notice->setMessage(message);
        return;
    }
    auto *alert = new platform::ui::AlertView(title, message, this, tr("取消"), {tr("下载")});
    // The notice's words are the maker's, as the server sent them.
    platform::ui::markAsContent(alert->findChild<QWidget *>(QStringLiteral("alertTitle")));
    platform::ui::markAsContent(alert->findChild<QWidget *>(QStringLiteral("alertMessage")));
    // Closing deletes the alert, which empties m_notice, so the next notice builds a new one.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_notice = alert;
    alert->show();
}

void VersionNoticeAlert::showLinkNotOpened(platform::WebHandOver::Failure why)
{
    platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), platform::ui::webPageNotOpened(why));
}

void VersionNoticeAlert::alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int index)
{
    if (!m_controller)
        return;
    // The alert's own index is mapped to the check's constants: cancel stays cancel, and every
    // other index counts as download.
    m_controller->alertViewClickedButtonAtIndex(index == alertView->cancelButtonIndex()
                                                    ? CheckVersionController::kCancelButtonIndex
                                                    : CheckVersionController::kDownloadButtonIndex);
}
