#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform::ui {

class FocusMark;

// Keyboard use of one window: a mark around the control that Tab (or Shift+Tab) moved to,
// and Enter or Return presses the focused button as Space does. A control focused by a click
// gets no mark, so pointer users see the screens as they are drawn.
class KeyboardFocus : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardFocus(QWidget *window);
    ~KeyboardFocus() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsHere(const QObject *object) const;
    void mark(QWidget *target);
    void unmark();
    void follow();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
    QPointer<FocusMark> m_mark;
    bool m_keyboardUser = false; // from a Tab until the next press of the pointer
};

} // namespace platform::ui
