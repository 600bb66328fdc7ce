#pragma once

#include <QWidget>

class QLabel;

namespace platform::ui {

// A message laid over the part of a screen that cannot work: a headline that says what is
// wrong and a line that says what to do, white on a dark rounded panel that stays readable
// over any picture. It takes no taps. Screen readers get the headline as its name and the
// advice as its description. Scripts find its labels as "noticeHeadline" and "noticeAdvice".
class NoticePanel : public QWidget
{
    Q_OBJECT
public:
    explicit NoticePanel(QWidget *parent = nullptr);

    void setNotice(const QString &headline, const QString &advice);
    QString headline() const;
    QString advice() const;

    // Shows the panel centred in area (the parent's coordinates), as wide as the area less a
    // margin and as tall as its text; scale is the screen's points per design point.
    void showIn(const QRect &area, double scale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_headline = nullptr;
    QLabel *m_advice = nullptr;
    double m_scale = 1.0;
};

} // namespace platform::ui
