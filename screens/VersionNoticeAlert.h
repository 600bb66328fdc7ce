#pragma once

#include "notices/CheckVersionController.h"
#include "platform/ui/AlertView.h"

#include <QObject>
#include <QPointer>

// The version notice as an alert: the notice's name and text with "取消" and "下载". One notice at
// a time; a newer one while it is up takes over its texts. The button pressed goes back to the
// version check.
class VersionNoticeAlert : public QObject, public VersionNoticePresenter, public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    explicit VersionNoticeAlert(QObject *parent = nullptr);

    void showVersionNotice(CheckVersionController &controller, const QString &title, const QString &message) override;
    void showLinkNotOpened(platform::WebHandOver::Failure why) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int index) override;

    // The notice on screen or waiting in the alert queue, if any.
    platform::ui::AlertView *noticeAlert() const { return m_notice.data(); }

private:
    QPointer<platform::ui::AlertView> m_notice;
    QPointer<CheckVersionController> m_controller;
};
