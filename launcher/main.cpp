#include "app/AppDelegate.h"
#include "app/LateFlow.h"
#include "launcher/AfterFirstPaint.h"
#include "launcher/CommandLine.h"
#include "launcher/DisplayScale.h"
#include "launcher/ExitPoint.h"
#include "launcher/HeapSettings.h"
#include "launcher/LatePartsLoader.h"
#include "platform/foundation/Application.h"
#include "platform/foundation/ApplicationInstance.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/InterfaceLanguage.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSignals.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/script/ScreenshotRecorder.h"
#include "platform/ui/script/ScriptRunner.h"
#include "resources/ResourcesInit.h"
#include "screens/LaunchScreenFactory.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowScale.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QShortcut>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int runMiravelt(int argc, char *argv[])
{
    useLeanHeap();
    platform::Log::holdQtMessages(); // Qt speaks as it starts, before the log has its home
    chooseDisplayPlatform();
    platform::ignoreFileSizeLimitSignal();
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miravelt"));
    QApplication::setApplicationVersion(QStringLiteral(MIRAVELT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("miravelt"));

    CommandLine options;
    if (const auto exitCode = options.parse(QApplication::arguments()))
        return *exitCode;
    // Before the window is made: it is drawn at this size from the start.
    platform::ui::WindowScale::setFactor(
        options.scale.value_or(DisplayScale::neededFit(platform::DeviceFacts::current().screenPoints()).value_or(1.0)));
    platform::Bundle::setPixelsPerPoint(platform::ui::WindowScale::factor() * application->devicePixelRatio());

    if (!options.home.isEmpty())
        platform::HomeDirectory::setPath(options.home);
    if (options.verbose)
        platform::Log::setVerbose(true);
    platform::Log::captureQtMessages();
    QDir().mkpath(platform::HomeDirectory::path());

    // One copy per home: a later one hands its URL over and leaves.
    platform::ApplicationInstance instance(platform::HomeDirectory::path());
    QString instanceError;
    switch (instance.start(options.url, options.script.isEmpty(), &instanceError)) {
    case platform::ApplicationInstance::Role::Primary:
        break;
    case platform::ApplicationInstance::Role::HandedOver:
        std::fprintf(stderr, "miravelt: %s the copy that runs already with this home\n",
                     options.url ? "handed the URL to" : "brought forward");
        return 0;
    case platform::ApplicationInstance::Role::Busy:
        std::fprintf(stderr, "miravelt: another copy runs with this home; a script needs a home of its own\n");
        return 1;
    case platform::ApplicationInstance::Role::Failed:
        std::fprintf(stderr, "miravelt: %s\n", qPrintable(instanceError));
        return 1;
    }

    platform::UserDefaults::standard().reload();
    miravelt_resources_init();
    // Before the first screen: texts and pictures are taken in the language set here.
    platform::setInterfaceLanguage(options.language.value_or(platform::interfaceLanguageFor(QLocale::system())));
    QApplication::setWindowIcon(QIcon(platform::Bundle::pathForResource(QStringLiteral("Icon144.png"))));
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 12));
    platform::devLog(QStringLiteral("home: %1").arg(platform::HomeDirectory::path()));

    std::unique_ptr<platform::ui::ScreenshotRecorder> recorder;
    if (!options.screenshots.isEmpty()) {
        QDir().mkpath(options.screenshots);
        recorder = std::make_unique<platform::ui::ScreenshotRecorder>(options.screenshots);
        if (options.checkScreens)
            recorder->setScreenCheck(platform::interfaceLanguage() != platform::InterfaceLanguage::Chinese);
        std::printf("screenshots: %s\n", qPrintable(QDir(options.screenshots).absolutePath()));
        std::fflush(stdout);
    }

    // The media stack and the greeting's screens are loaded once the window is on screen.
    LatePartsLoader &lateParts = *new LatePartsLoader;
    LaunchScreenFactory screens(lateParts);
    LateFlow flow(lateParts);
    AppDelegate delegate(screens, flow, lateParts);
    platform::Application::shared().setDelegate(&delegate);
    platform::Application::shared().launch();
    ExitPoint::watch(dynamic_cast<QWidget *>(delegate.viewController), lateParts);
    AfterFirstPaint::call(delegate.window, [&lateParts] { lateParts.load(); });
    QObject::connect(&instance, &platform::ApplicationInstance::urlReceived, &instance,
                     [](const QUrl &url) { platform::Application::shared().openURL(url); });
    QObject::connect(&instance, &platform::ApplicationInstance::activationRequested, &instance, [&delegate] {
        if (delegate.window)
            delegate.window->bringToFront();
    });
    if (options.url)
        platform::Application::shared().openURL(*options.url);

    // F12 saves a screenshot on request.
    if (recorder && delegate.window) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F12), delegate.window);
        QObject::connect(shortcut, &QShortcut::activated, recorder.get(), [&recorder] { recorder->saveNow(QStringLiteral("request")); });
    }

    std::unique_ptr<platform::ui::ScriptRunner> runner;
    if (!options.script.isEmpty()) {
        runner = std::make_unique<platform::ui::ScriptRunner>(options.script);
        runner->setRecorder(recorder.get());
        QObject::connect(runner.get(), &platform::ui::ScriptRunner::finished, application.get(),
                         [](int code) { QApplication::exit(code); });
        runner->start();
    }

    const int code = application->exec();
    platform::Application::shared().terminate();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // The objects of the run are locals of runMiravelt(), so their destructors have finished when
    // it returns; _Exit() would run none of them.
    const int code = runMiravelt(argc, argv);
    // Everything of ours has been taken down and the log is written line by line. What is left are
    // the libraries' own finalizers, and Qt 6.4's PulseAudio engine can abort in there (its
    // mainloop thread races its destructor), turning a clean quit into a crash: skip them.
    std::fflush(nullptr);
    std::_Exit(code);
}
