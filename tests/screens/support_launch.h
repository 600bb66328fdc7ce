#pragma once

#include "app/AppDelegate.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "screens/LaunchScreenFactory.h"

#include <QTemporaryDir>

#include <memory>

// A launched application in a home folder of its own, torn down with the fixture.
class LaunchedApp
{
public:
    explicit LaunchedApp(const QString &home, const QString &device = QStringLiteral("phone"));
    ~LaunchedApp();

    AppDelegate &delegate() { return *m_delegate; }

private:
    LaunchScreenFactory m_screens;
    GreetingScreenFactory m_flow;
    std::unique_ptr<AppDelegate> m_delegate;
};
