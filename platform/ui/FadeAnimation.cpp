/*
 * A view's opacity lives in a graphics effect attached to it, and the running fade is a child of
 * that effect, found by its object name, so no separate record is kept. A new fade stops the old
 * one, which reports false, and continues from the opacity reached so far.
 */
#include "platform/ui/FadeAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>

namespace platform::ui {

namespace {
QGraphicsOpacityEffect *effectOf(QWidget *view)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1.0);
        // A widget holds one graphics effect, so Qt deletes an effect of another kind here.
        view->setGraphicsEffect(effect);
    }
    return effect;
}
} // namespace

void FadeAnimation::setOpacity(QWidget *view, double opacity)
{
    if (view)
        effectOf(view)->setOpacity(opacity);
}

double FadeAnimation::opacity(const QWidget *view)
{
    if (!view)
        return 0.0;
    // Reading does not install an effect; a view without one counts as fully opaque.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void FadeAnimation::animate(QWidget *view, double to, double seconds, const QString &name, Completion completion)
{
    if (!view)
        return;
    QGraphicsOpacityEffect *effect = effectOf(view);
    // A new fade replaces a running one.
    if (auto *running = effect->findChild<QPropertyAnimation *>(QStringLiteral("fade"))) {
        // The name goes first because the stopped animation stays a child until its deferred
        // deletion, and a later search must not find it.
        running->setObjectName(QString());
        running->stop();
    }
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setObjectName(QStringLiteral("fade"));
    animation->setDuration(int(seconds * 1000.0));
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    // Deletion is deferred because this runs inside the animation's own signal.
    QObject::connect(animation, &QPropertyAnimation::finished, animation, [animation, name, completion] {
        if (completion)
            completion(name, true);
        animation->deleteLater();
    });
    QObject::connect(animation, &QPropertyAnimation::stateChanged, animation,
                     [animation, name, completion](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         // A natural end also changes the state to Stopped, but with the current
                         // time at the duration, so it is left to the finished handler. A 500 ms
                         // fade stopped at 200 ms reports false here.
                         if (now == QAbstractAnimation::Stopped && animation->currentTime() < animation->duration()) {
                             if (completion)
                                 completion(name, false);
                             animation->deleteLater();
                         }
                     });
    animation->start();
}

} // namespace platform::ui
