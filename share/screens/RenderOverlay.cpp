/*
 * Runs a progress display through a task on the display's own thread. showPaced() and
 * showFollowing() each build such a task, and run() hands it the display and a shared Pauses
 * object. The tasks do their waiting through Pauses::sleep(), whose false result tells them to
 * return early. The destructor relies on this: it cancels the pauses, then deletes the display. A
 * cancel is final, as nothing sets the flag back.
 */
#include "share/screens/RenderOverlay.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ProgressHUD.h"

#include <QCoreApplication>
#include <QSize>

#include <chrono>

using platform::ui::ProgressHUD;

bool RenderOverlay::Pauses::sleep(double seconds)
{
    std::unique_lock lock(mutex);
    // The predicate sends a spurious wake-up back to waiting, and lets a cancel made before the
    // sleep end it at once.
    wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return cancelled; });
    return !cancelled;
}

void RenderOverlay::Pauses::cancel()
{
    {
        // The flag changes under the mutex so that a sleeper cannot test it, miss the notification
        // and then wait out its full time.
        std::lock_guard lock(mutex);
        cancelled = true;
    }
    wake.notify_all();
}

RenderOverlay::RenderOverlay(QWidget *view) : m_hud(new ProgressHUD(view))
{
    m_hud->setDimBackground(true);
    m_hud->setLabelText(loadingText());
    m_hud->setMinSize(QSize(50, 50));
    m_hud->setRemoveFromSuperViewOnHide(true);
    // The screen that makes the overlay while it is being pushed is raised over it once the
    // push ends; the overlay goes back on top right after.
    QMetaObject::invokeMethod(
        m_hud.data(), [hud = m_hud] { if (hud) hud->raise(); }, Qt::QueuedConnection);
}

RenderOverlay::~RenderOverlay()
{
    // Has to precede the delete, which would otherwise wait until the task ended by itself.
    m_pauses->cancel();
    delete m_hud.data(); // waits for the task, which now returns at its next pause
}

QString RenderOverlay::loadingText() { return QCoreApplication::translate("RenderOverlay", "载入中"); }
QString RenderOverlay::processingText() { return QCoreApplication::translate("RenderOverlay", "正在处理"); }
QString RenderOverlay::doneText() { return QCoreApplication::translate("RenderOverlay", "处理完毕"); }

QImage RenderOverlay::checkmark()
{
    QImage picture(platform::Bundle::pathForResource(QStringLiteral("Checkmark.png")));
    picture.setDevicePixelRatio(2.0);
    return picture;
}

ProgressHUD *RenderOverlay::hud() const { return m_hud.data(); }

bool RenderOverlay::isShowing() const { return m_hud && m_hud->isTaskRunning(); }

void RenderOverlay::run(std::function<void(ProgressHUD &hud, Pauses &pauses)> task)
{
    // The guarded pointer is null once the display has been destroyed, and then there is nothing
    // to run on.
    if (!m_hud)
        return;
    ProgressHUD *hud = m_hud;
    // The task gets its own share of the pauses, so the mutex and the flag live as long as it
    // needs them.
    std::shared_ptr<Pauses> pauses = m_pauses;
    hud->showWhileExecuting([hud, pauses, task = std::move(task)] { task(*hud, *pauses); });
}

void RenderOverlay::showPaced(float fPlayerDuration)
{
    // Loaded before the task starts, so the file is read on the caller's thread.
    const QImage mark = checkmark();
    run([fPlayerDuration, mark](ProgressHUD &hud, Pauses &pauses) {
        if (!pauses.sleep(kLeadIn))
            return;
        hud.setMode(ProgressHUD::Mode::Determinate);
        hud.setLabelText(processingText());
        // At least one step; the sum is a float, as the timing has always been.
        float p = 0.0f;
        do {
            // A duration of 4 shows 0.25, 0.5, 0.75 and 1.0 for a second each, about 6 seconds in
            // all with the lead-in and the check mark. A duration of 0.5 reaches 2.0 at once and
            // ends after one step.
            p += 1.0f / fPlayerDuration;
            hud.setProgress(p);
            if (!pauses.sleep(kStep))
                return;
        } while (p < 1.0f);
        hud.setCustomView(mark);
        hud.setMode(ProgressHUD::Mode::CustomView);
        hud.setLabelText(doneText());
        // The result is not needed: the task ends here whether the pause ran out or was cancelled.
        pauses.sleep(kCheckmark);
    });
}

void RenderOverlay::showFollowing(std::function<double()> progress, std::function<std::optional<bool>()> outcome)
{
    const QImage mark = checkmark();
    run([progress = std::move(progress), outcome = std::move(outcome), mark](ProgressHUD &hud, Pauses &pauses) {
        hud.setMode(ProgressHUD::Mode::Determinate);
        hud.setLabelText(processingText());
        std::optional<bool> result;
        // Tests whether there is an outcome, not what it is, so a failure ends the loop too. The
        // outcome is asked for before the progress, so work that has already ended is not polled
        // again.
        while (!(result = outcome())) {
            hud.setProgress(float(progress()));
            if (!pauses.sleep(kPoll))
                return;
        }
        if (!*result)
            return;
        hud.setProgress(1.0f);
        hud.setCustomView(mark);
        hud.setMode(ProgressHUD::Mode::CustomView);
        hud.setLabelText(doneText());
        pauses.sleep(kCheckmark);
    });
}
