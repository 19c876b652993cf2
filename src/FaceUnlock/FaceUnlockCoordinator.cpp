#include "FaceUnlockCoordinator.h"

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "CredentialVault.h"
#include "FaceProfileSource.h"
#include "LivenessCue.h"
#include "LockStateSource.h"
#include "PasswordUnlockController.h"
#include "UnlockOverlay.h"

#include <QPointer>

#include <utility>

using namespace std::chrono_literals;

// One scan window: the frames of one cycle until a decision or the deadline.
struct FaceUnlockCoordinator::ScanWindow {
    qint64 generation = 0;
    Instant deadline{};
    bool requireOverlayScanning = false;
    bool livenessOn = false;
    LivenessAnalyzer analyzer{std::chrono::seconds(2)};
    std::optional<Instant> firstMismatch;
    // Liveness evidence stays with the face it was seen on: the previous frame's face and the
    // identity it matched (none for an unrecognised face).
    bool carriedLive = false;
    bool hasPreviousFace = false;
    std::optional<QUuid> previousIdentity;
    std::optional<QRectF> previousBox;
    qint64 lastFrameID = 0;
    bool processedAny = false;
};

FaceUnlockCoordinator::FaceUnlockCoordinator(PasswordUnlockController &unlockController, const Services &services, QObject *parent)
    : QObject(parent), m_unlockController(unlockController), m_vault(services.vault), m_settings(services.settings),
      m_scheduler(services.scheduler), m_overlay(services.overlay), m_profiles(services.profiles),
      m_engine(services.engine), m_camera(services.camera), m_hasNotchScreen(services.hasNotchScreen),
      m_runInBackground(services.runInBackground),
      m_lockMonitor(services.lockState, services.idle, services.scheduler),
      m_spaceKeyMonitor(services.keyboard), m_isEnabled(services.settings.isFaceUnlockEnabled()),
      m_matchThreshold(services.settings.matchThreshold())
{
    m_camera->setParent(this);
    if (!m_runInBackground)
        m_runInBackground = m_measuring.runner();
    QPointer<FaceUnlockCoordinator> self(this);
    m_spaceKeyMonitor.onSpaceKeyDown = [self] {
        if (self)
            self->handleSpaceKeyPress();
    };
    // The keys the password is typed with reach the lock screen like the user's: they wake nothing.
    m_lockMonitor.isOwnInput = [&unlockController](Instant lastInput) { return unlockController.typedAround(lastInput); };
    observeLockAndWakeEvents();
    connect(&unlockController, &PasswordUnlockController::storedPasswordRefusedChanged, this,
            &FaceUnlockCoordinator::refusalChanged);
    // The setup's Skip and other pages write only the stored switch: follow it.
    connect(&m_settings, &BrimletSettings::isFaceUnlockEnabledChanged, this, [this] {
        const bool enabled = m_settings.isFaceUnlockEnabled();
        if (enabled == m_isEnabled)
            return;
        m_isEnabled = enabled;
        if (!enabled)
            disarmOverlay();
        Q_EMIT isEnabledChanged();
    });
}

FaceUnlockCoordinator::~FaceUnlockCoordinator()
{
    // A frame's measurement is short and uses the scan engine, which is not the coordinator's:
    // it ends before the coordinator and what it was given go.
    m_measuring.stopAndWait();
    QObject::disconnect(m_retryWaitsForClosed);
    QObject::disconnect(m_cameraStartRunning);
    QObject::disconnect(m_cameraStartError);
}

void FaceUnlockCoordinator::setIsEnabled(bool enabled)
{
    const bool changed = m_isEnabled != enabled;
    m_isEnabled = enabled;
    m_settings.setIsFaceUnlockEnabled(enabled);
    if (!enabled)
        disarmOverlay();
    if (changed)
        Q_EMIT isEnabledChanged();
}

void FaceUnlockCoordinator::setMatchThreshold(float threshold)
{
    const bool changed = m_matchThreshold != threshold;
    m_matchThreshold = threshold;
    m_settings.setMatchThreshold(threshold);
    if (changed)
        Q_EMIT matchThresholdChanged();
}

bool FaceUnlockCoordinator::isScreenActuallyLocked() const
{
    return m_lockMonitor.isScreenActuallyLocked();
}

