#include "platform/ui/Window.h"

#include "platform/foundation/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScaledWindowView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowScale.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <csignal>
#include <cstdio>

namespace platform::ui {

namespace {
QPointer<Window> g_keyWindow;
}

Window::Window(const QSize &points, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("Miravelt"));
    setFixedSize(points);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("platform--ui--Window { background: black; }"));
    new KeyboardFocus(this);
}

Window::~Window()
{
    // The view hands this window back as it goes; it must not outlive it.
    delete m_view;
    m_view = nullptr;
}

QWidget *Window::shownWidget()
{
    if (m_view)
        return m_view;
    return this;
}

QWindow *Window::nativeWindow() const { return m_view ? m_view->windowHandle() : windowHandle(); }

QPointF Window::toNative(QPointF point) const { return m_view ? m_view->toNative(point) : point; }

Window *Window::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *window = qobject_cast<Window *>(const_cast<QWidget *>(w)))
            return window;
    return nullptr;
}

Window *Window::keyWindow() { return g_keyWindow; }

void Window::setRootViewController(Screen *screen)
{
    if (screen == m_root)
        return;
    QPointer<Screen> old = m_root;
    const bool visible = isVisible();
    if (old && visible)
        old->beginAppearance(false, false);
    m_root = screen;
    if (screen) {
        screen->setParent(this);
        screen->setGeometry(rect());
        if (visible)
            screen->beginAppearance(true, false);
        else
            screen->loadViewIfNeeded();
        screen->show();
        screen->raise();
        if (m_presented)
            m_presented->raise();
    }
    if (old) {
        old->hide();
        if (visible)
            old->endAppearance();
    }
    if (screen && visible)
        screen->endAppearance();
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    const bool wasVisible = isVisible();
    if (!wasVisible && m_root)
        m_root->beginAppearance(true, false);
    const double factor = WindowScale::factor();
    if (!m_view && std::abs(factor - 1.0) > 1e-9)
        m_view = new ScaledWindowView(this, factor);
    show();
    if (m_view)
        m_view->show();
    if (QWindow *native = nativeWindow())
        platform::Application::shared().watchWindow(native);
    if (!wasVisible && m_root)
        m_root->endAppearance();
}

Screen *Window::topScreen() const
{
    Screen *screen = m_presented ? m_presented.data() : m_root.data();
    while (auto *navigation = qobject_cast<NavigationController *>(screen)) {
        Screen *top = navigation->topViewController();
        if (!top)
            break;
        screen = top;
    }
    return screen;
}

void Window::showPresented(Screen *screen, bool animated)
{
    Screen *under = topScreen();
    m_presented = screen;
    screen->setParent(this);
    screen->setGeometry(rect());
    if (under)
        under->beginAppearance(false, animated);
    screen->beginAppearance(true, animated);
    screen->show();
    screen->raise();
    // The control pressed to present it keeps no focus under the new screen, where Space or
    // Enter would press it again unseen. An overlay's control (an alert still up) keeps it:
    // the overlay gives it back through giveFocusBack() when it goes.
    QWidget *focused = focusWidget();
    m_focusUnderPresented = focused && m_root && m_root->isAncestorOf(focused) ? focused : nullptr;
    if (m_focusUnderPresented)
        focusFirstControl(screen);
    if (under)
        under->endAppearance();
    screen->endAppearance();
}

void Window::hidePresented(Screen *screen, bool animated)
{
    if (screen != m_presented)
        return;
    m_presented = nullptr;
    Screen *under = topScreen();
    screen->beginAppearance(false, animated);
    if (under)
        under->beginAppearance(true, animated);
    screen->hide();
    screen->endAppearance();
    if (under)
        under->endAppearance();
    // Back on the control that presented it; by Tab's reason, so that a keyboard user sees
    // the ring there again (a pointer user gets none, see KeyboardFocus).
    if (QWidget *back = m_focusUnderPresented; back && back->isVisible() && back->isEnabled())
        back->setFocus(Qt::TabFocusReason);
    m_focusUnderPresented = nullptr;
}

void Window::giveFocusBack(QWidget *control)
{
    if (!control || !control->isVisible())
        return;
    Window *window = of(control);
    Screen *presented = window ? window->m_presented.data() : nullptr;
    if (!presented || !presented->isVisible() || presented->isAncestorOf(control)) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    window->m_focusUnderPresented = control;
    window->focusFirstControl(presented);
}

void Window::focusFirstControl(Screen *presented)
{
    // The focus chain holds every widget of the window once; it is a ring.
    for (QWidget *candidate = presented->nextInFocusChain(); candidate && candidate != presented;
         candidate = candidate->nextInFocusChain()) {
        if (presented->isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    presented->setFocus(Qt::OtherFocusReason);
}

bool Window::focusNextPrevChild(bool next)
{
    Screen *presented = m_presented;
    if (!presented || !presented->isVisible())
        return QWidget::focusNextPrevChild(next);
    QWidget *start = focusWidget() && presented->isAncestorOf(focusWidget()) ? focusWidget() : presented;
    QWidget *candidate = start;
    // The focus chain holds every widget of the window once; it is a ring.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate && presented->isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate && candidate != start);
    return true;
}

QImage Window::snapshot()
{
    // MIRAVELT_HOLD_AT_SNAPSHOT=1: a tool outside captures the desktop's screen at the very
    // moment of each snapshot. The window is painted and handed to the window system first,
    // so that both show one state; then the program stops itself until it gets SIGCONT.
    static const bool hold = qEnvironmentVariableIntValue("MIRAVELT_HOLD_AT_SNAPSHOT") == 1;
    QWidget *shown = shownWidget();
    if (!hold)
        return shown->grab().toImage();
    // A snapshot asked for while an earlier one hands its picture over finds painting off.
    const bool wasEnabled = shown->updatesEnabled();
    shown->setUpdatesEnabled(true);
    // A window just shown may not be on the screen yet, and with painting off it would not be
    // drawn there once it is: the first snapshot waits for it (the program stops next anyway).
    if (const QPointer<QWindow> native = nativeWindow(); native && !native->isExposed()) {
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&loop, native] {
            if (!native || native->isExposed())
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    shown->repaint();
    if (m_view)
        m_view->viewport()->repaint();
    const QImage image = shown->grab().toImage();
    // Handing the picture over runs the event loop: an animation or a camera picture due then
    // must not paint a later state than the one grabbed.
    shown->setUpdatesEnabled(false);
    QGuiApplication::sync();
    std::fprintf(stderr, "snapshot held: %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
    std::fflush(stderr);
    ::raise(SIGSTOP);
    shown->setUpdatesEnabled(wasEnabled);
    return image;
}

void Window::bringToFront()
{
    QWidget *shown = shownWidget();
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

QAbstractButton *Window::backControl(Screen *screen)
{
    if (!screen)
        return nullptr;
    // The names the layouts give their way back, in order of preference (the last: the
    // message sheet's cancel button).
    static const char *const names[] = {"backBtn", "homeBtn", "pickerCancelBtn", "cancelButton"};
    for (const char *name : names) {
        for (QAbstractButton *button : screen->findChildren<QAbstractButton *>(QString::fromLatin1(name))) {
            if (button->isVisibleTo(screen) && button->isEnabled() && button->window() == screen->window())
                return button;
        }
    }
    return nullptr;
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // Under an alert the keys belong to the alert (its overlay takes them first).
    if (event->key() == Qt::Key_Escape && !AlertView::visibleAlert()) {
        if (QAbstractButton *back = backControl(topScreen())) {
            back->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
    if (m_presented)
        m_presented->setGeometry(rect());
}

} // namespace platform::ui
