#pragma once

#include "CameraManager.h"
#include "FaceScanEngine.h"
#include "LivenessAnalyzer.h"
#include "LockMonitor.h"
#include "Scheduler.h"
#include "SpaceKeyMonitor.h"
#include "UnlockTrigger.h"
#include "WorkerThread.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BrimletSettings;

class CredentialVault;
class FaceProfileSource;
class InputIdleSource;
class KeyboardWatcher;
class LockStateSource;
class PasswordUnlockController;
class UnlockOverlay;

// The state machine of face unlock: decides once per lock or wake whether to arm the notch and
// whether to scan, runs numbered scan cycles, judges each frame for liveness and identity, has
// the stored password typed for an enrolled live face and tells the overlay how the scan ended.
class FaceUnlockCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once at start-up")

    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(float matchThreshold READ matchThreshold WRITE setMatchThreshold NOTIFY matchThresholdChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(QString lastOutcome READ lastOutcome NOTIFY lastOutcomeChanged)
    Q_PROPERTY(CameraManager *camera READ camera CONSTANT)

public:
    enum class ScanOutcome { unlocked, notRecognized, livenessFailed, passwordEntryFailed, noFace };

    struct Services {
        CredentialVault &vault;
        BrimletSettings &settings;
        Scheduler &scheduler;
        LockStateSource &lockState;
        InputIdleSource &idle;
        KeyboardWatcher &keyboard;
        UnlockOverlay &overlay;
        FaceProfileSource &profiles;
        FaceScanEngine &engine;
        // Adopted: the coordinator's own, idle camera.
        CameraManager *camera;
        // Whether a screen for the notch exists.
        std::function<bool()> hasNotchScreen;
        // Where a frame is measured; the default is the coordinator's own thread, which it waits
        // for as it goes. A runner given here keeps the engine alive for its work itself. The
        // results come home through the coordinator's thread, dropped once it goes.
        WorkerThread::Runner runInBackground = {};
    };

    static constexpr Duration evaluationDelay = std::chrono::milliseconds(300);
    static constexpr Duration armDelay = std::chrono::milliseconds(200);
    static constexpr Duration wrongFaceGraceDuration = std::chrono::seconds(2);
    static constexpr Duration rearmDebounce = std::chrono::seconds(2);
    static constexpr Duration headlessRetryDelay = std::chrono::seconds(1);
    // The longest wait for the camera's next frame before the scan looks at its deadline and the
    // lock again.
    static constexpr Duration framePause = std::chrono::milliseconds(20);

    FaceUnlockCoordinator(PasswordUnlockController &unlockController, const Services &services, QObject *parent = nullptr);
    ~FaceUnlockCoordinator() override;

    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    float matchThreshold() const { return m_matchThreshold; }
    void setMatchThreshold(float threshold);
    QString statusMessage() const { return m_statusMessage; }
    // Null until the first decision.
    QString lastOutcome() const { return m_lastOutcome; }
    CameraManager *camera() const { return m_camera; }
    FaceScanEngine &pipeline() const { return m_engine; }
    LockMonitor &lockMonitor() { return m_lockMonitor; }
    SpaceKeyMonitor &spaceKeyMonitor() { return m_spaceKeyMonitor; }
    qint64 scanGeneration() const { return m_scanGeneration; }

    static QString livenessDeniedText(LivenessCue cue);
    static QString livenessCueLabel(LivenessCue cue);

Q_SIGNALS:
    void isEnabledChanged();
    void matchThresholdChanged();
    void statusMessageChanged();
    void lastOutcomeChanged();

private:
    struct ScanWindow;

    void disarmOverlay();
    // A refusal known from the last look stopped this step: the keyring is asked again off the
    // main thread, and the step runs once the refusal turns out to be of an item stored no more.
    void waitForRefusalRecheck(std::function<void()> resume);
    void refusalChanged();
    void handleSpaceKeyPress();
    void observeLockAndWakeEvents();
    void lockMonitorChanged();
    void evaluateTrigger();
    void arm(bool autoScan);
    void startScanCycle();
    void runScanCycle(qint64 generation);
    void continueScanCycle(qint64 generation);
    std::optional<QString> scanReadinessIssue();
    void observeScanWindow(qint64 generation, Instant deadline, bool requireOverlayScanning);
    void scanPass();
    void waitForNextFrame();
    void cancelScanPass();
    void frameMeasured(qint64 generation, qint64 frameID, std::optional<FaceMeasurement> measurement);
    void endWindow(ScanOutcome outcome);
    void scheduleAutoRetryIfEnabled(Duration delay);
    void runAutoRetry();
    bool isScreenActuallyLocked() const;
    void setStatusMessage(const QString &message);
    void setLastOutcome(const QString &outcome);

    PasswordUnlockController &m_unlockController;
    CredentialVault &m_vault;
    BrimletSettings &m_settings;
    Scheduler &m_scheduler;
    UnlockOverlay &m_overlay;
    FaceProfileSource &m_profiles;
    FaceScanEngine &m_engine;
    CameraManager *m_camera;
    std::function<bool()> m_hasNotchScreen;
    WorkerThread::Runner m_runInBackground;

    LockMonitor m_lockMonitor;
    SpaceKeyMonitor m_spaceKeyMonitor;

    bool m_isEnabled;
    float m_matchThreshold;
    QString m_statusMessage = QStringLiteral("Idle");
    QString m_lastOutcome;
    bool m_hasArmedForCurrentLock = false;
    bool m_hasAutoRetriedForCurrentLock = false;
    qint64 m_scanGeneration = 0;
    std::optional<Instant> m_lastArmedAt;

    std::vector<ScheduledTask> m_evaluationTasks;
    Instant m_lastEvaluationRequest{-1};
    ScheduledTask m_armTask;
    ScheduledTask m_scanPassTask;
    QMetaObject::Connection m_frameWait;
    ScheduledTask m_autoRetryTask;
    QMetaObject::Connection m_retryWaitsForClosed;
    QMetaObject::Connection m_cameraStartRunning;
    QMetaObject::Connection m_cameraStartError;
    std::unique_ptr<ScanWindow> m_window;
    std::function<void()> m_afterRefusalRecheck;
    // Stopped and waited for first as the coordinator goes: a measurement is one frame.
    WorkerThread m_measuring{QStringLiteral("face measuring")};
};
