/*
 * Turns screen appearances and direct requests into numbered PNG files of the key window. An
 * appearance is only noted and starts a single-shot timer; when that fires, the noted screen is
 * saved if it is still on top. Both ways meet in saveNow(), which numbers the picture, writes it
 * through saveWindow() and, if switched on, runs the screen check and keeps what it finds.
 */
#include "platform/ui/script/ScreenshotRecorder.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenEvents.h"
#include "platform/ui/Window.h"
#include "platform/ui/script/ScreenCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace platform::ui {

namespace {
// Long enough for posted layout requests and the first paint of the new screen.
constexpr int kSettleMs = 150;

// The name is joined to the directory's path, where "a/b" would point into a subdirectory, so
// separators are refused.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}
} // namespace

QString shortClassName(const QObject *object)
{
    if (!object)
        return {};
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

ScreenshotRecorder::ScreenshotRecorder(QString dir, QObject *parent) : QObject(parent), m_dir(std::move(dir))
{
    QDir().mkpath(m_dir);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenshotRecorder::savePending);
    connect(&ScreenEvents::instance(), &ScreenEvents::screenDidAppear, this, &ScreenshotRecorder::screenDidAppear);
}

void ScreenshotRecorder::screenDidAppear(Screen *screen)
{
    // Containers (the navigation stack) appear too, after the screen they show; only the
    // screen on top is what the user sees.
    Window *window = Window::of(screen);
    if (!window || window->topScreen() != screen)
        return;
    // Only the latest appearance is kept: a screen replaced before it settled was never seen.
    m_pending = screen;
    // Starting a running timer begins its interval anew: screens that follow each other within 150
    // ms lead to one picture, of the last.
    m_settle.start();
}

void ScreenshotRecorder::savePending()
{
    Screen *screen = m_pending;
    m_pending = nullptr;
    Window *window = Window::keyWindow();
    // A screen deleted since then reads as null through the QPointer.
    if (!screen || !window || window->topScreen() != screen)
        return;
    saveNow(shortClassName(screen));
}

QString ScreenshotRecorder::saveNow(const QString &name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    if (!isPlainFileName(base) || !Window::keyWindow()) {
        devLog(QStringLiteral("screenshot failed: '%1' is not a plain file name or there is no window").arg(name));
        return {};
    }
    // The number goes up before the write, so a picture that fails still uses one. The 7th is
    // written as 007.
    const QString path = QDir(m_dir).filePath(QStringLiteral("%1-%2.png").arg(++m_counter, 3, 10, QLatin1Char('0')).arg(base));
    if (!saveWindow(path)) {
        devLog(QStringLiteral("screenshot failed: ") + path);
        return {};
    }
    devLog(QStringLiteral("screenshot: ") + path);
    if (m_checking)
        checkScreen(QFileInfo(path).completeBaseName());
    return path;
}

void ScreenshotRecorder::setScreenCheck(bool latinOnly)
{
    m_checking = true;
    m_latinOnly = latinOnly;
}

void ScreenshotRecorder::checkScreen(const QString &picture)
{
    // The qualified name is needed: inside the class, screenProblems alone means the member that
    // takes no arguments.
    const QStringList found = platform::ui::screenProblems(Window::keyWindow(), m_latinOnly);
    for (const QString &problem : found) {
        const QString line = QStringLiteral("%1: %2").arg(picture, problem);
        devLogWarning(QStringLiteral("screen check: ") + line);
        m_problems.append(line);
    }
}

bool ScreenshotRecorder::saveWindow(const QString &path)
{
    Window *window = Window::keyWindow();
    if (!window)
        return false;
    const QImage image = window->snapshot();
    if (image.isNull())
        return false;
    // Written aside and renamed, so that a watcher never reads half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A return without commit() makes QSaveFile drop its temporary file, and an older picture at
    // path stays as it was.
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform::ui
