#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QWidget;

namespace platform::ui {
class ProgressHUD;
}

// The overlay that covers the share screen while the greeting video is made: "载入中" with
// the spinner, then "正在处理" with a filling circle, then "Checkmark.png" with "处理完毕".
// Its task runs on the overlay's own thread and the overlay hides itself when it returns.
//
//  Paced:     timed by fPlayerDuration alone: 1 s, then p += 1 / fPlayerDuration shown each
//             second until p >= 1, then the check mark for 1 s.
//  Following: shows the real work's progress every 0.1 s until the work has an outcome; the
//             check mark (1 s) only for a success.
//
// Destroying the overlay ends its task at the next pause and waits for it, so the functions
// it polls may refer to objects that outlive the overlay object.
class RenderOverlay
{
public:
    static constexpr double kLeadIn = 1.0;    // seconds of "载入中" before the progress (paced)
    static constexpr double kStep = 1.0;      // seconds per paced step
    static constexpr double kPoll = 0.1;      // seconds between two looks at the real work
    static constexpr double kCheckmark = 1.0; // seconds the check mark stays

    // Covers `view` (the navigation stack's view) as soon as it is made.
    explicit RenderOverlay(QWidget *view);
    ~RenderOverlay();
    RenderOverlay(const RenderOverlay &) = delete;
    RenderOverlay &operator=(const RenderOverlay &) = delete;

    void showPaced(float fPlayerDuration);
    // progress: 0..1 of the work; outcome: none while it runs, then whether it succeeded.
    // Both are called from the overlay's thread.
    void showFollowing(std::function<double()> progress, std::function<std::optional<bool>()> outcome);

    platform::ui::ProgressHUD *hud() const;
    bool isShowing() const;

    // The labels the overlay shows.
    static QString loadingText();
    static QString processingText();
    static QString doneText();
    // "Checkmark.png" at half its pixel size (37 points).
    static QImage checkmark();

private:
    // Sleeps that a cancel ends at once.
    struct Pauses
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool cancelled = false;
        bool sleep(double seconds); // false once cancelled
        void cancel();
    };

    void run(std::function<void(platform::ui::ProgressHUD &hud, Pauses &pauses)> task);

    QPointer<platform::ui::ProgressHUD> m_hud;
    std::shared_ptr<Pauses> m_pauses = std::make_shared<Pauses>();
};
