#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QWindow;

#include "platform/ui/Screen.h"

namespace platform::ui {


// The application's only window, sized to the device's screen in points.
// It shows one root screen and, above it, at most one presented screen.
class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(const QSize &points, QWidget *parent = nullptr);
    ~Window() override;

    static Window *of(const QWidget *widget);
    static Window *keyWindow();

    void setRootViewController(Screen *screen);
    Screen *rootViewController() const { return m_root; }
    void makeKeyAndVisible();

    // The screen the user sees: the presented one, else the top of the root's stack.
    Screen *topScreen() const;

    // A presented screen takes the focus from the screen it covers, on its first control, and
    // gives it back to that control when it goes.
    void showPresented(Screen *screen, bool animated);
    void hidePresented(Screen *screen, bool animated);
    // Gives the focus back to the control that had it before an overlay (an alert, the busy
    // overlay) took it. When a screen presented meanwhile covers the control, the presented
    // screen's first control gets it instead, and the control once that screen goes.
    static void giveFocusBack(QWidget *control);

    // The window as drawn on the desktop, at the size it is shown.
    QImage snapshot();

    // The desktop's window that shows this one, and where a point of this window (in
    // points) lies on it: this window's own, or the scaled view that draws it.
    QWindow *nativeWindow() const;
    QPointF toNative(QPointF point) const;

    // Shows the window again if it was minimised and asks the desktop to make it active.
    void bringToFront();

    // The control that takes the user back from `screen`, if it has one that can be pressed
    // now: the screen's back (or home) button, a picker's cancel button.
    static QAbstractButton *backControl(Screen *screen);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape goes back where the screen on top has a way back.
    void keyPressEvent(QKeyEvent *event) override;
    // While a screen is presented, Tab and Shift+Tab go round its controls only: the screen
    // under it is covered, and a key must never press what the user cannot see.
    bool focusNextPrevChild(bool next) override;

private:
    // The widget that the desktop shows: the scaled view when there is one, else this.
    QWidget *shownWidget();
    // The first control of the presented screen that Tab reaches gets the focus (by Tab's
    // reason: a keyboard user sees the ring there); the screen itself when it has none.
    void focusFirstControl(Screen *presented);

    QPointer<Screen> m_root;
    QPointer<Screen> m_presented;
    QPointer<QWidget> m_focusUnderPresented; // given back when the presented screen goes
    class ScaledWindowView *m_view = nullptr; // drawn at WindowScale::factor() when not 1
};

} // namespace platform::ui