void FaceUnlockCoordinator::waitForRefusalRecheck(std::function<void()> resume)
{
    m_afterRefusalRecheck = std::move(resume);
    m_unlockController.recheckStoredPasswordRefusal();
}

void FaceUnlockCoordinator::refusalChanged()
{
    if (m_unlockController.storedPasswordRefused())
        return;
    // The password stored since gets its first try on this lock, not on the next one.
    if (const std::function<void()> resume = std::exchange(m_afterRefusalRecheck, {});
        resume && m_isEnabled && isScreenActuallyLocked())
        resume();
}

void FaceUnlockCoordinator::disarmOverlay()
{
    m_afterRefusalRecheck = {};
    m_armTask.cancel();
    cancelScanPass();
    m_window.reset();
    ++m_scanGeneration;
    m_autoRetryTask.cancel();
    QObject::disconnect(m_retryWaitsForClosed);
    QObject::disconnect(m_cameraStartRunning);
    QObject::disconnect(m_cameraStartError);
    m_camera->stop();
    m_overlay.disarm();
    m_spaceKeyMonitor.stop();
}

void FaceUnlockCoordinator::observeLockAndWakeEvents()
{
    connect(&m_lockMonitor, &LockMonitor::isScreenLockedChanged, this, &FaceUnlockCoordinator::lockMonitorChanged);
    connect(&m_lockMonitor, &LockMonitor::wakeEventCountChanged, this, &FaceUnlockCoordinator::lockMonitorChanged);
    connect(&m_lockMonitor, &LockMonitor::isSleepingChanged, this, &FaceUnlockCoordinator::lockMonitorChanged);
    connect(&m_lockMonitor, &LockMonitor::eventCountChanged, this, &FaceUnlockCoordinator::lockMonitorChanged);
}

void FaceUnlockCoordinator::lockMonitorChanged()
{
    // The fields one event changes together count as one change; a later change gets its own
    // evaluation.
    const Instant now = m_scheduler.now();
    if (now == m_lastEvaluationRequest)
        return;
    m_lastEvaluationRequest = now;
    std::erase_if(m_evaluationTasks, [](const ScheduledTask &task) { return !task.isActive(); });
    m_evaluationTasks.push_back(m_scheduler.after(evaluationDelay, [this] { evaluateTrigger(); }));
}

void FaceUnlockCoordinator::evaluateTrigger()
{
    if (!isScreenActuallyLocked()) {
        m_hasArmedForCurrentLock = false;
        m_hasAutoRetriedForCurrentLock = false;
        disarmOverlay();
        return;
    }
    if (m_lockMonitor.isSleeping())
        return;
    const std::optional<LockEventKind> lastEvent = m_lockMonitor.lastEvent();
    if (lastEvent == LockEventKind::wake
        && !(m_lastArmedAt && m_scheduler.now() - *m_lastArmedAt < rearmDebounce)) {
        m_hasArmedForCurrentLock = false;
        m_hasAutoRetriedForCurrentLock = false;
    }
    if (m_isEnabled && isScreenActuallyLocked()
        && m_spaceKeyMonitor.inputDeviceAccess() == SpaceKeyMonitor::InputDeviceAccess::granted)
        m_spaceKeyMonitor.start();
    else
        m_spaceKeyMonitor.stop();
    // A trigger during a scan or while the password is being typed is ignored.
    if (m_overlay.phase() == UnlockOverlay::Phase::scanning || m_unlockController.isTyping())
        return;
    if (!m_isEnabled || m_hasArmedForCurrentLock)
        return;
    UnlockTrigger trigger;
    if (lastEvent == LockEventKind::screenLocked)
        trigger = UnlockTrigger::onLock;
    else if (lastEvent == LockEventKind::wake)
        trigger = UnlockTrigger::onWake;
    else
        return;
    if (!m_hasNotchScreen())
        return;
    if (!m_vault.isSessionUnlocked()) {
        setStatusMessage(QStringLiteral(
            "Face unlock is on, but the session is locked — authenticate once from Password settings first."));
        return;
    }
    if (!m_vault.hasStoredPassword()) {
        setStatusMessage(QStringLiteral("Face unlock is on, but no password is stored yet."));
        return;
    }
    if (m_unlockController.storedPasswordRefused()) {
        setStatusMessage(PasswordUnlockController::refusedPasswordText());
        waitForRefusalRecheck([this] { evaluateTrigger(); });
        return;
    }
    if (m_unlockController.typingPausedUntilUnlock()) {
        setStatusMessage(m_unlockController.typingPauseText());
        return;
    }
    // Under a screen locker the notch cannot be clicked: an armed notch would wait for nothing.
    const bool selected = m_settings.unlockTriggers().contains(trigger)
        || (m_settings.showUnlockAnimation() && m_lockMonitor.isLockerHoldingScreen());
    if (!m_settings.showUnlockAnimation() && !selected)
        return;
    m_hasArmedForCurrentLock = true;
    m_lastArmedAt = m_scheduler.now();
    m_armTask = m_scheduler.after(armDelay, [this, selected] { arm(selected); });
}

