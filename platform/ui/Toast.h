#pragma once

#include <QString>
#include <QWidget>

namespace platform::ui {

// A short confirmation that needs no answer ("link copied"): a dark rounded label in the
// middle of the window for a couple of seconds. It takes no input, so the screen under it
// goes on as before. Object name "toast"; a new one replaces one still showing.
class Toast : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 2500;

    // Over the window of `over` (the key window when over is null); null without a window.
    static Toast *show(QWidget *over, const QString &text, int ms = kShowMs);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Toast(QWidget *window, const QString &text);
    void place();

    QString m_text;
};

} // namespace platform::ui
