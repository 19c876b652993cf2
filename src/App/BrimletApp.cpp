#include "BrimletApp.h"

#include "AppDelegate.h"
#include "AppEnvironment.h"
#include "InstanceChannel.h"
#include "ShowIslandCommand.h"
#include "UpdaterController.h"

#include "NotchOverlayController.h"
#include "QtAppWindowSystem.h"
#include "SettingsWindowHost.h"
#include "SystemNotchOverlay.h"

#include <QQuickWindow>
#include <QWindow>

BrimletApp::BrimletApp(QObject *parent)
    : QObject(parent)
    , m_environment(std::make_unique<AppEnvironment>())
{
    m_delegate = std::make_unique<AppDelegate>(m_environment->delegateServices());
    // While the update framework shows its own window the application is a regular one.
    connect(m_environment->updater(), &UpdaterController::updateUIWillPresent, m_delegate.get(),
            &AppDelegate::updateUIWillPresent);
    AppEnvironment *environment = m_environment.get();
    m_showIslandCommand = std::make_unique<ShowIslandCommand>(
        [environment] { environment->overlay().controller().presentUtilities(true); });

    // The settings window: hidden until the menu's "Settings" or a second start shows it.
    m_settingsWindow = std::make_unique<SettingsWindowHost>(*m_environment);
    if (QWindow *window = m_settingsWindow->window()) {
        registerSettingsWindow(window);
        SettingsWindowHost *host = m_settingsWindow.get();
        m_delegate->openSettingsWindowAction = [host] { host->show(); };
    }
}

BrimletApp::~BrimletApp()
{
    // The window and the delegate's menu and hooks go before the objects they call.
    m_settingsWindow.reset();
    m_delegate.reset();
    m_environment.reset();
}

void BrimletApp::launch(InstanceChannel &channel)
{
    m_delegate->applicationWillFinishLaunching();
    m_delegate->applicationDidFinishLaunching();
    connect(&channel, &InstanceChannel::reopenRequested, m_delegate.get(),
            [this] { m_delegate->applicationShouldHandleReopen(); });
}

void BrimletApp::registerSettingsWindow(QWindow *window)
{
    m_environment->windows().registerMainWindow(window);
    window->installEventFilter(m_showIslandCommand.get());
}