void FaceUnlockCoordinator::arm(bool autoScan)
{
    if (!isScreenActuallyLocked())
        return;
    m_unlockController.prepareTyping();
    if (m_settings.showUnlockAnimation()) {
        QPointer<FaceUnlockCoordinator> self(this);
        m_overlay.arm([self] {
            if (self)
                self->startScanCycle();
        });
        if (autoScan)
            startScanCycle();
    } else {
        startScanCycle();
    }
}

void FaceUnlockCoordinator::handleSpaceKeyPress()
{
    if (!m_isEnabled || !isScreenActuallyLocked() || !m_hasNotchScreen() || !m_vault.isSessionUnlocked()
        || !m_vault.hasStoredPassword() || m_overlay.phase() == UnlockOverlay::Phase::scanning
        || m_unlockController.typedAround(m_scheduler.now()))
        return;
    if (m_unlockController.storedPasswordRefused()) {
        setStatusMessage(PasswordUnlockController::refusedPasswordText());
        waitForRefusalRecheck([this] { handleSpaceKeyPress(); });
        return;
    }
    if (m_unlockController.typingPausedUntilUnlock()) {
        setStatusMessage(m_unlockController.typingPauseText());
        return;
    }
    m_hasArmedForCurrentLock = false;
    m_hasAutoRetriedForCurrentLock = false;
    if (m_settings.showUnlockAnimation()) {
        if (m_overlay.isArmed())
            startScanCycle();
        else
            m_armTask = m_scheduler.after(0ns, [this] { arm(true); });
    } else {
        startScanCycle();
    }
}

void FaceUnlockCoordinator::startScanCycle()
{
    // A scan that matched is typing the password: a second one could match and type it again.
    if (m_unlockController.isTyping())
        return;
    cancelScanPass();
    m_window.reset();
    // A retry still pending belongs to an earlier scan: this one replaces it.
    m_autoRetryTask.cancel();
    QObject::disconnect(m_retryWaitsForClosed);
    QObject::disconnect(m_cameraStartRunning);
    QObject::disconnect(m_cameraStartError);
    const qint64 generation = ++m_scanGeneration;
    runScanCycle(generation);
}

void FaceUnlockCoordinator::runScanCycle(qint64 generation)
{
    if (!isScreenActuallyLocked())
        return;
    if (const std::optional<QString> issue = scanReadinessIssue()) {
        setStatusMessage(*issue);
        setLastOutcome(*issue);
        if (m_unlockController.storedPasswordRefused())
            waitForRefusalRecheck([this] { startScanCycle(); });
        return;
    }
    m_camera->start();
    if (m_camera->isRunning() || !m_camera->errorMessage().isNull()) {
        continueScanCycle(generation);
        return;
    }
    // Access is still being asked for: go on once the camera runs or reports why it cannot.
    const auto resume = [this, generation] {
        if (m_camera->isRunning() || !m_camera->errorMessage().isNull()) {
            QObject::disconnect(m_cameraStartRunning);
            QObject::disconnect(m_cameraStartError);
            continueScanCycle(generation);
        }
    };
    m_cameraStartRunning = connect(m_camera, &CameraManager::isRunningChanged, this, resume);
    m_cameraStartError = connect(m_camera, &CameraManager::errorMessageChanged, this, resume);
}

