#pragma once

#include "AppDelegate.h"
#include "FaceUnlockCoordinator.h"
#include "POCController.h"
#include "UpdaterController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class CameraManager;
class EnrollmentProfileSource;
class FaceRecognitionPipeline;
class FaceUnlockCoordinator;
class LibsecretSecretStore;
class NotchShellOverlay;
class NotchUnlockOverlay;
class PipelineFaceScanEngine;
class POCController;
class QtAppWindowSystem;
class SecureCredentialVault;
class SessionAutoLocker;
class SystemNotchOverlay;
class SystemTrayStatusBar;
class UpdateFramework;
class UpdaterController;

// The object graph made once at start-up over the real platform: the session controller, the
// updater, face unlock and the auto-locker in that order, with the notch overlay they drive. It
// owns every long-lived object and wires them to each other; the settings window receives it.
class AppEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once at start-up")

    Q_PROPERTY(POCController *pocController READ pocController CONSTANT)
    Q_PROPERTY(FaceUnlockCoordinator *faceUnlockCoordinator READ faceUnlockCoordinator CONSTANT)
    Q_PROPERTY(UpdaterController *updater READ updater CONSTANT)
    Q_PROPERTY(bool isDebugSectionRevealed READ isDebugSectionRevealed WRITE setIsDebugSectionRevealed NOTIFY isDebugSectionRevealedChanged)

public:
    explicit AppEnvironment(QObject *parent = nullptr);
    ~AppEnvironment() override;

    POCController *pocController() const { return m_pocController.get(); }
    FaceUnlockCoordinator *faceUnlockCoordinator() const { return m_faceUnlockCoordinator.get(); }
    SessionAutoLocker *sessionAutoLocker() const { return m_sessionAutoLocker.get(); }
    UpdaterController *updater() const { return m_updater.get(); }
    bool isDebugSectionRevealed() const { return m_isDebugSectionRevealed; }
    void setIsDebugSectionRevealed(bool revealed);

    SystemNotchOverlay &overlay() const { return *m_overlay; }
    QtAppWindowSystem &windows() const { return *m_windows; }

    // What the application delegate works with.
    AppDelegate::Services delegateServices();
    // The stores that run from launch, in their order.
    void startLaunchServices();

Q_SIGNALS:
    void isDebugSectionRevealedChanged();

private:
    void reportFallbackEmbedderOnce();
    void wireHardwareMonitor();

    // Shared by the services below; made first, released last.
    std::unique_ptr<LibsecretSecretStore> m_secretStore;
    std::unique_ptr<SecureCredentialVault> m_vault;
    std::unique_ptr<SystemNotchOverlay> m_overlay;
    std::unique_ptr<NotchShellOverlay> m_shellOverlay;
    std::unique_ptr<NotchUnlockOverlay> m_unlockOverlay;
    std::unique_ptr<EnrollmentProfileSource> m_profiles;
    std::unique_ptr<FaceRecognitionPipeline> m_pipeline;
    std::unique_ptr<PipelineFaceScanEngine> m_scanEngine;
    std::unique_ptr<UpdateFramework> m_updateFramework;
    std::unique_ptr<QtAppWindowSystem> m_windows;
    std::unique_ptr<SystemTrayStatusBar> m_statusBar;

    std::unique_ptr<POCController> m_pocController;
    std::unique_ptr<UpdaterController> m_updater;
    bool m_isDebugSectionRevealed = false;
    std::unique_ptr<FaceUnlockCoordinator> m_faceUnlockCoordinator;
    std::unique_ptr<SessionAutoLocker> m_sessionAutoLocker;
};
