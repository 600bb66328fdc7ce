#pragma once

#include "app/AppDelegate.h"
#include "app/LateFlow.h"
#include "greeting/LinkedLateParts.h"
#include "screens/LaunchScreenFactory.h"

#include <QTemporaryDir>

#include <memory>

// A launched application in a home folder of its own, torn down with the fixture. Its late
// parts are linked in and there at once, unless the test brings its own.
class LaunchedApp
{
public:
    explicit LaunchedApp(const QString &home, const QString &device = QStringLiteral("phone"),
                         LateParts *lateParts = nullptr);
    ~LaunchedApp();

    AppDelegate &delegate() { return *m_delegate; }

private:
    LinkedLateParts m_linked;
    LateParts &m_lateParts;
    LaunchScreenFactory m_screens;
    LateFlow m_flow; // as the program has it
    std::unique_ptr<AppDelegate> m_delegate;
};
