#include "platform/ui/GestureRecognizer.h"

#include <QEvent>
#include <QList>
#include <QTouchEvent>

namespace platform::ui {

// One per view: the single event filter that hands each event to all of the view's
// recognisers. One filter is needed because touch events must be accepted by the view
// itself to keep coming, and a filter that took them would hide them from the others.
class GestureRelay : public QObject
{
public:
    explicit GestureRelay(QWidget *view) : QObject(view)
    {
        setObjectName(QStringLiteral("gestureRelay"));
        view->setAttribute(Qt::WA_AcceptTouchEvents);
        view->installEventFilter(this);
    }

    static GestureRelay *of(QWidget *view)
    {
        if (auto *relay = view->findChild<GestureRelay *>(QStringLiteral("gestureRelay"), Qt::FindDirectChildrenOnly))
            return relay;
        return new GestureRelay(view);
    }

    void add(GestureRecognizer *recognizer) { m_recognizers.append(recognizer); }
    void remove(GestureRecognizer *recognizer) { m_recognizers.removeAll(recognizer); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        bool used = false;
        // A recogniser's action may remove recognisers: walk a guarded copy.
        const QList<QPointer<GestureRecognizer>> recognizers(m_recognizers.begin(), m_recognizers.end());
        for (const QPointer<GestureRecognizer> &recognizer : recognizers)
            if (recognizer && recognizer->isEnabled())
                used = recognizer->handle(event) || used;
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            event->accept();
            return true;
        default:
            return used;
        }
    }

private:
    QList<GestureRecognizer *> m_recognizers;
};

GestureRecognizer::GestureRecognizer(QWidget *target) : QObject(target), m_view(target)
{
    if (target) {
        m_relay = GestureRelay::of(target);
        m_relay->add(this);
    }
}

GestureRecognizer::~GestureRecognizer()
{
    if (m_relay)
        m_relay->remove(this);
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled && isActive()) {
        reset();
        report(State::Cancelled);
    }
}

void GestureRecognizer::report(State state)
{
    m_state = state;
    if (state != State::Possible && m_action) {
        const auto action = m_action; // the action may replace itself
        action();
    }
}

} // namespace platform::ui
