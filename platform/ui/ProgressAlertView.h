#pragma once

#include "platform/ui/AlertView.h"
#include "platform/foundation/ProgressSink.h"

class QLabel;
class QProgressBar;

namespace platform::ui {

// An alert with a progress bar (objectName "alertProgress", 0 to 100) and a percentage
// label ("alertPercent", "%d%"). The percentage only moves within 0..100: a value above
// 100 is ignored and the alert keeps what it shows.
class ProgressAlertView : public AlertView, public ProgressSink
{
    Q_OBJECT
public:
    explicit ProgressAlertView(QWidget *parent = nullptr);
    ProgressAlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                      const QString &cancelButtonTitle = {}, const QStringList &otherButtonTitles = {},
                      QWidget *parent = nullptr);

    void setProgress(double fraction) override; // whole part of fraction x 100
    void setPercentage(int percent);
    int percentage() const { return m_percent; }
    double progress() const { return m_percent / 100.0; }

private:
    void buildProgress();
    QProgressBar *m_bar = nullptr;
    QLabel *m_label = nullptr;
    int m_percent = 0;
};

} // namespace platform::ui
