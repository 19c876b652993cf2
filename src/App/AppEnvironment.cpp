#include "AppEnvironment.h"

#include "AITokenIslandSource.h"
#include "AITokenStore.h"
#include "AppUninstaller.h"
#include "ApplicationRegistry.h"
#include "AutoAITokenMonitor.h"
#include "FrontmostApplicationSource.h"
#include "InstalledAIDetector.h"
#include "LocalFileInspector.h"
#include "RunningProcessList.h"
#include "FanModeControl.h"
#include "HardwareBrightnessStore.h"
#include "NotchShellOverlay.h"
#include "OnboardingFlowGate.h"
#include "UpdaterController.h"

#include "BrimletSettings.h"
#include "CalendarSource.h"
#include "CalendarStore.h"
#include "CityWeatherStore.h"
#include "HttpClient.h"
#include "IPLocationLookup.h"
#include "LocationSource.h"
#include "NotchWeatherStore.h"
#include "DesktopNotifier.h"
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"
#include "CameraManager.h"
#include "ClipboardShelfStore.h"
#include "Clock.h"
#include "DefaultsStore.h"
#include "EnrollmentProfileSource.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "FaceEnrollmentStore.h"
#include "FaceRecognitionPipeline.h"
#include "FaceUnlockCoordinator.h"
#include "HttpClient.h"
#include "InputIdleSource.h"
#include "IslandOverlayState.h"
#include "IslandRestingContent.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "RestingIslandPreferences.h"
#include "IslandViewComponents.h"
#include "KeyEventSink.h"
#include "KeyboardWatcher.h"
#include "LibsecretSecretStore.h"
#include "LockStateSource.h"
#include "AmbientSoundStore.h"
#include "IslandReminderStore.h"
#include "PulseAudioPlayer.h"
#include "QuickCaptureStore.h"
#include "ReminderSource.h"
#include "LogindSleepInhibitor.h"
#include "AccessibilityTree.h"
#include "FocusAwakeStore.h"
#include "EnrollmentSweepWindowController.h"
#include "MediaControlsStore.h"
#include "AccountInfo.h"
#include "CallDetectionStore.h"
#include "DesktopCallProbe.h"
#include "MediaPlaybackBackend.h"
#include "MprisNowPlayingSource.h"
#include "NotchOnboardingPresenter.h"
#include "NotchPanel.h"
#include "NotchWindowController.h"
#include "QuickEnrollmentSweepPanels.h"
#include "NetworkInterfaceSource.h"
#include "NetworkMonitorStore.h"
#include "NetworkPathMonitor.h"
#include "NotchOverlayController.h"
#include "NotchUnlockOverlay.h"
#include "NotificationGlowManager.h"
#include "OnboardingFlows.h"
#include "PackageManagerUpdateFramework.h"
#include "PamAccountPasswordVerifier.h"
#include "PermissionHelp.h"
#include "PipelineEnrollmentFrameAnalyzer.h"
#include "LaunchAtLogin.h"
#include "DesktopClipboard.h"
#include "PipelineFaceScanEngine.h"
#include "PasswordUnlockController.h"
#include "QtAppWindowSystem.h"
#include "QtScreenCatalog.h"
#include "Scheduler.h"
#include "SecureCredentialManager.h"
#include "SecureCredentialVault.h"
#include "SecureFaceStore.h"
#include "SessionAutoLocker.h"
#include "SystemNotchOverlay.h"
#include "QtSystemTrayArea.h"
#include "SystemUtilityStores.h"
#include "IslandStores.h"
#include "UnlockAnimationPreviewer.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimeZone>
#include <QTimer>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>

