#pragma once

#include "AppDelegate.h"
#include "FaceUnlockCoordinator.h"
#include "PasswordUnlockController.h"
#include "SettingsEnvironment.h"
#include "UpdaterController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class AccessibilityTree;
class AITokenIslandSource;
class DefaultsStore;
class AppUninstaller;
class LaunchAtLogin;
class AmbientSoundStore;
class AudioPlayer;
class IslandReminderStore;
class QuickCaptureStore;
class ReminderSource;
class AITokenStore;
class AutoAITokenMonitor;
class CalendarSource;
class CalendarStore;
class CityWeatherStore;
class CameraManager;
class CallDetectionStore;
class DesktopCallProbe;
class CallMediaPlayback;
class LocationSource;
class NotchWeatherStore;
class SalahReminderStore;
class ClipboardShelfStore;
class EnrollmentProfileSource;
class FaceRecognitionPipeline;
class FaceUnlockCoordinator;
class InstalledAIDetector;
class IslandOverlayState;
class IslandRestingContent;
class RestingIslandPreferences;
class IslandViewComponents;
class IslandRuntime;
class IslandSectionPreferences;
class FocusAwakeStore;
class LibsecretSecretStore;
class EnrollmentSweepWindowController;
class NotchOnboardingPresenter;
class QuickEnrollmentSweepPanels;
class NetworkMonitorStore;
class MediaControlsStore;
class MediaPlaybackQueue;
class NotchShellOverlay;
class OnboardingFlowGate;
class OnboardingFlows;
class PamAccountPasswordVerifier;
class PermissionHelp;
class NotchUnlockOverlay;
class PipelineFaceScanEngine;
class PasswordUnlockController;
class QtAppWindowSystem;
class SecureCredentialVault;
class SessionAutoLocker;
class SystemNotchOverlay;
class QtSystemTrayArea;
class SystemUtilityStores;
class UpdateFramework;
class UpdaterController;

// The object graph made once at start-up over the real platform: the session controller, the
// updater, face unlock and the auto-locker in that order, with the notch overlay they drive. It
// owns every long-lived object and wires them to each other; the settings window receives it.
class AppEnvironment : public SettingsEnvironment {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once at start-up")

public:
    explicit AppEnvironment(QObject *parent = nullptr);
    ~AppEnvironment() override;

    PasswordUnlockController *unlockController() const override { return m_unlockController.get(); }
    FaceUnlockCoordinator *faceUnlockCoordinator() const override { return m_faceUnlockCoordinator.get(); }
    UpdaterController *updater() const { return m_updater.get(); }

    // What the settings window uses.
    SoftwareUpdater *softwareUpdater() const override { return m_updater.get(); }
    SpaceKeyMonitor &spaceKeyMonitor() const override;
    ScreenCatalog &screenCatalog() const override;
    Scheduler &scheduler() const override;
    bool isLaunchAtLoginEnabled() const override;
    std::optional<QString> setLaunchAtLoginEnabled(bool enabled) override;
    void dropSessionKey() override;
    void promptAndUninstall() override;
    FaceEnrollmentStore &faceEnrollmentStore() const override;
    SecureCredentialManager &credentialManager() const override;
    QString recognitionModelIdentifier() const override;
    CameraManager *makePreviewCamera(QObject *parent) override;
    void startEnrollmentOnly() override;
    void startAddIdentity() override;
    void startRecapture(const FaceIdentity &identity) override;
    void startPasswordOnly() override;
    bool isOnboardingShown() const override;
    void startFullOnboarding() override;
    OwnerAuthenticator &ownerAuthenticator() const override;
    bool isNotchClosed() const override;
    quint64 presentNotchScan(std::function<void()> onRetry) override;
    void finishNotchScan(quint64 token, bool success) override;
    QString faceModelFallbackReason() const override;

    StatusMenuFallback *statusMenuFallback() const override { return m_statusMenuFallback.get(); }
    StatusMenuFallback &statusMenuFallbackModel() const { return *m_statusMenuFallback; }
    SystemNotchOverlay &overlay() const { return *m_overlay; }
    IslandRuntime &islandRuntime() const { return *m_islandRuntime; }
    QtAppWindowSystem &windows() const { return *m_windows; }

    // What the application delegate works with.
    AppDelegate::Services delegateServices();
    // The stores that run from launch, in their order.
    void startLaunchServices();

private:
    void reportFallbackEmbedderOnce();
    void makeIsland();
    void makeWeatherStores();
    void makeOnboarding();
    void makeToolStores();
    static DefaultsStore &listFile(const QString &fileName);
    void makePrayerStore();
    void makeMediaControls();
    void makeCallDetection();
    void makeAIUsageStores();
    void makeCaptureStores();
    void wireHardwareMonitor();
    void connectIslandStores();

