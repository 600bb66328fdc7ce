/*
 * Keeps a stack of child screens and shows the top one, passing appearance calls on so that
 * screens hear when they come and go. Pushing and popping change the stack and then let show swap
 * the two screens, while the appearance overrides forward the controller's own coming and going to
 * the top screen. Entries can be null, so the top is the last one that still exists. Popped
 * screens are released unless their creator keeps them.
 */
#include "platform/ui/NavigationController.h"

#include <QResizeEvent>

namespace platform::ui {

NavigationController::NavigationController(Screen *root, QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("navigationController"));
    if (root) {
        root->setParent(this);
        root->setNavigationController(this);
        root->hide();
        m_stack.append(root);
    }
}

Screen *NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QList<Screen *> NavigationController::viewControllers() const
{
    QList<Screen *> screens;
    for (const auto &screen : m_stack)
        if (screen)
            screens.append(screen);
    return screens;
}

void NavigationController::show(Screen *incoming, Screen *outgoing, bool animated)
{
    // While the controller is off screen the appearance calls are held back; viewWillAppear and
    // viewDidAppear send them to the top screen later.
    const bool visible = isAppeared() || isVisible();
    if (outgoing && visible)
        outgoing->beginAppearance(false, animated);
    if (incoming) {
        incoming->setGeometry(rect());
        if (visible)
            incoming->beginAppearance(true, animated);
        else
            incoming->loadViewIfNeeded();
        incoming->show();
        incoming->raise();
    }
    if (outgoing) {
        outgoing->hide();
        if (visible)
            outgoing->endAppearance();
    }
    if (incoming && visible)
        incoming->endAppearance();
}

void NavigationController::pushViewController(Screen *screen, bool animated)
{
    if (!screen)
        return;
    Screen *outgoing = topViewController();
    // setParent hides a widget, which is why show has to make the screen visible again.
    screen->setParent(this);
    screen->setNavigationController(this);
    m_stack.append(screen);
    show(screen, outgoing, animated);
}

Screen *NavigationController::popViewController(bool animated)
{
    // The root stays: with one screen left nothing is popped.
    if (viewControllers().size() <= 1)
        return nullptr;
    Screen *outgoing = topViewController();
    m_stack.removeLast();
    while (!m_stack.isEmpty() && !m_stack.last())
        m_stack.removeLast();
    show(topViewController(), outgoing, animated);
    // Screens that are popped are released, unless somebody else keeps them (setParent away).
    if (outgoing && outgoing->parent() == this) {
        outgoing->setNavigationController(nullptr);
        outgoing->setParent(nullptr);
        // Deletion waits for the event loop, so the caller can still use the returned screen until
        // then.
        if (!outgoing->isKeptByCreator())
            outgoing->deleteLater();
    }
    return outgoing;
}

void NavigationController::popToRootViewController(bool animated)
{
    // With root, A, B and C on the stack, B goes first, then A, and the last pop swaps C for root,
    // the one visible change.
    while (viewControllers().size() > 1) {
        if (viewControllers().size() == 2) {
            popViewController(animated);
            break;
        }
        // Middle screens go without appearing.
        Screen *middle = m_stack.takeAt(m_stack.size() - 2);
        if (middle) {
            middle->setNavigationController(nullptr);
            middle->setParent(nullptr);
            if (!middle->isKeptByCreator())
                middle->deleteLater();
        }
    }
}

void NavigationController::viewWillAppear(bool animated)
{
    if (Screen *top = topViewController())
        top->beginAppearance(true, animated);
}

void NavigationController::viewDidAppear(bool)
{
    if (Screen *top = topViewController()) {
        top->setGeometry(rect());
        top->show();
        top->raise();
        top->endAppearance();
    }
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (Screen *top = topViewController())
        top->beginAppearance(false, animated);
}

void NavigationController::viewDidDisappear(bool)
{
    if (Screen *top = topViewController())
        top->endAppearance();
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // Covered screens keep their old size; show gives them the current one when they come back to
    // the top.
    if (Screen *top = topViewController())
        top->setGeometry(rect());
}

} // namespace platform::ui
