#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace platform::ui {

class Screen;

// A class name without its namespace ("platform::ui::Screen" -> "Screen").
QString shortClassName(const QObject *object);

// Saves a PNG of the key window each time a screen has appeared and settled, and on
// request, as DIR/NNN-name.png with one running number for both kinds.
class ScreenshotRecorder : public QObject
{
    Q_OBJECT
public:
    explicit ScreenshotRecorder(QString dir, QObject *parent = nullptr);

    QString directory() const { return m_dir; }

    // Saves the key window now as DIR/NNN-name.png. Returns the path written, or an
    // empty string when there is no window, the name is not a plain file name or the
    // file could not be written.
    QString saveNow(const QString &name);

    // Writes the key window's snapshot to path (atomically); false without a window.
    static bool saveWindow(const QString &path);

    // With a check, every screenshot also looks the window over (see ScreenCheck.h); the
    // problems found are logged as warnings and kept, each prefixed with the picture's name.
    void setScreenCheck(bool latinOnly);
    QStringList screenProblems() const { return m_problems; }

private:
    void screenDidAppear(Screen *screen);
    void savePending();

    void checkScreen(const QString &picture);

    QString m_dir;
    int m_counter = 0;
    bool m_checking = false;
    bool m_latinOnly = false;
    QStringList m_problems;
    QTimer m_settle;
    QPointer<Screen> m_pending;
};

} // namespace platform::ui