    // Shared by the services below; made first, released last.
    // Shared with the typing and the keyring questions still under way as the environment goes.
    std::shared_ptr<LibsecretSecretStore> m_secretStore;
    std::shared_ptr<SecureCredentialVault> m_vault;
    std::unique_ptr<SystemNotchOverlay> m_overlay;
    std::unique_ptr<NotchShellOverlay> m_shellOverlay;
    std::unique_ptr<NotchUnlockOverlay> m_unlockOverlay;
    std::unique_ptr<EnrollmentProfileSource> m_profiles;
    std::unique_ptr<FaceRecognitionPipeline> m_pipeline;
    std::unique_ptr<PipelineFaceScanEngine> m_scanEngine;
    std::unique_ptr<UpdateFramework> m_updateFramework;
    std::unique_ptr<QtAppWindowSystem> m_windows;
    std::unique_ptr<QtSystemTrayArea> m_trayArea;
    std::unique_ptr<StatusMenuFallback> m_statusMenuFallback;
    // While its alert or report is open.
    std::unique_ptr<LaunchAtLogin> m_uninstallLaunchAtLogin;
    std::unique_ptr<AppUninstaller> m_uninstaller;
    std::unique_ptr<SystemUtilityStores> m_systemUtilities;
    // The stores as the island reaches them.
    std::vector<std::unique_ptr<QObject>> m_islandSources;
    // The utility island's state, made with the overlay that shows it.
    std::unique_ptr<IslandSectionPreferences> m_islandPreferences;
    std::unique_ptr<RestingIslandPreferences> m_restingPreferences;
    std::unique_ptr<FocusAwakeStore> m_focusAwake;
    std::unique_ptr<IslandRuntime> m_islandRuntime;
    std::unique_ptr<IslandOverlayState> m_islandOverlayState;
    std::unique_ptr<IslandViewComponents> m_islandViews;
    std::unique_ptr<IslandRestingContent> m_islandRestingContent;

    std::unique_ptr<PasswordUnlockController> m_unlockController;
    std::unique_ptr<UpdaterController> m_updater;
    std::unique_ptr<FaceUnlockCoordinator> m_faceUnlockCoordinator;
    std::unique_ptr<SessionAutoLocker> m_sessionAutoLocker;
    // Weather and calendar: each store has its own location requests.
    std::unique_ptr<LocationSource> m_notchLocation;
    std::unique_ptr<LocationSource> m_islandLocation;
    std::unique_ptr<CalendarSource> m_calendar;
    std::unique_ptr<NotchWeatherStore> m_notchWeather;
    std::unique_ptr<CalendarStore> m_calendarStore;
    std::unique_ptr<CityWeatherStore> m_cityWeather;

    // Onboarding: the setup flows shown in the notch and the shell's gate over them.
    std::unique_ptr<PamAccountPasswordVerifier> m_passwordVerifier;
    std::unique_ptr<PermissionHelp> m_permissionHelp;
    std::unique_ptr<NotchOnboardingPresenter> m_onboardingPresenter;
    // The full-screen guidance sweep around the flows.
    std::unique_ptr<QuickEnrollmentSweepPanels> m_sweepPanels;
    std::unique_ptr<EnrollmentSweepWindowController> m_sweepWindow;
    std::unique_ptr<OnboardingFlows> m_onboardingFlows;
    std::unique_ptr<OnboardingFlowGate> m_onboardingGate;

    // Island tool stores: the clipboard shelf polls from launch; the island runtime starts and
    // stops the network monitor once it exists.
    std::unique_ptr<ClipboardShelfStore> m_clipboardShelf;
    std::unique_ptr<NetworkMonitorStore> m_networkMonitor;

    // Prayer times: the store runs from the island runtime's first synchronisation on.
    std::unique_ptr<LocationSource> m_prayerLocation;
    std::unique_ptr<SalahReminderStore> m_salahReminder;
    // Other programs' accessibility trees, one reader each for media (its worker) and calls (its
    // probe's thread); each worker shares its tree: a read under way as this goes still uses it.
    std::shared_ptr<AccessibilityTree> m_mediaAccessibility;
    std::shared_ptr<AccessibilityTree> m_callAccessibility;
    // Media: the backend's queue and the store the island runtime starts with "media-controls".
    std::unique_ptr<MediaPlaybackQueue> m_mediaQueue;
    std::unique_ptr<MediaControlsStore> m_mediaControls;
    // Calls: polls from creation while its switch is on; the island runtime never starts or stops it.
    std::unique_ptr<DesktopCallProbe> m_callProbe;
    std::unique_ptr<CallMediaPlayback> m_callMedia;
    std::unique_ptr<CallDetectionStore> m_callDetection;
    // AI usage: the detector and the token store from start-up (the island tile reads the store);
    // the monitor from launch, as its creation starts its work.
    std::unique_ptr<InstalledAIDetector> m_aiDetector;
    std::unique_ptr<AITokenStore> m_aiTokens;
    std::unique_ptr<AITokenIslandSource> m_aiTokensForIsland;
    std::unique_ptr<AutoAITokenMonitor> m_aiMonitor;
    // Quick capture and the island's own reminders (from launch, through the island runtime), the
    // break room's ambient sound.
    std::unique_ptr<ReminderSource> m_reminderSource;
    std::unique_ptr<IslandReminderStore> m_islandReminders;
    std::unique_ptr<QuickCaptureStore> m_quickCapture;
    std::unique_ptr<AudioPlayer> m_ambientAudio;
    std::unique_ptr<AmbientSoundStore> m_ambientSound;
};
