/*
 * Launches the app inside a test: the constructor prepares home, defaults and device model before
 * it hands a new AppDelegate to the shared Application, and the destructor detaches and deletes
 * that delegate.
 */
#include "support_launch.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "resources/ResourcesInit.h"

LaunchedApp::LaunchedApp(const QString &home, const QString &device, LateParts *lateParts)
    : m_lateParts(lateParts ? *lateParts : m_linked), m_screens(m_lateParts), m_flow(m_lateParts)
{
    miravelt_resources_init();
    platform::HomeDirectory::setPath(home);
    // After setPath(), so that the defaults are read again for the new home.
    platform::UserDefaults::standard().reload();
    platform::DeviceFacts::current().setModelName(device);
    m_delegate = std::make_unique<AppDelegate>(m_screens, m_flow, m_lateParts);
    platform::Application::shared().setDelegate(m_delegate.get());
    platform::Application::shared().launch();
}

LaunchedApp::~LaunchedApp()
{
    platform::Application::shared().setDelegate(nullptr);
    // Deleted first, while the delegate that holds the pointer still exists.
    delete m_delegate->window;
    m_delegate.reset();
}
