#include "AppEnvironment.h"

#include "AppUninstaller.h"
#include "AppleSMCFanControl.h"
#include "HardwareBrightnessStore.h"
#include "SystemMonitorStore.h"
#include "NotchShellOverlay.h"
#include "UpdaterController.h"

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "Clock.h"
#include "DefaultsStore.h"
#include "EnrollmentProfileSource.h"
#include "FaceEnrollmentStore.h"
#include "FaceRecognitionPipeline.h"
#include "FaceUnlockCoordinator.h"
#include "InputIdleSource.h"
#include "KeyEventSink.h"
#include "KeyboardWatcher.h"
#include "LibsecretSecretStore.h"
#include "LockStateSource.h"
#include "NotchOverlayController.h"
#include "NotchUnlockOverlay.h"
#include "NotificationGlowManager.h"
#include "PackageManagerUpdateFramework.h"
#include "LaunchAtLogin.h"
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
#include "UnlockAnimationPreviewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>

AppEnvironment::AppEnvironment(QObject *parent)
    : QObject(parent)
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
    // 3. The debug section is hidden at start.
    m_isDebugSectionRevealed = false;
    // 4. Face unlock, with the notch overlay it arms.
    m_overlay = std::make_unique<SystemNotchOverlay>(settings, *QtScreenCatalog::shared(), lockState, scheduler);
    NotchOverlayController::setShared(&m_overlay->controller());
    // The animation picker previews a scan in the notch.
    UnlockAnimationPreviewer::shared()->setPresenter(&m_overlay->controller());
    m_shellOverlay = std::make_unique<NotchShellOverlay>(m_overlay->controller());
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
    wireHardwareMonitor();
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

AppEnvironment::~AppEnvironment()
{
    AppleSMCFanControl::shared()->fansDidChange = nullptr;
    SystemMonitorStore::shared()->restingStateNeedsUpdate = nullptr;
    UnlockAnimationPreviewer::shared()->setPresenter(nullptr);
    NotificationGlowManager::setShared(nullptr);
    NotchOverlayController::setShared(nullptr);
    // Users of the overlay and the vault go before them.
    m_sessionAutoLocker.reset();
    m_faceUnlockCoordinator.reset();
    m_updater.reset();
    m_pocController.reset();
}

void AppEnvironment::setIsDebugSectionRevealed(bool revealed)
{
    if (m_isDebugSectionRevealed == revealed)
        return;
    m_isDebugSectionRevealed = revealed;
    Q_EMIT isDebugSectionRevealedChanged();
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
    // 1. The island runtime: the island's sections start with it once the island exists.
    // 2. Stores that run from launch: the notification glow, the brightness store (its re-read
    //    timer runs from now on), then the AI usage monitor once it exists.
    NotificationGlowManager &glow = m_overlay->startNotificationGlow(*DefaultsStore::shared());
    NotificationGlowManager::setShared(&glow);
    HardwareBrightnessStore::shared();
    // 3. The clipboard shelf starts monitoring here once it exists.
}

AppDelegate::Services AppEnvironment::delegateServices()
{
    POCController *poc = m_pocController.get();
    UpdaterController *updater = m_updater.get();
    SystemNotchOverlay *overlay = m_overlay.get();
    QtAppWindowSystem *windows = m_windows.get();
    return AppDelegate::Services{
        *BrimletSettings::shared(),
        *poc,
        *m_shellOverlay,
        *m_windows,
        *m_statusBar,
        nullptr,
        [this] { startLaunchServices(); },
        [updater] { updater->start(); },
        [updater] { return updater->isPresentingUpdateUI(); },
        [] { SecureCredentialManager::shared().setCachedKey(std::nullopt); },
        [this, overlay, windows] {
            LaunchAtLogin launchAtLogin;
            AppUninstaller::Actions actions;
            actions.disarmOverlay = [overlay] { overlay->controller().disarm(); };
            actions.closeAllWindows = [windows] { windows->orderOutAllWindows(); };
            AppUninstaller(*m_secretStore, launchAtLogin, AppUninstaller::Locations::forCurrentUser(), actions)
                .promptAndUninstall();
        },
        [] { QCoreApplication::quit(); },
        [] { return QGuiApplication::windowIcon(); },
    };
}