void FaceUnlockCoordinator::continueScanCycle(qint64 generation)
{
    if (generation != m_scanGeneration)
        return;
    if (!m_camera->errorMessage().isNull()) {
        setStatusMessage(m_camera->errorMessage());
        m_camera->stop();
        return;
    }
    const bool animated = m_settings.showUnlockAnimation();
    if (animated)
        m_overlay.beginScanning();
    setStatusMessage(QStringLiteral("Looking for your face…"));
    const Instant deadline = m_scheduler.now() + std::chrono::seconds(m_settings.faceDetectionSeconds());
    observeScanWindow(generation, deadline, animated);
}

std::optional<QString> FaceUnlockCoordinator::scanReadinessIssue()
{
    if (!m_vault.isSessionUnlocked())
        return QStringLiteral("Face Unlock is waiting for the Brimlet session key. Open Settings and authenticate on "
                              "the Password tab before locking the screen.");
    if (!m_vault.hasStoredPassword())
        return QStringLiteral("No stored account password is available. Set it up on the Password tab.");
    if (m_unlockController.storedPasswordRefused())
        return PasswordUnlockController::refusedPasswordText();
    if (m_unlockController.typingPausedUntilUnlock())
        return m_unlockController.typingPauseText();
    m_profiles.reloadIfUnlocked();
    if (m_profiles.isLocked())
        return QStringLiteral("The encrypted face profile is locked. Authenticate on the Password tab first.");
    const QString failure = m_profiles.loadFailure();
    if (!failure.isNull())
        return QStringLiteral("The enrolled face profile could not be decrypted: ") + failure;
    const QList<FaceIdentity> identities = m_profiles.activeIdentities();
    if (identities.isEmpty()) {
        if (m_profiles.hasLegacyEnrollment())
            return QStringLiteral("A profile from an older version or app identity is still on disk. The old "
                                  "encrypted profile cannot be read with Brimlet’s new key; set up the password and "
                                  "enroll your face again.");
        return QStringLiteral("No active face profile is enrolled. Open the Face tab and set up Face Unlock.");
    }
    const QString model = m_engine.modelIdentifier();
    if (std::none_of(identities.begin(), identities.end(),
                     [&](const FaceIdentity &identity) { return identity.modelIdentifier == model; }))
        return QStringLiteral("The enrolled face profile uses an older recognition model. Re-enroll your face from "
                              "the Face tab.");
    m_unlockController.setAccessibilityGranted(m_unlockController.isInputPostingTrusted());
    if (!m_unlockController.accessibilityGranted())
        return QStringLiteral("Typing is unavailable, so your saved account password cannot be entered: ")
            + m_unlockController.typingUnavailableReason();
    return std::nullopt;
}

void FaceUnlockCoordinator::observeScanWindow(qint64 generation, Instant deadline, bool requireOverlayScanning)
{
    m_window = std::make_unique<ScanWindow>();
    m_window->generation = generation;
    m_window->deadline = deadline;
    m_window->requireOverlayScanning = requireOverlayScanning;
    m_window->livenessOn = m_settings.livenessChecksEnabled();
    m_window->carriedLive = !m_window->livenessOn;
    BrimletSettings &settings = m_settings;
    m_window->analyzer.setModeProvider([&settings] { return settings.livenessMode(); });
    scanPass();
}

void FaceUnlockCoordinator::scanPass()
{
    ScanWindow *window = m_window.get();
    if (!window)
        return;
    if (m_scheduler.now() >= window->deadline
        || (window->requireOverlayScanning && m_overlay.phase() != UnlockOverlay::Phase::scanning)
        || !isScreenActuallyLocked()) {
        endWindow(ScanOutcome::noFace);
        return;
    }
    const std::optional<CameraFrame> &current = m_camera->currentFrame();
    if (!current || (window->processedAny && current->id == window->lastFrameID)) {
        waitForNextFrame();
        return;
    }
    const CameraFrame frame = *current;
    const std::optional<QRectF> preferNear = window->previousBox;
    const qint64 generation = window->generation;
    FaceScanEngine &engine = m_engine;
    m_measuring.run<std::optional<FaceMeasurement>>(
        m_runInBackground, this, [&engine, frame, preferNear] { return engine.measureFaceFrame(frame, preferNear); },
        [this, generation, id = frame.id](std::optional<FaceMeasurement> measurement) {
            frameMeasured(generation, id, std::move(measurement));
        });
}

