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
#include "AppleSMCFanControl.h"
#include "HardwareBrightnessStore.h"
#include "SystemMonitorStore.h"
#include "NotchShellOverlay.h"
#include "OnboardingFlowGate.h"
#include "UpdaterController.h"

#include "BrimletSettings.h"
#include "CalendarSource.h"
#include "CalendarWeatherStore.h"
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
#include "IslandViewComponents.h"
#include "KeyEventSink.h"
#include "KeyboardWatcher.h"
#include "LibsecretSecretStore.h"
#include "LockStateSource.h"
#include "AmbientSoundStore.h"
#include "IslandReminderStore.h"
#include "QtAudioPlayer.h"
#include "QuickCaptureStore.h"
#include "ReminderSource.h"
#include "LogindSleepInhibitor.h"
#include "AccessibilityTree.h"
#include "MacUtilitiesStore.h"
#include "EnrollmentSweepWindowController.h"
#include "MediaControlsStore.h"
#include "AccountInfo.h"
#include "CallDetectionStore.h"
#include "DesktopCallProbe.h"
#include "MediaPlaybackBackend.h"
#include "MprisNowPlayingSource.h"
#include "PlayerScripting.h"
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
#include "Pasteboard.h"
#include "PipelineFaceScanEngine.h"
#include "POCController.h"
#include "QtAppWindowSystem.h"
#include "QtScreenCatalog.h"
#include "Scheduler.h"
#include "SecureCredentialManager.h"
#include "SecureCredentialVault.h"
#include "SecureFaceStore.h"
#include "SessionAutoLocker.h"
#include "SystemNotchOverlay.h"
#include "SystemTrayStatusBar.h"
#include "SystemUtilityStores.h"
#include "IslandStoreAdapters.h"
#include "IslandStores.h"
#include "UnlockAnimationPreviewer.h"
#include "UrlOpener.h"
#include "WindowStacking.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimeZone>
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

    m_secretStore = std::make_unique<LibsecretSecretStore>();
    m_vault = std::make_unique<SecureCredentialVault>(SecureCredentialManager::shared(), *m_secretStore);
    m_windows = std::make_unique<QtAppWindowSystem>();
    m_statusBar = std::make_unique<SystemTrayStatusBar>();

    // 1. The session controller.
    m_pocController = std::make_unique<POCController>(*m_vault, KeyEventSink::shared(), lockState, clock);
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
    m_faceUnlockCoordinator = std::make_unique<FaceUnlockCoordinator>(*m_pocController, services);
    // 5. The auto-locker.
    m_sessionAutoLocker = std::make_unique<SessionAutoLocker>(*m_pocController, *m_vault, settings, lockState, scheduler);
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

void AppEnvironment::connectIslandStores()
{
    // The island starts, stops and reads the stores of its sections through these adapters.
    const auto keep = [this](auto source) {
        auto *raw = source.get();
        m_islandSources.push_back(std::move(source));
        return raw;
    };
    // Stores connected elsewhere (the prayer store) stay.
    IslandStores stores = m_islandRuntime->stores();
    stores.audio = keep(std::make_unique<AudioIslandSource>(m_systemUtilities->audio()));
    stores.recorder = keep(std::make_unique<RecorderIslandSource>(m_systemUtilities->recorder()));
    stores.network = keep(std::make_unique<NetworkIslandSource>(*m_networkMonitor));
    stores.clipboard = keep(std::make_unique<ClipboardIslandSource>(*m_clipboardShelf));
    stores.calendarWeather = keep(std::make_unique<CalendarWeatherIslandSource>(*m_calendarWeather));
    stores.systemMonitor = keep(std::make_unique<SystemMonitorIslandSource>(*SystemMonitorStore::shared()));
    stores.brightness = keep(std::make_unique<BrightnessIslandSource>(*HardwareBrightnessStore::shared()));
    m_islandRuntime->setStores(stores);
    // The media section's now-playing card reads the media and audio stores through these.
    auto *nowPlaying = keep(std::make_unique<NowPlayingIslandSource>(*m_mediaControls));
    IslandNowPlayingSource::setShared(nowPlaying);
    auto *volume = keep(std::make_unique<VolumeIslandControl>(m_systemUtilities->audio()));
    IslandVolumeControl::setShared(volume);
}

