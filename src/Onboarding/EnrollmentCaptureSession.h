#pragma once

#include "CameraSource.h"
#include "EnrollmentCaptureRules.h"
#include "EnrollmentFrameAnalyzer.h"
#include "EnrollmentPose.h"
#include "FaceIdentity.h"
#include "KeyedListModel.h"
#include "Scheduler.h"
#include "SecureResult.h"
#include "WorkerThread.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BrimletSettings;
class CameraManager;
class FaceEnrollmentStore;
class OnboardingStepNavigator;
class ScreenCatalog;

// A flow's face enrolment: the camera chosen (and the display pinned to it), the nine poses
// captured from the flow's camera while the capture step shows, and the name the captured face is
// stored under. The pages read it as the flow's `capture`. Main thread only; frames are analysed
// through the background runner.
class EnrollmentCaptureSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a setup flow")

    // {choiceId, title} per camera, in the camera session's order, read as the camera step comes.
    Q_PROPERTY(KeyedListModel *cameraDevices READ cameraDeviceRows CONSTANT)
    Q_PROPERTY(QString cameraSelectionLabel READ cameraSelectionLabel NOTIFY cameraSelectionLabelChanged)
    Q_PROPERTY(int currentPoseIndex READ currentPoseIndex NOTIFY currentPoseIndexChanged)
    Q_PROPERTY(int capturedForCurrentPose READ capturedForCurrentPose NOTIFY capturedForCurrentPoseChanged)
    Q_PROPERTY(bool faceDetected READ faceDetected NOTIFY faceDetectedChanged)
    // Radians, null when the latest frame gave none.
    Q_PROPERTY(QVariant currentYaw READ currentYawValue NOTIFY currentAnglesChanged)
    Q_PROPERTY(QVariant currentPitch READ currentPitchValue NOTIFY currentAnglesChanged)
    Q_PROPERTY(bool isTooFar READ isTooFar NOTIFY isTooFarChanged)
    // "left", "topLeft", "up", ...; empty when the head is within the limits.
    Q_PROPERTY(QString excessiveTurn READ excessiveTurnName NOTIFY excessiveTurnChanged)
    Q_PROPERTY(bool enrollmentComplete READ enrollmentComplete NOTIFY enrollmentCompleteChanged)
    // Case names of the finished turned poses ("left", "topLeft", ...), in capture order.
    Q_PROPERTY(QStringList capturedPoses READ capturedPoseNames NOTIFY capturedPosesChanged)
    Q_PROPERTY(int centerPulseTick READ centerPulseTick NOTIFY centerPulseTickChanged)
    Q_PROPERTY(bool guideVisible READ guideVisible NOTIFY guideVisibleChanged)
    Q_PROPERTY(bool cameraPreviewVisible READ cameraPreviewVisible NOTIFY cameraPreviewVisibleChanged)
    Q_PROPERTY(bool showCheckmark READ showCheckmark NOTIFY showCheckmarkChanged)
    // The head-turn indicator: shown or not, its direction in degrees and its strength 0...1.
    Q_PROPERTY(bool hasHeadTurn READ hasHeadTurn NOTIFY headTurnChanged)
    Q_PROPERTY(qreal headTurnAngle READ headTurnAngle NOTIFY headTurnChanged)
    Q_PROPERTY(qreal headTurnProgress READ headTurnProgress NOTIFY headTurnChanged)
    Q_PROPERTY(QString enrollmentInstruction READ enrollmentInstruction NOTIFY enrollmentInstructionChanged)
    Q_PROPERTY(QString pendingName READ pendingName WRITE setPendingName NOTIFY pendingNameChanged)
    // The text under the name field; empty when there is none.
    Q_PROPERTY(QString nameError READ nameErrorText NOTIFY nameErrorChanged)