// The next pass starts when the camera delivers a frame; the pause bounds the wait, so that the
// deadline and the lock are looked at while no frame comes.
void FaceUnlockCoordinator::waitForNextFrame()
{
    cancelScanPass();
    m_frameWait = connect(m_camera, &CameraManager::currentFrameChanged, this, [this] {
        cancelScanPass();
        scanPass();
    });
    m_scanPassTask = m_scheduler.after(framePause, [this] {
        cancelScanPass();
        scanPass();
    });
}

void FaceUnlockCoordinator::cancelScanPass()
{
    m_scanPassTask.cancel();
    QObject::disconnect(m_frameWait);
}

void FaceUnlockCoordinator::frameMeasured(qint64 generation, qint64 frameID,
                                          std::optional<FaceMeasurement> measurement)
{
    ScanWindow *window = m_window.get();
    if (!window || window->generation != generation)
        return;
    // The next frame is measured as soon as the camera has it (at once when it came during this
    // one's measurement).
    const auto nextPass = [this, window, frameID] {
        window->processedAny = true;
        window->lastFrameID = frameID;
        scanPass();
    };

    if (!measurement) {
        window->firstMismatch.reset();
        window->previousBox.reset();
        window->carriedLive = !window->livenessOn;
        window->hasPreviousFace = false;
        nextPass();
        return;
    }

    const std::optional<FaceMatch> match =
        m_engine.bestMatch(measurement->embedding, m_profiles.activeIdentities(), m_matchThreshold);
    const std::optional<QUuid> matchedIdentity = match ? std::optional<QUuid>(match->identityID) : std::nullopt;

    // Another face than the previous frame's (or a face after an empty frame) starts its liveness
    // afresh: neither the carried confirmation nor the analyser's frames belong to it.
    if (!window->hasPreviousFace || window->previousIdentity != matchedIdentity) {
        window->analyzer.reset();
        window->carriedLive = !window->livenessOn;
    }

    bool live = true;
    std::optional<LivenessCue> liveCue;
    if (window->livenessOn) {
        measurement->liveness.timestamp = m_scheduler.now();
        const LivenessDecision decision = window->analyzer.observe(measurement->liveness).decision;
        if (decision.isDenied()) {
            setLastOutcome(livenessDeniedText(*decision.cue()));
            endWindow(ScanOutcome::livenessFailed);
            return;
        }
        if (decision.isConfirmed())
            liveCue = decision.cue();
        else
            live = window->carriedLive;
    }

    if (!match) {
        const Instant now = m_scheduler.now();
        if (!window->firstMismatch)
            window->firstMismatch = now;
        if (now - *window->firstMismatch >= wrongFaceGraceDuration) {
            endWindow(ScanOutcome::notRecognized);
            return;
        }
    } else {
        window->firstMismatch.reset();
        if (live) {
            setStatusMessage(QStringLiteral("Recognized — unlocking…"));
            const QString liveness = !window->livenessOn ? QStringLiteral("liveness off")
                : liveCue ? QStringLiteral("live via ") + livenessCueLabel(*liveCue)
                          : QStringLiteral("liveness clear");
            setLastOutcome(QStringLiteral("Matched ") + match->name + QStringLiteral(" at ")
                           + QString::asprintf("%.3f", double(match->centroidSimilarity)) + QStringLiteral(", ")
                           + liveness + QStringLiteral("."));
            QPointer<FaceUnlockCoordinator> self(this);
            m_unlockController.injectStoredPassword(true, [self, generation](bool typed) {
                if (!self || !self->m_window || self->m_window->generation != generation)
                    return;
                if (typed) {
                    self->endWindow(ScanOutcome::unlocked);
                    return;
                }
                const QString status = self->m_unlockController.statusMessage();
                self->setLastOutcome(QStringLiteral("Face matched, but password entry failed: ") + status);
                self->setStatusMessage(QStringLiteral("Face recognized, but the screen did not unlock: ") + status);
                self->endWindow(ScanOutcome::passwordEntryFailed);
            });
            return;
        }
    }

    window->previousBox = measurement->normalizedBoundingBox;
    window->carriedLive = live;
    window->hasPreviousFace = true;
    window->previousIdentity = matchedIdentity;
    nextPass();
}

