// The reference of bench_launch: the least a Qt Widgets program of this tree does to show a
// window, a 320 x 480 window with one label of Chinese text in the application's font, left
// at its first paint the way the program is (MIRAVELT_EXIT_AT=first-paint).

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>

namespace {

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 12));
    QLabel label(QStringLiteral("开始制作祝福视频"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(320, 480);
    FirstPaint watcher;
    if (qgetenv("MIRAVELT_EXIT_AT") == "first-paint")
        label.installEventFilter(&watcher);
    label.show();
    return app.exec();
}
