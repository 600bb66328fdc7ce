#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::ui {

class BusyIndicator;

// A progress overlay that covers a view while a task runs on a thread of its own: a rounded
// dark panel with an indicator and a label, over the view, taking every touch and key while
// it is shown.
//
//   auto *hud = new ProgressHUD(navigationController);      // covers the whole view
//   hud->setDimBackground(true);
//   hud->setLabelText(QStringLiteral("载入中"));
//   hud->setRemoveFromSuperViewOnHide(true);
//   hud->showWhileExecuting([hud] {                          // runs on the overlay's thread
//       hud->setMode(ProgressHUD::Mode::Determinate);        // setters work from any thread
//       hud->setProgress(0.5f);
//   });                                                      // hides itself when it returns
//
// Indicators: Indeterminate, the spinning spokes; Determinate, a circle filling like a pie;
// CustomView, the picture given (e.g. "Checkmark.png"); Text, the label alone.
// The mode, label, progress and picture may be set from any thread; the screen shows them in
// the order they were set. Everything else is for the main thread. Destroying the overlay
// waits for its task: the task must not wait for the main thread.
class ProgressHUD : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Determinate, CustomView, Text };

    // What the overlay shows; displayedState() is what is on screen now.
    struct State
    {
        Mode mode = Mode::Indeterminate;
        QString labelText;
        float progress = 0.0f;
        QImage customView;
    };

    explicit ProgressHUD(QWidget *view);
    ~ProgressHUD() override;

    // Any thread.
    void setMode(Mode mode);
    void setLabelText(const QString &text);
    void setProgress(float progress); // 0 to 1
    void setCustomView(const QImage &picture);
    Mode mode() const;
    QString labelText() const;
    float progress() const;

    // Main thread.
    void setDimBackground(bool dim);
    bool dimBackground() const { return m_dim; }
    // In a phone's points: drawn as much larger as the device draws phone-sized screens.
    void setMinSize(QSize size);
    QSize minSize() const { return m_minSize; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    void show(bool animated = true);
    void hide(bool animated = true);
    // Shows the overlay and runs the task on the overlay's own thread; when it returns the
    // overlay hides (and with removeFromSuperViewOnHide deletes itself later).
    void showWhileExecuting(std::function<void()> task, bool animated = true);
    bool isTaskRunning() const { return m_taskRunning.load(); }

    const State &displayedState() const { return m_shown; }
    // The panel's rectangle in the overlay's coordinates.
    QRect panelRect() const;

signals:
    // After every change that reached the screen, in the order of the setters.
    void displayChanged();
    void hudWasHidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    template <typename Change> void change(Change apply);
    void present(const State &state);
    void taskEnded();
    QSize indicatorSize() const;
    QRect indicatorRectIn(const QRect &panel) const;

    mutable std::mutex m_mutex;
    State m_latest; // as last set, under the mutex
    State m_shown;  // as on screen, main thread only
    bool m_dim = false;
    QSize m_minSize{0, 0};
    bool m_removeOnHide = false;
    BusyIndicator *m_spinner = nullptr;
    QPointer<QWidget> m_focusBefore;
    std::thread m_task;
    std::atomic<bool> m_taskRunning{false};
};

} // namespace platform::ui