void FaceUnlockCoordinator::endWindow(ScanOutcome outcome)
{
    const qint64 generation = m_window->generation;
    const bool animated = m_window->requireOverlayScanning;
    m_window.reset();
    cancelScanPass();
    if (generation != m_scanGeneration)
        return;
    m_camera->stop();
    // A locker covers the notch and holds the pointer: where the keys are watched, they are the way.
    const bool keysWatched = m_spaceKeyMonitor.isStarted();
    const auto retryText = [keysWatched](const QString &start) {
        return start + (keysWatched ? QStringLiteral(" — press Space, Return or Escape to try again.")
                                    : QStringLiteral(" — hover the notch to try again."));
    };
    const auto fail = [&](const QString &shortText, const QString &hoverText, Duration animatedRetry) {
        setStatusMessage(shortText);
        if (!animated) {
            scheduleAutoRetryIfEnabled(headlessRetryDelay);
            return;
        }
        if (outcome != ScanOutcome::noFace)
            m_overlay.finish(false);
        setStatusMessage(hoverText);
        scheduleAutoRetryIfEnabled(animatedRetry);
    };
    switch (outcome) {
    case ScanOutcome::unlocked:
        if (animated)
            m_overlay.finish(true);
        break;
    case ScanOutcome::notRecognized:
        fail(QStringLiteral("Face not recognized."), retryText(QStringLiteral("Face not recognized")), 5s);
        break;
    case ScanOutcome::livenessFailed:
        fail(QStringLiteral("Couldn't confirm a live face."),
             retryText(QStringLiteral("Couldn't confirm a live face")), 5s);
        break;
    case ScanOutcome::passwordEntryFailed:
        if (animated)
            m_overlay.finish(false);
        break;
    case ScanOutcome::noFace:
        // The overlay is not told: its own scan time-out of the same length collapses it.
        fail(QStringLiteral("No face detected."), retryText(QStringLiteral("No face detected")), 700ms);
        break;
    }
}

void FaceUnlockCoordinator::scheduleAutoRetryIfEnabled(Duration delay)
{
    if (!m_settings.autoRetryOnce() || m_hasAutoRetriedForCurrentLock)
        return;
    m_hasAutoRetriedForCurrentLock = true;
    QObject::disconnect(m_retryWaitsForClosed);
    m_autoRetryTask = m_scheduler.after(delay, [this] { runAutoRetry(); });
}

void FaceUnlockCoordinator::runAutoRetry()
{
    if (!isScreenActuallyLocked() || !m_isEnabled)
        return;
    if (!m_settings.showUnlockAnimation() || m_overlay.phase() == UnlockOverlay::Phase::closed) {
        startScanCycle();
        return;
    }
    // The overlay still shows the result or collapses: the retry follows once it is closed.
    m_retryWaitsForClosed = connect(&m_overlay, &UnlockOverlay::phaseChanged, this, [this] {
        if (m_overlay.phase() != UnlockOverlay::Phase::closed)
            return;
        QObject::disconnect(m_retryWaitsForClosed);
        if (isScreenActuallyLocked() && m_isEnabled)
            startScanCycle();
    });
}

QString FaceUnlockCoordinator::livenessDeniedText(LivenessCue cue)
{
    switch (cue) {
    case LivenessCue::glossGlare:
        return QStringLiteral("Screen glare detected — this looks like a photo on a display.");
    case LivenessCue::deviceDetected:
        return QStringLiteral(
            "A device-shaped rectangle was detected around the face — this looks like a photo or screen.");
    case LivenessCue::flatVs3D:
    case LivenessCue::depthPose:
    case LivenessCue::blink:
        return QStringLiteral("Liveness check failed.");
    }
    return {};
}

QString FaceUnlockCoordinator::livenessCueLabel(LivenessCue cue)
{
    return LivenessCues::label(cue);
}

void FaceUnlockCoordinator::setStatusMessage(const QString &message)
{
    if (m_statusMessage == message)
        return;
    m_statusMessage = message;
    Q_EMIT statusMessageChanged();
}

void FaceUnlockCoordinator::setLastOutcome(const QString &outcome)
{
    if (m_lastOutcome == outcome && m_lastOutcome.isNull() == outcome.isNull())
        return;
    m_lastOutcome = outcome;
    Q_EMIT lastOutcomeChanged();
}
