#include "platform/ui/Screen.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenEvents.h"
#include "platform/ui/Window.h"

namespace platform::ui {

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

Screen::~Screen()
{
    if (m_presented)
        m_presented->deleteLater();
}

NavigationController *Screen::navigationController() const
{
    return qobject_cast<NavigationController *>(m_navigationController.data());
}

void Screen::setNavigationController(NavigationController *controller) { m_navigationController = controller; }

void Screen::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    // A layout file sizes its screen to the phone it was drawn for; a screen that its container
    // has already placed (a pushed screen on a taller phone or a pad) keeps that place.
    const bool placed = testAttribute(Qt::WA_Resized);
    const QRect place = geometry();
    loadView();
    if (placed)
        setGeometry(place);
    viewDidLoad();
}

void Screen::beginAppearance(bool appearing, bool animated)
{
    if (appearing)
        loadViewIfNeeded();
    m_inTransition = true;
    m_transitionAppearing = appearing;
    m_transitionAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
}

void Screen::endAppearance()
{
    if (!m_inTransition)
        return;
    m_inTransition = false;
    m_appeared = m_transitionAppearing;
    if (m_transitionAppearing) {
        viewDidAppear(m_transitionAnimated);
        emit ScreenEvents::instance().screenDidAppear(this);
    } else {
        viewDidDisappear(m_transitionAnimated);
    }
}

void Screen::presentScreen(Screen *screen, bool animated)
{
    if (!screen || m_presented)
        return;
    Window *window = Window::of(this);
    if (!window)
        return;
    m_presented = screen;
    screen->m_presenting = this;
    window->showPresented(screen, animated);
}

void Screen::dismissScreen(bool animated)
{
    // Called on the presented screen or on its presenter, as on the phone.
    Screen *presented = m_presented ? m_presented.data() : this;
    Screen *presenter = presented->m_presenting;
    if (!presenter)
        return;
    if (Window *window = Window::of(presenter))
        window->hidePresented(presented, animated);
    presenter->m_presented = nullptr;
    presented->m_presenting = nullptr;
}

} // namespace platform::ui