AppEnvironment::AppEnvironment(QObject *parent)
    : SettingsEnvironment(parent)
{
    BrimletSettings &settings = *BrimletSettings::shared();
    LockStateSource &lockState = *LockStateSource::shared();
    Scheduler &scheduler = Scheduler::shared();
    Clock &clock = SystemClock::shared();
    // A burst of changes (typing a note) costs one write; a failed write is retried.
    DefaultsStore::shared()->useScheduler(scheduler);

    m_secretStore = std::make_shared<LibsecretSecretStore>();
    m_vault = std::make_shared<SecureCredentialVault>(SecureCredentialManager::shared(), m_secretStore);
    m_windows = std::make_unique<QtAppWindowSystem>();
    m_trayArea = std::make_unique<QtSystemTrayArea>();
    m_statusMenuFallback = std::make_unique<StatusMenuFallback>(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    // 1. The session controller.
    m_unlockController = std::make_unique<PasswordUnlockController>(m_vault, KeyEventSink::sharedSink(), lockState, clock);
    m_unlockController->setKeyringRunner(SecureCredentialManager::shared().keyringRunner());
    // A lock screen that stays up past its check may only be slow: the account decides whether the
    // stored password is wrong.
    m_unlockController->setPasswordCheck(PasswordUnlockController::accountPasswordCheck());
    // The keyring answers questions about the stored items in the background, so it never holds
    // the start or the user interface; each answer refreshes the status.
    connect(&SecureCredentialManager::shared(), &SecureCredentialManager::storedItemsChanged, m_unlockController.get(),
            &PasswordUnlockController::refreshCredentialStatus);
    // 2. The updater, made but not started.
    m_updateFramework = std::make_unique<PackageManagerUpdateFramework>();
    m_updater = std::make_unique<UpdaterController>(*m_updateFramework, nullptr);
    // 3. The debug section is hidden at start (the flag starts false).
    // 4. Face unlock, with the notch overlay it arms.
    m_overlay = std::make_unique<SystemNotchOverlay>(settings, *QtScreenCatalog::shared(), lockState, scheduler);
    NotchOverlayController::setShared(&m_overlay->controller());
    // The settings pages re-read the credential state whenever the notch closes.
    connect(&m_overlay->controller(), &NotchOverlayController::phaseChanged, this, [this] {
        if (m_overlay->controller().phase() == NotchOverlayController::Phase::closed)
            Q_EMIT overlayDidClose();
        Q_EMIT isOnboardingShownChanged();
        Q_EMIT notchPhaseChanged();
    });
    // The animation picker previews a scan in the notch.
    UnlockAnimationPreviewer::shared()->setPresenter(&m_overlay->controller());
    m_shellOverlay = std::make_unique<NotchShellOverlay>(m_overlay->controller());
    makeIsland();
    m_unlockOverlay = std::make_unique<NotchUnlockOverlay>(m_overlay->controller());
    m_profiles = std::make_unique<EnrollmentProfileSource>(*FaceEnrollmentStore::shared(), SecureFaceStore::shared());
    m_pipeline = std::make_unique<FaceRecognitionPipeline>();
    reportFallbackEmbedderOnce();
    m_scanEngine = std::make_unique<PipelineFaceScanEngine>(*m_pipeline, clock);
    QtScreenCatalog *screens = QtScreenCatalog::shared();
    FaceUnlockCoordinator::Services services{*m_vault,
                                             settings,
                                             scheduler,
                                             lockState,
                                             InputIdleSource::shared(),
                                             KeyboardWatcher::shared(),
                                             *m_unlockOverlay,
                                             *m_profiles,
                                             *m_scanEngine,
                                             CameraManager::createForSystem(),
                                             [screens] { return !screens->screens().isEmpty(); }};
    m_faceUnlockCoordinator = std::make_unique<FaceUnlockCoordinator>(*m_unlockController, services);
    // 5. The auto-locker.
    m_sessionAutoLocker = std::make_unique<SessionAutoLocker>(*m_unlockController, *m_vault, settings, lockState, scheduler);
    makeWeatherStores();
    makeOnboarding();
    makeToolStores();
    makePrayerStore();
    makeMediaControls();
    makeCallDetection();
    makeAIUsageStores();
    makeCaptureStores();

    // Stores of the island's sections that exist from start-up.
    m_systemUtilities = std::make_unique<SystemUtilityStores>(
        m_overlay->controller(), *m_windows,
        [sections = m_islandPreferences.get()](const QString &section) { return sections->isEnabled(section); });
    wireHardwareMonitor();
    connectIslandStores();
}

AppEnvironment::~AppEnvironment()
{
    // This environment's own keyring calls still under way end now.
    m_secretStore->stop();
    m_overlay->controller().setUtilityIsland(nullptr);
    m_overlay->setIslandSources(nullptr, nullptr);
    IslandRuntime::setShared(nullptr);
    FocusAwakeStore::setShared(nullptr);
    IslandSectionPreferences::setShared(nullptr);
    RestingIslandPreferences::setShared(nullptr);
    m_restingPreferences->restingStateNeedsUpdate = nullptr;
    BrimletSettings::shared()->notchWeatherDidChange = nullptr;
    m_overlay->controller().startNotchWeatherIfEnabled = nullptr;
    m_overlay->setWeatherRimSource(nullptr);
    NotchWeatherStore::setShared(nullptr);
    CityWeatherStore::setShared(nullptr);
    CalendarStore::setShared(nullptr);
    FanModeControl::shared()->fansDidChange = nullptr;
    UnlockAnimationPreviewer::shared()->setPresenter(nullptr);
    NotificationGlowManager::setShared(nullptr);
    NotchOverlayController::setShared(nullptr);
    SalahReminderStore::setShared(nullptr);
    m_salahReminder.reset();
    AmbientSoundStore::setShared(nullptr);
    QuickCaptureStore::setShared(nullptr);
    IslandReminderStore::setShared(nullptr);
    m_networkMonitor.reset();
    m_clipboardShelf.reset();
    MediaControlsStore::setShared(nullptr);
    m_mediaControls.reset();
    m_mediaQueue.reset();
    AutoAITokenMonitor::setShared(nullptr);
    AITokenStore::setShared(nullptr);
    InstalledAIDetector::setShared(nullptr);
    m_aiMonitor.reset();
    m_aiTokensForIsland.reset();
    m_aiTokens.reset();
    m_aiDetector.reset();
    // Users of the overlay and the vault go before them.
    m_systemUtilities.reset();
    m_onboardingGate.reset();
    m_onboardingFlows.reset();
    m_sweepWindow.reset();
    m_sweepPanels.reset();
    m_sessionAutoLocker.reset();
    m_faceUnlockCoordinator.reset();
    m_updater.reset();
    m_unlockController.reset();
}

SpaceKeyMonitor &AppEnvironment::spaceKeyMonitor() const
{
    return m_faceUnlockCoordinator->spaceKeyMonitor();
}

ScreenCatalog &AppEnvironment::screenCatalog() const
{
    return *QtScreenCatalog::shared();
}

Scheduler &AppEnvironment::scheduler() const
{
    return Scheduler::shared();
}

bool AppEnvironment::isLaunchAtLoginEnabled() const
{
    return LaunchAtLogin().status() == LaunchAtLogin::Status::enabled;
}

std::optional<QString> AppEnvironment::setLaunchAtLoginEnabled(bool enabled)
{
    try {
        LaunchAtLogin().setEnabled(enabled);
    } catch (const LaunchAtLoginError &error) {
        return error.description();
    }
    return std::nullopt;
}

void AppEnvironment::promptAndUninstall()
{
    SystemNotchOverlay *overlay = m_overlay.get();
    QtAppWindowSystem *windows = m_windows.get();
    // The always-on-top island would cover the alert and take no clicks while it is up.
    overlay->controller().dismissUtilities();
    // One alert at a time: a second menu click while it is open changes nothing.
    if (m_uninstaller)
        return;
    m_uninstallLaunchAtLogin = std::make_unique<LaunchAtLogin>();
    AppUninstaller::Actions actions;
    actions.disarmOverlay = [overlay] { overlay->controller().disarm(); };
    actions.closeAllWindows = [windows] { windows->hideAllWindows(); };
    actions.stopStores = [] { DefaultsStore::stopWritingAll(); };
    actions.prompt = [this](const QString &note, std::function<void(AppUninstaller::Choice)> answer) {
        AppUninstaller::openConfirmationAlert(note, [this, answer = std::move(answer)](AppUninstaller::Choice choice) {
            if (choice == AppUninstaller::Choice::cancel) {
                // Not from inside its own answer.
                QTimer::singleShot(0, this, [this] {
                    m_uninstaller.reset();
                    m_uninstallLaunchAtLogin.reset();
                });
                return;
            }
            answer(choice);
        });
    };
    actions.runKeyring = [this](std::function<void()> work, std::function<void()> then) {
        SecureCredentialManager::shared().runOnKeyring(this, std::move(work), std::move(then));
    };
    m_uninstaller = std::make_unique<AppUninstaller>(m_secretStore, *m_uninstallLaunchAtLogin,
                                                     AppUninstaller::Locations::forCurrentUser(), actions);
    m_uninstaller->promptAndUninstall();
}

void AppEnvironment::startLaunchServices()
{
    // 1. The island runtime starts the stores of the enabled sections.
    m_islandRuntime->synchronize();
    // 2. Stores that run from launch: the notification glow, the brightness store, then the AI
    //    usage monitor.
    NotificationGlowManager &glow = m_overlay->startNotificationGlow(*DefaultsStore::shared());
    NotificationGlowManager::setShared(&glow);
    // The brightness store's re-read timer runs from now on.
    HardwareBrightnessStore::shared();
    // The AI usage monitor: creating it takes the file baselines and starts its passes when
    // automatic detection is on.
    if (!m_aiMonitor)
        m_aiMonitor = std::make_unique<AutoAITokenMonitor>(AutoAITokenMonitor::Services{
            Scheduler::shared(), *DefaultsStore::shared(), LocalFileInspector::shared(),
            FrontmostApplicationSource::shared(), *m_aiTokens, QTimeZone::systemTimeZone()});
    AutoAITokenMonitor::setShared(m_aiMonitor.get());
    // 3. Clipboard monitoring (the store itself checks the section and the history switch).
    m_clipboardShelf->startMonitoring();
}

AppDelegate::Services AppEnvironment::delegateServices()
{
    PasswordUnlockController *poc = m_unlockController.get();
    UpdaterController *updater = m_updater.get();
    return AppDelegate::Services{
        *BrimletSettings::shared(),
        *poc,
        *m_shellOverlay,
        *m_windows,
        *m_trayArea,
        m_onboardingGate.get(),
        [this] { startLaunchServices(); },
        [updater] { updater->start(); },
        [updater] { return updater->isPresentingUpdateUI(); },
        [this] { dropSessionKey(); },
        [this] { promptAndUninstall(); },
        [] { QCoreApplication::quit(); },
        [] { return QGuiApplication::windowIcon(); },
        [] { return SecureFaceStore::shared().hasStoredProfile(); },
        &Scheduler::shared(),
    };
}
