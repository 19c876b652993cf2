#include "SystemNotchOverlay.h"

#include "DesktopTopArea.h"

#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindowController.h"
#include "NotificationGlowManager.h"
#include "QuickNotchWindowBackend.h"

#include "BrimletSettings.h"
#include "DBusMonitorNotificationWatcher.h"
#include "DefaultsStore.h"
#include "LockStateSource.h"
#include "Scheduler.h"

#include <QCoreApplication>

SystemNotchOverlay::SystemNotchOverlay(BrimletSettings &settings, ScreenCatalog &screens, LockStateSource &lockState,
                                       Scheduler &scheduler)
    : m_settings(settings)
    , m_lockState(lockState)
    , m_scheduler(scheduler)
    , m_backend(std::make_unique<QuickNotchWindowBackend>())
{
    m_windowController = std::make_unique<NotchWindowController>(*m_backend, screens, lockState, settings);
    m_windowController->setDesktopTopArea(&DesktopTopArea::shared());
    m_controller = std::make_unique<NotchOverlayController>(*m_windowController, scheduler, settings, screens, lockState);
    m_backend->setController(m_controller.get());
    m_controller->installSettingsHooks();
}

SystemNotchOverlay::~SystemNotchOverlay()
{
    // The panel's view goes first, while everything it shows still exists; the members then go in
    // reverse order of making.
    m_windowController->releasePanel();
    m_controller->isGlowActive = nullptr;
}

NotificationGlowManager &SystemNotchOverlay::startNotificationGlow(DefaultsStore &defaults)
{
    if (m_glow)
        return *m_glow;
    auto *watcher = new DBusMonitorNotificationWatcher;
    m_watcher.reset(watcher);
    // The monitor child must not outlive the application.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, watcher, &NotificationWatcher::stop);
    m_glow = std::make_unique<NotificationGlowManager>(m_scheduler, defaults, *watcher);
    NotchOverlayController *controller = m_controller.get();
    NotificationGlowManager *glow = m_glow.get();
    glow->ensureWindowVisibleForGlow = [controller] { controller->ensureWindowVisibleForGlow(); };
    controller->isGlowActive = [glow] { return glow->isGlowActive(); };
    m_viewModel = std::make_unique<NotchOverlayViewModel>(*controller, *glow, m_settings, m_lockState, m_scheduler);
    m_viewModel->setWeatherRimSource(m_weatherRim);
    m_viewModel->setIslandViewSource(m_islandViews);
    m_viewModel->setRestingIslandSource(m_restingContent);
    m_backend->setViewModel(m_viewModel.get());
    return *m_glow;
}

void SystemNotchOverlay::setIslandSources(UtilityIslandViewSource *views, RestingIslandContentSource *resting)
{
    m_islandViews = views;
    m_restingContent = resting;
    if (m_viewModel) {
        m_viewModel->setIslandViewSource(views);
        m_viewModel->setRestingIslandSource(resting);
    }
}

void SystemNotchOverlay::setWeatherRimSource(NotchWeatherRimSource *source)
{
    m_weatherRim = source;
    if (m_viewModel)
        m_viewModel->setWeatherRimSource(source);
}