void AppEnvironment::wireHardwareMonitor()
{
    // New fan speeds show at once after a fan command; the system monitor is made on first use.
    AppleSMCFanControl::shared()->fansDidChange = [] { SystemMonitorStore::shared()->refresh(); };
    // The resting island's switch makes the overlay look again.
    SystemMonitorStore::shared()->restingStateNeedsUpdate = [overlay = m_overlay.get()] {
        overlay->controller().updateRestingStateVisibility();
    };
}

void AppEnvironment::makeToolStores()
{
    Scheduler &scheduler = Scheduler::shared();
    IslandSectionPreferences *sections = m_islandPreferences.get();

    // The clipboard shelf follows its island section; the island runtime starts and stops the
    // network monitor.
    m_clipboardShelf = std::make_unique<ClipboardShelfStore>(ClipboardShelfStore::Services{
        *DefaultsStore::shared(), Pasteboard::shared(), scheduler, FileChooser::shared(), FileRevealer::shared(), [sections] { return sections->isEnabled(QStringLiteral("clipboard-shelf")); }});
    ClipboardShelfStore::setShared(m_clipboardShelf.get());
    m_networkMonitor = std::make_unique<NetworkMonitorStore>(NetworkMonitorStore::Services{
        scheduler, NetworkPathMonitor::shared(), NetworkInterfaceSource::shared(), NetworkHttpClient::shared()});
    NetworkMonitorStore::setShared(m_networkMonitor.get());
}

void AppEnvironment::makePrayerStore()
{
    // Alerts open the island without focus, then select the prayer section and leave the gallery.
    NotchOverlayController *overlay = &m_overlay->controller();
    IslandRuntime *runtime = m_islandRuntime.get();
    m_prayerLocation.reset(LocationSource::createForSystem());
    m_salahReminder = std::make_unique<SalahReminderStore>(SalahReminderStore::Services{
        Scheduler::shared(), *DefaultsStore::shared(), *m_prayerLocation, NetworkHttpClient::shared(),
        IPLocationLookup::serviceHostSetting(), *SalahAudioPlayer::shared(), DesktopNotifier::shared(),
        [] { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); },
        [overlay](bool takeFocus) { overlay->presentUtilities(takeFocus); },
        [runtime](const QString &section) { runtime->setSelectedSection(section); },
        [runtime](bool showing) { runtime->setShowingGallery(showing); }});
    SalahReminderStore::setShared(m_salahReminder.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.salah = m_salahReminder.get();
    m_islandRuntime->setStores(stores);
}

