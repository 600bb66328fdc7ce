#pragma once

#include "platform/foundation/GuardedPointer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace platform::ui {

class AlertView;

class AlertViewDelegate : public Guarded
{
public:
    virtual void alertViewClickedButtonAtIndex(AlertView *alertView, int index) = 0;
};

// A modal message with a title, a message and buttons (the cancel button first, then the
// others, indexed in that order). show() puts it into one process-wide display queue:
// only one alert is on screen at a time and the next shows when the current one is
// dismissed. On screen it is a rounded panel, centred over a dimmed overlay that covers
// the key window; without a key window it still becomes the current alert (visibleAlert(),
// pressButton() work) and joins the window once there is one.
//
// Ownership stays with the creator (parent or owner). An alert with Qt::WA_DeleteOnClose
// set (as showAlert() makes them) deletes itself after it is dismissed. Deleting an alert
// takes it off the queue.
class AlertView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString message READ message WRITE setMessage)
public:
    using Callback = std::function<void(AlertView *alertView, int index)>;

    // The plain notice: default title and a single default (cancel) button.
    explicit AlertView(QWidget *parent = nullptr);
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {},
              QWidget *parent = nullptr);
    ~AlertView() override;

    // The texts of this app's plain notices, in the interface language.
    static QString defaultTitle() { return QCoreApplication::translate("Miravelt", "提示信息"); }
    static QString defaultButtonTitle() { return QCoreApplication::translate("Miravelt", "确定"); }

    // Shows a self-deleting alert whose first button is the cancel button.
    static AlertView *showAlert(const QString &title, const QString &message,
                                const QStringList &buttonTitles = {defaultButtonTitle()},
                                Callback callback = {});

    void setTitle(const QString &title);
    QString title() const;
    void setMessage(const QString &message);
    QString message() const;

    void setCancelButtonTitle(const QString &title); // empty: no cancel button
    QString cancelButtonTitle() const { return m_cancelTitle; }
    int addButtonWithTitle(const QString &title);    // returns the new button's index
    QStringList buttonTitles() const;
    int numberOfButtons() const { return int(buttonTitles().size()); }
    int cancelButtonIndex() const { return m_cancelTitle.isEmpty() ? -1 : 0; }

    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    AlertViewDelegate *delegate() const { return m_delegate.get(); }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // Queues the alert (hides QWidget::show on purpose: an alert is never shown in place).
    void show();
    // Takes the alert off the screen or out of the queue without a button callback.
    void dismiss();
    // What a click does: dismiss, report the index, then show the next queued alert.
    void pressButton(int index);

    bool isShowing() const;  // the current alert of the queue
    bool isQueued() const;   // waiting behind the current one

    static AlertView *visibleAlert();
    static int queuedCount(); // alerts waiting behind the visible one

signals:
    void clickedButtonAtIndex(int index);
    void dismissed();

protected:
    // Subclasses put extra content (a progress bar) between the message and the buttons.
    QVBoxLayout *contentLayout() const { return m_content; }
    void paintEvent(QPaintEvent *event) override;

private:
    friend class AlertQueue;
    friend class AlertOverlay;
    void build();
    void rebuildButtons();
    void contentChanged();
    void finishDismissal();

    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_buttonBox = nullptr;
    QString m_cancelTitle;
    QStringList m_otherTitles;
    GuardedPointer<AlertViewDelegate> m_delegate;
    Callback m_callback;
    QPointer<QWidget> m_ownerParent; // where the panel lives while it is not on screen
    bool m_ownerParentLost = false;  // the owner died while the panel was on screen
    QMetaObject::Connection m_ownerConnection;
};

} // namespace platform::ui
