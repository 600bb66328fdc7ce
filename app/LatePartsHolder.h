#pragma once

#include "app/LateParts.h"

#include <QPointer>

#include <vector>

// Holds the late parts once they are there and calls those that wait for them. Lives on the
// main thread; whoever loads the parts calls loaded() or failed() there, once.
class LatePartsHolder : public LateParts
{
public:
    LatePartsHolder() = default;
    ~LatePartsHolder() override;

    MediaStack *media() override { return m_media; }
    GreetingFlow *flow() override { return m_flow; }
    void whenLoaded(QObject *context, std::function<void()> then) override;
    QString failure() const override { return m_failure; }

    bool hasEnded() const { return m_ended; }
    // The parts stay the loader's; they must outlive this holder's users.
    void loaded(MediaStack *media, GreetingFlow *flow);
    void failed(const QString &reason);

private:
    void callWaiting();

    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    MediaStack *m_media = nullptr;
    GreetingFlow *m_flow = nullptr;
    QString m_failure;
    bool m_ended = false;
    std::vector<Waiting> m_waiting;
};
