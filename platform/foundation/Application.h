#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWindow;

namespace platform {

// The callbacks the application object makes to its delegate.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void willTerminate() {}
    virtual bool handleOpenURL(const QUrl &url, const QString &sourceApplication) = 0;
};

// The shared application object: holds the delegate and turns the window's and the
// desktop's state changes into the delegate's lifecycle callbacks
// (hidden/minimised -> background, shown again -> foreground, active -> active).
class Application : public QObject
{
    Q_OBJECT
public:
    static Application &shared();

    // The delegate object; it must also implement ApplicationDelegate.
    void setDelegate(QObject *delegate);
    QObject *delegate() const { return m_delegate; }
    template <typename T> static T *delegateAs() { return dynamic_cast<T *>(shared().m_delegate.data()); }

    // Runs the launch callback; false when there is no delegate.
    bool launch();
    // Follows this window's visibility for the background/foreground callbacks.
    void watchWindow(QWindow *window);

    bool isInBackground() const { return m_inBackground; }
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    // Another application opened a URL of this one.
    bool openURL(const QUrl &url, const QString &sourceApplication = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ApplicationDelegate *callbacks() const;
    QPointer<QObject> m_delegate;
    QPointer<QWindow> m_window;
    bool m_inBackground = false;
    bool m_followsApplicationState = false;
};

} // namespace platform
