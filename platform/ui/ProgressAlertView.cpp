/*
 * An alert that shows how far some work has come, as a bar and a percentage text. Both
 * constructors call buildProgress, which puts the two widgets into the alert's content layout.
 * setProgress turns a fraction into whole percent and hands it to setPercentage, which changes
 * m_percent, the bar and the label together.
 */
#include "platform/ui/ProgressAlertView.h"

#include "platform/ui/Style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <cmath>

namespace platform::ui {

ProgressAlertView::ProgressAlertView(QWidget *parent) : AlertView(parent)
{
    setCancelButtonTitle({}); // progress alerts go away when the work is done, not by a button
    buildProgress();
}

ProgressAlertView::ProgressAlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles,
                                     QWidget *parent)
    : AlertView(title, message, delegate, cancelButtonTitle, otherButtonTitles, parent)
{
    buildProgress();
}

void ProgressAlertView::buildProgress()
{
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("alertProgress"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(style::px(8));
    // The first arg call fills %1 and %2, the second %3. The radius of 4 is half the height of 8,
    // which makes the ends round.
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: %3px; background: %1; }"
                                        "QProgressBar::chunk { border-radius: %3px; background: %2; }")
                             .arg(style::track().name(), style::accent().name())
                             .arg(style::px(4)));
    // Has to match the initial m_percent of 0: setPercentage(0) returns early then and would not
    // write the text.
    m_label = new QLabel(QStringLiteral("0%"), this);
    m_label->setObjectName(QStringLiteral("alertPercent"));
    m_label->setFont(style::scaledFont(14, true));
    m_label->setAlignment(Qt::AlignCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, style::secondaryText());
    m_label->setPalette(palette);
    contentLayout()->addWidget(m_bar);
    contentLayout()->addWidget(m_label);
}

void ProgressAlertView::setProgress(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    // The small allowance keeps 0.29 from reading as 28 after the multiplication.
    const double whole = std::floor(fraction * 100.0 + 1e-9);
    // Tested before the conversion to int, which a huge value would overflow. 1.005 gives 100 and
    // is shown, 1.02 gives 102 and is ignored.
    if (whole > 100.0)
        return;
    setPercentage(int(std::max(0.0, whole)));
}

void ProgressAlertView::setPercentage(int percent)
{
    if (percent > 100 || percent == m_percent)
        return;
    m_percent = std::max(0, percent);
    m_bar->setValue(m_percent);
    m_label->setText(QStringLiteral("%1%").arg(m_percent));
}

} // namespace platform::ui
