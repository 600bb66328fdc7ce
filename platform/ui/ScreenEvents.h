#pragma once

#include <QObject>

namespace platform::ui {

class Screen;

// Process-wide signals about screens, for observers such as the screenshot recorder.
class ScreenEvents : public QObject
{
    Q_OBJECT
public:
    static ScreenEvents &instance();

signals:
    void screenDidAppear(platform::ui::Screen *screen);
};

} // namespace platform::ui
