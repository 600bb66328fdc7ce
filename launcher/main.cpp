#include "app/AppDelegate.h"
#include "launcher/CommandLine.h"
#include "platform/foundation/Application.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSignals.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/script/ScreenshotRecorder.h"
#include "platform/ui/script/ScriptRunner.h"
#include "resources/ResourcesInit.h"
#include "screens/LaunchScreenFactory.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QShortcut>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    chooseDisplayPlatform();
    platform::ignoreFileSizeLimitSignal();
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miravelt"));
    QApplication::setApplicationVersion(QStringLiteral(MIRAVELT_VERSION));

    CommandLine options;
    if (const auto exitCode = options.parse(QApplication::arguments()))
        return *exitCode;

    if (!options.home.isEmpty())
        platform::HomeDirectory::setPath(options.home);
    if (options.verbose)
        platform::Log::setVerbose(true);
    platform::Log::captureQtMessages();
    QDir().mkpath(platform::HomeDirectory::path());
    platform::UserDefaults::standard().reload();
    miravelt_resources_init();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 12));
    platform::devLog(QStringLiteral("home: %1").arg(platform::HomeDirectory::path()));

    std::unique_ptr<platform::ui::ScreenshotRecorder> recorder;
    if (!options.screenshots.isEmpty()) {
        QDir().mkpath(options.screenshots);
        recorder = std::make_unique<platform::ui::ScreenshotRecorder>(options.screenshots);
        std::printf("screenshots: %s\n", qPrintable(QDir(options.screenshots).absolutePath()));
        std::fflush(stdout);
    }

    LaunchScreenFactory screens;
    AppDelegate delegate(screens);
    platform::Application::shared().setDelegate(&delegate);
    platform::Application::shared().launch();

    // F12 saves a screenshot on request.
    if (recorder && delegate.window) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F12), delegate.window);
        QObject::connect(shortcut, &QShortcut::activated, recorder.get(), [&recorder] { recorder->saveNow(QStringLiteral("request")); });
    }

    std::unique_ptr<platform::ui::ScriptRunner> runner;
    if (!options.script.isEmpty()) {
        runner = std::make_unique<platform::ui::ScriptRunner>(options.script);
        runner->setRecorder(recorder.get());
        QObject::connect(runner.get(), &platform::ui::ScriptRunner::finished, &application,
                         [](int code) { QApplication::exit(code); });
        runner->start();
    }

    const int code = application.exec();
    platform::Application::shared().terminate();
    return code;
}