void AppEnvironment::makeMediaControls()
{
    // The media backend reads the desktop's players on a worker thread; the island runtime starts
    // and stops the store with its section.
    auto backend = std::make_unique<MediaPlaybackBackend>(MediaPlaybackBackend::Services{
        PlayerScripting::shared(), AccessibilityTree::shared(), MprisNowPlayingSource::shared(), SystemClock::shared()});
    m_mediaQueue = std::make_unique<ThreadedMediaPlaybackQueue>(std::move(backend));
    IslandSectionPreferences *sections = m_islandPreferences.get();
    m_mediaControls = std::make_unique<MediaControlsStore>(MediaControlsStore::Services{
        Scheduler::shared(), *DefaultsStore::shared(), *m_mediaQueue, NetworkHttpClient::shared(),
        [sections] { return sections->isEnabled(QStringLiteral("media-controls")); }, &MprisNowPlayingSource::shared()});
    MediaControlsStore::setShared(m_mediaControls.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.media = m_mediaControls.get();
    m_islandRuntime->setStores(stores);
}

void AppEnvironment::makeCaptureStores()
{
    // The island runtime starts the reminder store on its first synchronisation and stops the
    // ambient sound while the break room is switched off; Shortcuts has no counterpart here.
    m_reminderSource.reset(ReminderSource::createForSystem());
    m_islandReminders = std::make_unique<IslandReminderStore>(IslandReminderStore::Services{
        SystemClock::shared(), Scheduler::shared(), *DefaultsStore::shared(), LockStateSource::shared()});
    IslandReminderStore::setShared(m_islandReminders.get());
    m_quickCapture = std::make_unique<QuickCaptureStore>(QuickCaptureStore::Services{
        SystemClock::shared(), Scheduler::shared(), *DefaultsStore::shared(), *m_reminderSource, *m_islandReminders,
        &QuickCaptureStore::openWithoutShortcutsApp, false});
    QuickCaptureStore::setShared(m_quickCapture.get());
    m_ambientAudio = std::make_unique<QtAudioPlayer>();
    m_ambientSound = std::make_unique<AmbientSoundStore>(*m_ambientAudio, AmbientSoundStore::systemRandom());
    AmbientSoundStore::setShared(m_ambientSound.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.reminders = m_islandReminders.get();
    stores.capture = m_quickCapture.get();
    stores.ambientSound = m_ambientSound.get();
    m_islandRuntime->setStores(stores);
}

namespace {
// The media store as the call detector pauses and resumes it: a command counts as taken when the
// store handed it to the player.
class MediaControlsForCalls final : public CallMediaPlayback {
public:
    explicit MediaControlsForCalls(MediaControlsStore &store)
        : m_store(store)
    {
    }
    bool isPlaying() const override { return m_store.isPlaying(); }
    bool playPause() override
    {
        if (m_store.commandInFlight())
            return false;
        m_store.send(QStringLiteral("playpause"));
        return m_store.commandInFlight();
    }

private:
    MediaControlsStore &m_store;
};
} // namespace

void AppEnvironment::makeCallDetection()
{
    // Opens the island on the call without focus, on the call section with the gallery closed.
    NotchOverlayController *overlay = &m_overlay->controller();
    IslandRuntime *runtime = m_islandRuntime.get();
    m_callProbe = std::make_unique<DesktopCallProbe>(DesktopCallProbe::Services{RunningProcessList::shared()});
    m_callMedia = std::make_unique<MediaControlsForCalls>(*m_mediaControls);
    m_callDetection = std::make_unique<CallDetectionStore>(CallDetectionStore::Services{
        Scheduler::shared(), *DefaultsStore::shared(), *m_callProbe, m_callMedia.get(),
        [overlay](bool takeFocus) { overlay->presentUtilities(takeFocus); },
        [runtime](const QString &section) { runtime->setSelectedSection(section); },
        [runtime](bool showing) { runtime->setShowingGallery(showing); },
        {AccountInfo::fullName(), AccountInfo::userName()}});
    CallDetectionStore::setShared(m_callDetection.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.call = m_callDetection.get();
    m_islandRuntime->setStores(stores);
}

void AppEnvironment::makeAIUsageStores()
{
    m_aiDetector = std::make_unique<InstalledAIDetector>(InstalledAIDetector::Services{
        LocalFileInspector::shared(), ApplicationRegistry::shared(), RunningProcessList::shared(),
        &FrontmostApplicationSource::shared()});
    InstalledAIDetector::setShared(m_aiDetector.get());
    InstalledAIDetector *detector = m_aiDetector.get();
    m_aiTokens = std::make_unique<AITokenStore>(AITokenStore::Services{
        *DefaultsStore::shared(), SystemClock::shared(), QTimeZone::systemTimeZone(), [detector](const QString &id) {
            const auto app = detector->app(id);
            return app && app->isInstalled;
        }});
    AITokenStore::setShared(m_aiTokens.get());
    // The island's tile reads the store; the other areas' stores stay as they were registered.
    m_aiTokensForIsland = std::make_unique<AITokenIslandSource>(*m_aiTokens);
    IslandStores stores = m_islandRuntime->stores();
    stores.aiTokens = m_aiTokensForIsland.get();
    m_islandRuntime->setStores(stores);
}

void AppEnvironment::makeWeatherStores()
{
    BrimletSettings &settings = *BrimletSettings::shared();
    DefaultsStore &defaults = *DefaultsStore::shared();
    Scheduler &scheduler = Scheduler::shared();
    HttpClient &http = NetworkHttpClient::shared();
    m_notchLocation.reset(LocationSource::createForSystem());
    m_islandLocation.reset(LocationSource::createForSystem());
    m_calendar.reset(CalendarSource::createForSystem());
    m_notchWeather = std::make_unique<NotchWeatherStore>(NotchWeatherStore::Services{
        scheduler, defaults, settings, http, *m_notchLocation, NotchWeatherStore::forecastHostSetting(defaults),
        IPLocationLookup::serviceHostSetting(),
        [] { return PredefinedCity::forTimeZoneIdentifier(QString::fromUtf8(QTimeZone::systemTimeZoneId())); }});
    NotchWeatherStore::setShared(m_notchWeather.get());
    NotchWeatherStore *notchWeather = m_notchWeather.get();
    // The setting starts and stops the store; the overlay starts it with the hover and draws its rim.
    settings.notchWeatherDidChange = [notchWeather](bool enabled) {
        if (enabled)
            notchWeather->startIfEnabled();
        else
            notchWeather->stop();
    };
    m_overlay->controller().startNotchWeatherIfEnabled = [notchWeather] { notchWeather->startIfEnabled(); };
    m_overlay->setWeatherRimSource(notchWeather);

    NotchOverlayController *overlay = &m_overlay->controller();
    m_calendarWeather = std::make_unique<CalendarWeatherStore>(CalendarWeatherStore::Services{
        scheduler, defaults, *m_calendar, *m_islandLocation, http, NotchWeatherStore::forecastHostSetting(defaults),
        CalendarWeatherStore::geocodingHostSetting(defaults), IPLocationLookup::serviceHostSetting(),
        QTimeZone::systemTimeZone(), QLocale::system(), [overlay] { overlay->dismissUtilities(); }, [] {},
        [](const QUrl &url) { QDesktopServices::openUrl(url); }});
    CalendarWeatherStore::setShared(m_calendarWeather.get());
    CalendarWeatherStore *calendarWeather = m_calendarWeather.get();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [notchWeather, calendarWeather](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        notchWeather->applicationBecameActive();
        calendarWeather->applicationBecameActive();
    });
}

void AppEnvironment::makeIsland()
{
    // The section stores of the utility areas join through IslandRuntime::setStores as they land.
    m_islandPreferences = std::make_unique<IslandSectionPreferences>(*DefaultsStore::shared());
    m_macUtilities = std::make_unique<MacUtilitiesStore>(Scheduler::shared(), *LogindSleepInhibitor::shared());
    m_islandRuntime = std::make_unique<IslandRuntime>(*m_islandPreferences, *m_macUtilities);
    IslandSectionPreferences::setShared(m_islandPreferences.get());
    MacUtilitiesStore::setShared(m_macUtilities.get());
    IslandRuntime::setShared(m_islandRuntime.get());
    m_islandOverlayState = std::make_unique<IslandOverlayState>(*m_islandRuntime);
    m_overlay->controller().setUtilityIsland(m_islandOverlayState.get());
    // The overlay shows the island's views in its panel.
    m_islandViews = std::make_unique<IslandViewComponents>();
    m_islandRestingContent = std::make_unique<IslandRestingContent>(*m_islandRuntime);
    m_overlay->setIslandSources(m_islandViews.get(), m_islandRestingContent.get());
}

void AppEnvironment::makeOnboarding()
{
    m_passwordVerifier = std::make_unique<PamAccountPasswordVerifier>();
    m_permissionHelp = std::make_unique<PermissionHelp>(UrlOpener::shared(), PermissionHelp::defaultFolder());
    m_onboardingPresenter = std::make_unique<NotchOnboardingPresenter>(m_overlay->controller());
    m_sweepPanels = std::make_unique<QuickEnrollmentSweepPanels>();
    m_sweepWindow = std::make_unique<EnrollmentSweepWindowController>(
        *m_sweepPanels, *QtScreenCatalog::shared(), *BrimletSettings::shared(), Scheduler::shared(),
        [] { return WindowStacking::shared().hasCompositingManager(); });
    // The notch panel stays above the sweep that washes the screen around it.
    m_sweepWindow->didShowPanel = [overlay = &m_overlay->controller()] {
        NotchPanel *panel = overlay->windowController()->panel();
        if (panel && panel->isVisible())
            panel->orderFront();
    };
    OnboardingController::Services services{
        *BrimletSettings::shared(),
        Scheduler::shared(),
        *FaceEnrollmentStore::shared(),
        SecureCredentialManager::shared(),
        *QtScreenCatalog::shared(),
        KeyEventSink::shared(),
        *m_passwordVerifier,
        *m_permissionHelp,
        *m_onboardingPresenter,
        m_sweepWindow.get(),
        [] { return CameraManager::createForSystem(); },
        [] { return std::make_unique<PipelineEnrollmentFrameAnalyzer>(std::make_unique<FaceRecognitionPipeline>()); },
        {},
        [] { return FaceRecognitionPipeline::minimumProminentFaceWidth(); },
    };
    m_onboardingFlows = std::make_unique<OnboardingFlows>(services, OnboardingController::defaultName());
    m_onboardingGate = std::make_unique<OnboardingFlowGate>(*m_onboardingFlows);
}

AppEnvironment::~AppEnvironment()
{
    m_overlay->controller().setUtilityIsland(nullptr);
    m_overlay->setIslandSources(nullptr, nullptr);
    IslandRuntime::setShared(nullptr);
    MacUtilitiesStore::setShared(nullptr);
    IslandSectionPreferences::setShared(nullptr);
    BrimletSettings::shared()->notchWeatherDidChange = nullptr;
    m_overlay->controller().startNotchWeatherIfEnabled = nullptr;
    m_overlay->setWeatherRimSource(nullptr);
    NotchWeatherStore::setShared(nullptr);
    CalendarWeatherStore::setShared(nullptr);
    AppleSMCFanControl::shared()->fansDidChange = nullptr;
    SystemMonitorStore::shared()->restingStateNeedsUpdate = nullptr;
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
    m_pocController.reset();
}

// MARK: the settings window's view of the application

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

void AppEnvironment::dropSessionKey()
{
    SecureCredentialManager::shared().setCachedKey(std::nullopt);
}

void AppEnvironment::promptAndUninstall()
{
    SystemNotchOverlay *overlay = m_overlay.get();
    QtAppWindowSystem *windows = m_windows.get();
    LaunchAtLogin launchAtLogin;
    AppUninstaller::Actions actions;
    actions.disarmOverlay = [overlay] { overlay->controller().disarm(); };
    actions.closeAllWindows = [windows] { windows->orderOutAllWindows(); };
    actions.stopStores = [] { DefaultsStore::stopWritingAll(); };
    AppUninstaller(*m_secretStore, launchAtLogin, AppUninstaller::Locations::forCurrentUser(), actions)
        .promptAndUninstall();
}

// MARK: what the Face, Password and Camera pages use

FaceEnrollmentStore &AppEnvironment::faceEnrollmentStore() const
{
    return *FaceEnrollmentStore::shared();
}

SecureCredentialManager &AppEnvironment::credentialManager() const
{
    return SecureCredentialManager::shared();
}

QString AppEnvironment::recognitionModelIdentifier() const
{
    return m_pipeline->embedder().modelIdentifier();
}

CameraManager *AppEnvironment::makePreviewCamera(QObject *parent)
{
    return CameraManager::createForSystem(parent);
}

void AppEnvironment::startEnrollmentOnly()
{
    m_onboardingFlows->startEnrollmentOnly();
}

void AppEnvironment::startAddIdentity()
{
    m_onboardingFlows->startAddIdentity();
}

void AppEnvironment::startRecapture(const FaceIdentity &identity)
{
    m_onboardingFlows->startRecapture(identity);
}

void AppEnvironment::startPasswordOnly()
{
    m_onboardingFlows->startPasswordOnly();
}

bool AppEnvironment::isOnboardingShown() const
{
    return m_overlay->controller().phase() == NotchOverlayController::Phase::onboarding;
}

// MARK: what the face lab uses

void AppEnvironment::startFullOnboarding()
{
    m_onboardingFlows->startFlow(std::nullopt, nullptr);
}

OwnerAuthenticator &AppEnvironment::ownerAuthenticator() const
{
    return SecureCredentialManager::shared().ownerAuthenticator();
}

bool AppEnvironment::isNotchClosed() const
{
    return m_overlay->controller().phase() == NotchOverlayController::Phase::closed;
}

void AppEnvironment::presentNotchScan(std::function<void()> onRetry)
{
    m_overlay->controller().present(std::nullopt, std::move(onRetry));
}

void AppEnvironment::finishNotchScan(bool success)
{
    m_overlay->controller().finish(success);
}

void AppEnvironment::reportFallbackEmbedderOnce()
{
    if (m_pipeline->fallbackReason().isEmpty())
        return;
    std::fprintf(stderr, "brimlet: the face model is not installed (%s); faces are recognised by the fallback embedder\n",
                 qPrintable(m_pipeline->fallbackReason()));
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
    POCController *poc = m_pocController.get();
    UpdaterController *updater = m_updater.get();
    return AppDelegate::Services{
        *BrimletSettings::shared(),
        *poc,
        *m_shellOverlay,
        *m_windows,
        *m_statusBar,
        m_onboardingGate.get(),
        [this] { startLaunchServices(); },
        [updater] { updater->start(); },
        [updater] { return updater->isPresentingUpdateUI(); },
        [this] { dropSessionKey(); },
        [this] { promptAndUninstall(); },
        [] { QCoreApplication::quit(); },
        [] { return QGuiApplication::windowIcon(); },
    };
}
