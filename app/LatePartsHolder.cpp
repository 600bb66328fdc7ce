#include "app/LatePartsHolder.h"

#include <QObject>

LatePartsHolder::~LatePartsHolder() = default;

void LatePartsHolder::whenLoaded(QObject *context, std::function<void()> then)
{
    if (m_ended) {
        if (context)
            then();
        return;
    }
    m_waiting.push_back({context, std::move(then)});
}

void LatePartsHolder::loaded(MediaStack *media, GreetingFlow *flow)
{
    m_media = media;
    m_flow = flow;
    m_ended = true;
    callWaiting();
}

void LatePartsHolder::failed(const QString &reason)
{
    m_failure = reason.isEmpty() ? QStringLiteral("unknown") : reason;
    m_ended = true;
    callWaiting();
}

void LatePartsHolder::callWaiting()
{
    // A call may ask to wait again (it is then called at once) or delete a waiting context.
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (Waiting &w : waiting)
        if (w.context)
            w.then();
}
