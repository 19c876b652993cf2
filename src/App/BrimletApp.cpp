#include "BrimletApp.h"

#include "FileChooser.h"

#include "AppDelegate.h"
#include "AppEnvironment.h"
#include "FileChooser.h"
#include "InstanceChannel.h"
#include "ShowIslandCommand.h"
#include "UpdaterController.h"

#include "NotchOverlayController.h"
#include "NotchWindowController.h"
#include "QtAppWindowSystem.h"
#include "SettingsWindowHost.h"
#include "StatusMenuFallback.h"
#include "SystemNotchOverlay.h"

#include <QCoreApplication>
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
    // The window offers the tray menu's commands while no tray shows that menu.
    StatusMenuFallback &fallback = m_environment->statusMenuFallbackModel();
    AppDelegate *delegate = m_delegate.get();
    fallback.setCommands({[delegate] { delegate->showUtilityIsland(); }, [] { QCoreApplication::quit(); }});
    const auto followTray = [delegate, &fallback] {
        fallback.setTrayState(delegate->trayHostRuns(), delegate->hasStatusItem());
    };
    connect(delegate, &AppDelegate::trayStateChanged, &fallback, followTray);
    m_showIslandCommand = std::make_unique<ShowIslandCommand>(
        [environment] { environment->overlay().controller().presentUtilities(true); });

    // The settings window: hidden until the menu's "Settings" or a second start shows it.
    m_settingsWindow = std::make_unique<SettingsWindowHost>(*m_environment);
    if (QWindow *window = m_settingsWindow->window()) {
        registerSettingsWindow(window);
        SettingsWindowHost *host = m_settingsWindow.get();
        m_delegate->openSettingsWindowAction = [host] { host->show(); };
        // The notch panel's frame: the largest the island ever grows.
        host->keepClearOf = [environment]() -> std::optional<QRect> {
            return environment->overlay().controller().windowController()->panelFrame().toAlignedRect();
        };
    }
    // The file panels open clear of the island as it is shown at that moment.
    FileChooser::shared().keepClearOf = [environment]() -> std::optional<QRect> {
        const auto shown = environment->overlay().controller().windowController()->shownArea();
        return shown ? std::optional<QRect>(shown->toAlignedRect()) : std::nullopt;
    };
    // The desktop's own dialog goes where the desktop puts it: the island closes while it is open.
    FileChooser::shared().stepAsideForDesktopDialog = [environment] {
        return environment->overlay().controller().stepAsideForDesktopWindow();
    };
}

BrimletApp::~BrimletApp()
{
    // The window and the delegate's menu and hooks go before the objects they call.
    FileChooser::shared().keepClearOf = nullptr;
    FileChooser::shared().stepAsideForDesktopDialog = nullptr;
    m_settingsWindow.reset();
    m_delegate.reset();
    m_environment.reset();
}

void BrimletApp::launch(InstanceChannel &channel, InstanceChannel::Request request)
{
    m_delegate->applicationStarting();
    m_delegate->applicationStarted();
    connect(&channel, &InstanceChannel::reopenRequested, m_delegate.get(),
            [this] { perform(InstanceChannel::Request::reopen); });
    connect(&channel, &InstanceChannel::showIslandRequested, m_delegate.get(),
            [this] { perform(InstanceChannel::Request::showIsland); });
    connect(&channel, &InstanceChannel::showSettingsRequested, m_delegate.get(),
            [this] { perform(InstanceChannel::Request::showSettings); });
    // A plain first start has already done what launching does.
    if (request != InstanceChannel::Request::reopen)
        perform(request);
}

void BrimletApp::perform(InstanceChannel::Request request)
{
    switch (request) {
    case InstanceChannel::Request::reopen:
        m_delegate->applicationShouldHandleReopen();
        break;
    case InstanceChannel::Request::showIsland:
        m_delegate->showUtilityIsland();
        break;
    case InstanceChannel::Request::showSettings:
        m_delegate->openSettingsWindow();
        break;
    }
}

void BrimletApp::registerSettingsWindow(QWindow *window)
{
    m_environment->windows().registerMainWindow(window);
    window->installEventFilter(m_showIslandCommand.get());
}
