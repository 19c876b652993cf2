#pragma once

#include <memory>

class BrimletSettings;
class DefaultsStore;
class LockStateSource;
class NotchOverlayController;
class NotchOverlayViewModel;
class NotchWindowController;
class NotchWeatherRimSource;
class RestingIslandContentSource;
class UtilityIslandViewSource;
class NotificationGlowManager;
class NotificationWatcher;
class QuickNotchWindowBackend;
class Scheduler;
class ScreenCatalog;

// The notch overlay over the real window system: the panel backend, its window controller and the
// overlay controller, then (from launch) the notification glow with the root view's model. Owns
// them all; the application makes one, tools may make their own.
class SystemNotchOverlay {
public:
    SystemNotchOverlay(BrimletSettings &settings, ScreenCatalog &screens, LockStateSource &lockState,
                       Scheduler &scheduler);
    ~SystemNotchOverlay();

    NotchOverlayController &controller() const { return *m_controller; }
    // Starts the glow over the desktop's notifications and wires it to the overlay both ways; the
    // panel's view then shows it. Once only.
    NotificationGlowManager &startNotificationGlow(DefaultsStore &defaults);
    NotificationGlowManager *glow() const { return m_glow.get(); }
    // The weather rim the root view draws; kept for a view model made later.
    void setWeatherRimSource(NotchWeatherRimSource *source);
    // The island's views and what its resting island shows; kept for a view model made later.
    void setIslandSources(UtilityIslandViewSource *views, RestingIslandContentSource *resting);
    NotchOverlayViewModel *viewModel() const { return m_viewModel.get(); }

private:
    BrimletSettings &m_settings;
    LockStateSource &m_lockState;
    Scheduler &m_scheduler;
    std::unique_ptr<QuickNotchWindowBackend> m_backend;
    std::unique_ptr<NotchWindowController> m_windowController;
    std::unique_ptr<NotchOverlayController> m_controller;
    std::unique_ptr<NotificationWatcher> m_watcher;
    std::unique_ptr<NotificationGlowManager> m_glow;
    std::unique_ptr<NotchOverlayViewModel> m_viewModel;
    NotchWeatherRimSource *m_weatherRim = nullptr;
    UtilityIslandViewSource *m_islandViews = nullptr;
    RestingIslandContentSource *m_restingContent = nullptr;
};
