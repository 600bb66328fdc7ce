/*
 * Declares a screen that is itself a container for a stack of screens, so it can stand wherever a
 * single screen can. It overrides the four appearance callbacks and the resize event of its base.
 */
#pragma once

#include "platform/ui/Screen.h"

#include <QList>
#include <QPointer>

namespace platform::ui {

// A stack of screens; only the top one is shown. It owns the screens it holds.
class NavigationController : public Screen
{
    Q_OBJECT
public:
    explicit NavigationController(Screen *root, QWidget *parent = nullptr);

    void pushViewController(Screen *screen, bool animated);
    Screen *popViewController(bool animated);
    void popToRootViewController(bool animated);

    Screen *topViewController() const;
    QList<Screen *> viewControllers() const;

    // Only stores the flag; nothing is laid out or repainted here.
    void setNavigationBarHidden(bool hidden) { m_barHidden = hidden; }
    bool isNavigationBarHidden() const { return m_barHidden; }

protected:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void show(Screen *incoming, Screen *outgoing, bool animated);
    // An entry turns null if its screen is deleted elsewhere, so check it before use.
    QList<QPointer<Screen>> m_stack;
    bool m_barHidden = false;
};

} // namespace platform::ui