public:
    // Which identity a capture is committed to: none for a new identity.
    struct EnrollmentTarget {
        std::optional<QUuid> replacing;
        static EnrollmentTarget newIdentity() { return {}; }
        static EnrollmentTarget replacingIdentity(const QUuid &id) { return {id}; }
        bool operator==(const EnrollmentTarget &) const = default;
    };
    using ExcessiveTurn = EnrollmentCaptureRules::ExcessiveTurn;
    using HeadTurn = EnrollmentCaptureRules::HeadTurn;


    struct CollectedSample {
        std::vector<float> embedding;
        EnrollmentPose pose = EnrollmentPose::center;
        std::optional<float> quality;
        QDateTime capturedAt;
    };

    // The captured face before the password is sealed: stored, or its name now taken (the flow
    // is back on naming), or the store failed with the error.
    struct FaceCommit {
        enum class Outcome { ready, nameTaken, failed };
        Outcome outcome = Outcome::ready;
        QString error;
    };

    static constexpr Duration previewHideDelay = std::chrono::milliseconds(350);
    static constexpr Duration checkmarkDelay = std::chrono::milliseconds(600);
    static constexpr Duration nameStepDelay = std::chrono::milliseconds(2050);

    // The camera stays its owner's; the capture runs while the navigator shows the capture step
    // and moves it on to naming when the nine poses are done.
    EnrollmentCaptureSession(BrimletSettings &settings, Scheduler &scheduler, FaceEnrollmentStore &store,
                             ScreenCatalog &screens, CameraManager &camera,
                             std::unique_ptr<EnrollmentFrameAnalyzer> analyzer, WorkerThread &background,
                             WorkerThread::Runner runInBackground,
                             std::function<float()> minimumFaceWidth, OnboardingStepNavigator &navigator,
                             EnrollmentTarget target, QObject *parent = nullptr);

    // The account's full name, or "Owner" when it has none; worked out once per process.
    static QString defaultName();

    const EnrollmentTarget &enrollmentTarget() const { return m_target; }

    // Camera choice: an empty id means the system default.
    const QList<CameraSourceDevice> &cameraDevices() const { return m_cameraDevices; }
    KeyedListModel *cameraDeviceRows() { return &m_cameraDeviceRows; }
    QString cameraSelectionLabel() const;
    Q_INVOKABLE void selectCamera(const QString &id);
    Q_INVOKABLE void applyDisplayPinForCameraSelection();
    // The camera step comes: the camera list is read afresh and the display pin re-derived, before
    // the step's view is made.
    void cameraStepShown();

    int currentPoseIndex() const { return m_currentPoseIndex; }
    int capturedForCurrentPose() const { return m_capturedForCurrentPose; }
    bool faceDetected() const { return m_faceDetected; }
    std::optional<float> currentYaw() const { return m_currentYaw; }
    std::optional<float> currentPitch() const { return m_currentPitch; }
    QVariant currentYawValue() const { return m_currentYaw ? QVariant(double(*m_currentYaw)) : QVariant(); }
    QVariant currentPitchValue() const { return m_currentPitch ? QVariant(double(*m_currentPitch)) : QVariant(); }
    bool isTooFar() const { return m_isTooFar; }
    std::optional<ExcessiveTurn> excessiveTurn() const { return m_excessiveTurn; }
    QString excessiveTurnName() const;
    bool enrollmentComplete() const { return m_enrollmentComplete; }
    const QList<EnrollmentPose> &capturedPoses() const { return m_capturedPoses; }
    QStringList capturedPoseNames() const;
    int centerPulseTick() const { return m_centerPulseTick; }
    bool guideVisible() const { return m_guideVisible; }
    bool cameraPreviewVisible() const { return m_cameraPreviewVisible; }
    bool showCheckmark() const { return m_showCheckmark; }
    std::optional<HeadTurn> headTurn() const;
    bool hasHeadTurn() const { return headTurn().has_value(); }
    qreal headTurnAngle() const;
    qreal headTurnProgress() const;
    QString enrollmentInstruction() const;
    const std::vector<CollectedSample> &collectedSamples() const { return m_collectedSamples; }

    // Starts the capture once the current event is handled.
    void scheduleBeginEnrollment();
    // Also stops the camera and takes the guidance sweep away.
    void stopCapture();
    // Stops the capture for good: a start still pending never runs.
    void close();
    // Drops the samples, the progress and the naming error: a capture starts afresh.
    void resetEnrollment();

    QString pendingName() const { return m_pendingName; }
    void setPendingName(const QString &name);
    std::optional<QString> nameError() const { return m_nameError; }
    QString nameErrorText() const { return m_nameError.value_or(QString()); }
    void setNameError(const std::optional<QString> &value);
    // Checks the pending name, showing the problem; true when it may be used.
    bool acceptName();
    // Stores the captured face under the pending name; shows the store's error and gives false
    // when it failed.
    bool commitNamed();
    // Stores the captured face, if any, before the password is sealed. The store may have changed
    // while the password was checked: a name now taken sends the flow back to naming.
    FaceCommit commitBeforeSealing();

