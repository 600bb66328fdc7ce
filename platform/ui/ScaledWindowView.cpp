#include "platform/ui/ScaledWindowView.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <QCoreApplication>
#include <QKeyEvent>

#include <cmath>

namespace platform::ui {

ScaledWindowView::ScaledWindowView(QWidget *window, double factor) : m_factor(factor)
{
    setObjectName(QStringLiteral("scaledWindowView"));
    setWindowTitle(window->windowTitle());
    setWindowIcon(window->windowIcon());
    // Qt still makes a native window for the window it draws here, never shown: without a
    // title, nothing on the desktop takes it for the application's window.
    window->setWindowTitle(QString());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::black);
    // Pictures that move (the camera, the animations) repaint whole regions anyway.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);

    auto *scene = new QGraphicsScene(this);
    m_proxy = scene->addWidget(window, Qt::Widget);
    // The window's own frame is the desktop's; inside the scene it has none.
    m_proxy->setWindowFlags(Qt::Widget);
    m_proxy->setFlag(QGraphicsItem::ItemIsFocusable);
    // Fingers reach the window's gestures at their points too; a touch nothing takes still
    // becomes a click.
    m_proxy->setAcceptTouchEvents(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    scene->setSceneRect(QRectF(QPointF(0, 0), window->size()));
    setScene(scene);
    setTransform(QTransform::fromScale(factor, factor));
    setFixedSize(QSize(int(std::lround(window->width() * factor)), int(std::lround(window->height() * factor))));
}

ScaledWindowView::~ScaledWindowView()
{
    // The proxy would delete the window it shows: the window is handed back first.
    if (m_proxy)
        m_proxy->setWidget(nullptr);
}

QPointF ScaledWindowView::toNative(QPointF windowPoint) const
{
    const QPointF inViewport = viewportTransform().map(m_proxy->mapToScene(windowPoint));
    return viewport()->mapTo(window(), inViewport);
}

bool ScaledWindowView::event(QEvent *event)
{
    // The proxy hands Tab to the window's focused control only. With none (the control that
    // had the focus has gone, with its alert say) the window itself moves on to its first one.
    if (event->type() == QEvent::KeyPress && m_proxy && m_proxy->widget() && !m_proxy->widget()->focusWidget()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            QCoreApplication::sendEvent(m_proxy->widget(), event);
            return true;
        }
    }
    return QGraphicsView::event(event);
}

void ScaledWindowView::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    if (scene() && !m_proxy->hasFocus())
        scene()->setFocusItem(m_proxy, event->reason());
}

} // namespace platform::ui
