#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::ui {

class NavigationController;

// A screen: a view with the view lifecycle of a phone view controller. The view is
// built lazily (loadView, then viewDidLoad) the first time it is needed.
class Screen : public QWidget
{
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

    NavigationController *navigationController() const;
    void setNavigationController(NavigationController *controller);

    // Modal presentation over the whole window (the about page).
    void presentScreen(Screen *screen, bool animated);
    void dismissScreen(bool animated);
    Screen *presentedScreen() const { return m_presented; }
    Screen *presentingScreen() const { return m_presenting; }

    // Appearance transitions; containers call these for the screens they show and hide.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();
    bool isAppeared() const { return m_appeared; }

    // A screen its creator keeps for later visits is not released when it is popped.
    void setKeptByCreator(bool kept) { m_keptByCreator = kept; }
    bool isKeptByCreator() const { return m_keptByCreator; }

protected:
    virtual void loadView() {}
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

private:
    bool m_viewLoaded = false;
    bool m_appeared = false;
    bool m_transitionAppearing = false;
    bool m_transitionAnimated = false;
    bool m_inTransition = false;
    bool m_keptByCreator = false;
    QPointer<QWidget> m_navigationController;
    QPointer<Screen> m_presented;
    QPointer<Screen> m_presenting;
};

} // namespace platform::ui