Q_SIGNALS:
    void cameraSelectionLabelChanged();
    void currentPoseIndexChanged();
    void capturedForCurrentPoseChanged();
    void faceDetectedChanged();
    void currentAnglesChanged();
    void isTooFarChanged();
    void excessiveTurnChanged();
    void enrollmentCompleteChanged();
    void capturedPosesChanged();
    void centerPulseTickChanged();
    void guideVisibleChanged();
    void cameraPreviewVisibleChanged();
    void showCheckmarkChanged();
    void pendingNameChanged();
    void nameErrorChanged();
    // The head-turn indicator (shown, angle, progress) and the guidance line changed.
    void headTurnChanged();
    void enrollmentInstructionChanged();
    // The capture starts: the guidance sweep is to be shown; and ends: it is to go.
    void guidanceStarting();
    void guidanceEnded();

private:
    std::optional<CameraSourceDevice> resolveSelectedCameraDevice() const;
    std::optional<CameraSourceDevice> defaultCameraDevice() const;

    void beginEnrollment();
    // Drops analyses in flight, the completion sequence and a pending start.
    void cancelPendingCapture();
    void processEnrollFrame();
    void applyFrameOutcome(quint64 generation, const EnrollFrameOutcome &outcome);
    void showFrameWithoutAngles(bool faceDetected, bool tooFar);
    void processMatchedEnrollFrame(const EnrollFrameOutcome &outcome, float yaw, float pitch, EnrollmentPose pose);
    void finishEnrollment();
    void resetHold();
    // Announces the head-turn indicator and the guidance line when what they show changed.
    void refreshGuidance();

    std::optional<QString> nameProblem(const QString &trimmedName) const;
    SecureResult<std::optional<FaceIdentity>> commitEnrollment(const QString &trimmedName);

    template <typename T>
    void assignAndNotify(T &member, const T &value, void (EnrollmentCaptureSession::*changed)());
    void setCurrentPoseIndex(int value);
    void setCapturedForCurrentPose(int value);
    void setFaceDetected(bool value);
    void setCurrentAngles(std::optional<float> yaw, std::optional<float> pitch);
    void setIsTooFar(bool value);
    void setExcessiveTurn(std::optional<ExcessiveTurn> value);
    void setEnrollmentComplete(bool value);
    void setGuideVisible(bool value);
    void setCameraPreviewVisible(bool value);
    void setShowCheckmark(bool value);

    BrimletSettings &m_settings;
    Scheduler &m_scheduler;
    FaceEnrollmentStore &m_store;
    ScreenCatalog &m_screens;
    CameraManager &m_camera;
    // Shared with an analysis under way, which may outlive the session.
    std::shared_ptr<EnrollmentFrameAnalyzer> m_analyzer;
    // Frames are analysed through the runner and come home through the flow's thread.
    WorkerThread &m_background;
    WorkerThread::Runner m_runInBackground;
    std::function<float()> m_minimumFaceWidth;
    OnboardingStepNavigator &m_navigator;
    EnrollmentTarget m_target;
    bool m_isClosed = false;

    QList<CameraSourceDevice> m_cameraDevices;
    KeyedListModel m_cameraDeviceRows{{"choiceId", "title"}, "choiceId"};

    int m_currentPoseIndex = 0;
    int m_capturedForCurrentPose = 0;
    bool m_faceDetected = false;
    std::optional<float> m_currentYaw;
    std::optional<float> m_currentPitch;
    bool m_isTooFar = false;
    std::optional<ExcessiveTurn> m_excessiveTurn;
    bool m_enrollmentComplete = false;
    QList<EnrollmentPose> m_capturedPoses;
    int m_centerPulseTick = 0;
    bool m_guideVisible = false;
    bool m_cameraPreviewVisible = true;
    bool m_showCheckmark = false;
    std::vector<CollectedSample> m_collectedSamples;
    int m_matchStreak = 0;
    bool m_isProcessingFrame = false;
    Instant m_poseStartedAt{};
    Instant m_captureReadyAt{};
    std::optional<Instant> m_poseHoldStartedAt;
    // Bumped when the capture restarts or ends, so analyses of older frames are dropped.
    quint64 m_captureGeneration = 0;
    std::vector<ScheduledTask> m_completionSequence;
    ScheduledTask m_beginEnrollmentTask;

    QString m_pendingName;
    std::optional<QString> m_nameError;

    // What the indicator and the guidance line last showed.
    std::optional<HeadTurn> m_shownHeadTurn;
    QString m_shownInstruction;
};
