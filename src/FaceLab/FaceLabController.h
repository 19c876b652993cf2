#pragma once

#include "CameraFrame.h"
#include "Clock.h"
#include "FaceFrameMeasurement.h"
#include "FaceLabCalibration.h"
#include "FaceRecognitionResult.h"
#include "GeometryLivenessResult.h"
#include "LivenessAnalyzer.h"
#include "LivenessCue.h"
#include "LivenessFrame.h"
#include "LivenessMode.h"
#include "LivenessSnapshot.h"
#include "LivenessTuning.h"
#include "WorkerThread.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class CameraManager;
class FaceEnrollmentStore;
class FaceRecognitionPipeline;
class OwnerAuthenticator;
class SecureCredentialManager;
class SettingsEnvironment;

// The face lab's state and actions: its own camera, pipeline and liveness analyser, one frame
// measured at a time away from the main thread, Identify, calibration trials and a 200-line log.
// Nothing is persisted except what it writes into the enrolment store. Main thread only.
class FaceLabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the face lab page")

    Q_PROPERTY(QString livenessMode READ livenessModeValue WRITE setLivenessModeValue NOTIFY livenessModeChanged)
    Q_PROPERTY(QString enrollName READ enrollName WRITE setEnrollName NOTIFY enrollNameChanged)
    Q_PROPERTY(double threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(QStringList logLines READ logLines NOTIFY logLinesChanged)
    Q_PROPERTY(QString sessionError READ sessionErrorText NOTIFY sessionErrorChanged)
    Q_PROPERTY(bool sessionErrorNeedsReset READ sessionErrorNeedsReset NOTIFY sessionErrorChanged)
    Q_PROPERTY(bool isResetConfirmationShown READ isResetConfirmationShown NOTIFY resetConfirmationChanged)
    Q_PROPERTY(QString captureQuestion READ captureQuestion NOTIFY captureQuestionChanged)

public:
    // The per-frame step; throws FaceRecognitionPipelineError::noFaceDetected when no face
    // qualifies and passes other failures on.
    using Measure = std::function<FaceFrameMeasurement::MeasuredFace(const CameraFrame &, const FaceRecognitionPipeline &,
                                                                     Instant takenAt)>;

    struct Services {
        CameraManager *camera;  // taken over
        std::shared_ptr<FaceRecognitionPipeline> pipeline;
        FaceEnrollmentStore &store;
        SecureCredentialManager &credentials;
        OwnerAuthenticator &owner;
        Clock &clock;
        std::function<void()> startFullOnboarding;
        std::function<void()> startAddIdentity;
        std::function<void(const FaceIdentity &)> startRecapture;
        Measure measure = {};                    // none: the real measurement
        WorkerThread::Runner runInBackground = {};   // none: the controller's own thread
    };

    static constexpr int maximumLogLines = 200;
    static constexpr Duration livenessWindow = std::chrono::seconds(2);
    static constexpr double initialThreshold = 0.6;

    explicit FaceLabController(Services services, QObject *parent = nullptr);
    // Over the application: a camera and pipeline of its own, the shared store and session.
    static FaceLabController *create(SettingsEnvironment &environment, QObject *parent = nullptr);
    // Stops the camera: a lab that is gone keeps nothing running.
    ~FaceLabController() override;

    CameraManager &camera() const { return *m_camera; }
    FaceEnrollmentStore &store() const { return m_store; }
    const FaceRecognitionPipeline &pipeline() const { return *m_pipeline; }

    const QList<DetectedFace> &detectedFaces() const { return m_detectedFaces; }
    const std::optional<FaceRecognitionResult> &currentResult() const { return m_currentResult; }
    const LivenessSnapshot &currentLiveness() const { return m_currentLiveness; }
    const GeometryLivenessResult &currentGeometry() const { return m_currentGeometry; }
    const std::optional<LivenessFrame> &lastLivenessFrame() const { return m_lastLivenessFrame; }
    LivenessMode livenessMode() const { return m_livenessMode; }
    void setLivenessMode(LivenessMode mode);
    QString livenessModeValue() const;
    void setLivenessModeValue(const QString &raw);
    const LivenessTuning &livenessTuning() const { return m_livenessTuning; }
    const std::set<LivenessCue> &enabledLivenessCues() const { return m_enabledLivenessCues; }
    QString enrollName() const { return m_enrollName; }
    void setEnrollName(const QString &name);
    double threshold() const { return m_threshold; }
    void setThreshold(double threshold);
    const QList<RecognitionResult> &recognitionResults() const { return m_recognitionResults; }
    const std::optional<RecognitionResult> &bestMatch() const { return m_bestMatch; }
    QStringList logLines() const { return m_logLines; }
    const std::optional<QString> &sessionError() const { return m_sessionError; }
    QString sessionErrorText() const { return m_sessionError.value_or(QString()); }
    // The last unlock failed in a way only a reset gets past (unusable key or sealed data).
    bool sessionErrorNeedsReset() const { return m_sessionErrorNeedsReset; }
    bool isResetConfirmationShown() const { return m_isResetConfirmationShown; }
    bool isProcessingFrame() const { return m_isProcessingFrame; }
    const QList<CalibrationSample> &calibrationSamples() const { return m_calibrationSamples; }
    // The question a capture waits on; empty when none does.
    QString captureQuestion() const { return m_captureQuestion; }

    std::optional<float> suggestedThreshold() const;
    bool calibrationDistributionsOverlap() const;
    int lowQualityCount(const FaceIdentity &identity) const;
    // Enrolled under another model than the embedder in use.
    bool isStale(const FaceIdentity &identity) const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    void setLivenessCue(LivenessCue cue, bool enabled);
    Q_INVOKABLE void resetLivenessCues();
    Q_INVOKABLE void unlockSession();
    void log(const QString &message);

    Q_INVOKABLE void captureSample();
    // Answers the question of a capture that would replace samples made with another model.
    Q_INVOKABLE void confirmCapture();
    Q_INVOKABLE void cancelCapture();
    void deleteIdentity(const FaceIdentity &identity);
    Q_INVOKABLE void startFullOnboarding();
    void startRecapture(const FaceIdentity &identity);
    Q_INVOKABLE void startAddIdentity();
    Q_INVOKABLE void recognize();
    Q_INVOKABLE void recordCalibrationSample(bool isGenuine);
    Q_INVOKABLE void clearCalibrationSamples();

    // Wiping the credentials and faces after an unlock failure that only a reset gets past: asked
    // first, then the owner is proven, then everything is deleted and a fresh unlock runs.
    Q_INVOKABLE void requestReset();
    Q_INVOKABLE void cancelReset();
    Q_INVOKABLE void confirmReset();

    static QString unlockReason();
    static QString captureReason();
    static QString resetReason();

Q_SIGNALS:
    void detectedFacesChanged();
    void currentResultChanged();
    void currentLivenessChanged();
    void currentGeometryChanged();
    void lastLivenessFrameChanged();
    void livenessModeChanged();
    void enabledLivenessCuesChanged();
    void enrollNameChanged();
    void thresholdChanged();
    void recognitionResultsChanged();
    void bestMatchChanged();
    void logLinesChanged();
    void sessionErrorChanged();
    void resetConfirmationChanged();
    void isProcessingFrameChanged();
    void calibrationSamplesChanged();
    void captureQuestionChanged();

private:
    struct FrameOutcome {
        std::optional<FaceFrameMeasurement::MeasuredFace> measured;
        bool noFace = false;
        QString error;
    };
    struct PendingCapture {
        QString name;
        FaceRecognitionResult result;
    };

    void processLatestFrame();
    void publishOutcome(const FrameOutcome &outcome);
    void reportStartOutcome();
    void setProcessingFrame(bool processing);
    void setSessionError(const std::optional<QString> &error, bool needsReset);
    void clearFrameState();
    void clearRecognition();
    void setCaptureQuestion(const QString &question);
    std::optional<FaceIdentity> identityNamed(const QString &name) const;
    void authenticateAndSave(const PendingCapture &capture);
    void saveSample(const PendingCapture &capture);

    CameraManager *m_camera;
    FaceEnrollmentStore &m_store;
    std::shared_ptr<FaceRecognitionPipeline> m_pipeline;
    SecureCredentialManager &m_credentials;
    OwnerAuthenticator &m_owner;
    Clock &m_clock;
    std::function<void()> m_startFullOnboarding;
    std::function<void()> m_startAddIdentity;
    std::function<void(const FaceIdentity &)> m_startRecapture;
    Measure m_measure;
    WorkerThread::Runner m_runInBackground;

    QList<DetectedFace> m_detectedFaces;
    std::optional<FaceRecognitionResult> m_currentResult;
    LivenessAnalyzer m_livenessAnalyzer{livenessWindow};
    LivenessSnapshot m_currentLiveness;
    GeometryLivenessResult m_currentGeometry;
    std::optional<LivenessFrame> m_lastLivenessFrame;
    LivenessMode m_livenessMode = LivenessMode::heavy;
    LivenessTuning m_livenessTuning;
    std::set<LivenessCue> m_enabledLivenessCues;
    QString m_enrollName;
    double m_threshold = initialThreshold;
    QList<RecognitionResult> m_recognitionResults;
    std::optional<RecognitionResult> m_bestMatch;
    QStringList m_logLines;
    std::optional<QString> m_sessionError;
    bool m_sessionErrorNeedsReset = false;
    bool m_isResetConfirmationShown = false;
    bool m_isProcessingFrame = false;
    QList<CalibrationSample> m_calibrationSamples;
    std::optional<PendingCapture> m_pendingCapture;
    QString m_captureQuestion;

    // Bumped by stop(): a measurement begun before it publishes nothing.
    quint64 m_generation = 0;
    quint64 m_measuringGeneration = 0;
    bool m_startPending = false;
    // Stopped and waited for first as the controller goes: a frame under way owns its pipeline, and
    // the wait (one frame) covers a measure function that uses what the controller's maker frees.
    WorkerThread m_measuring{QStringLiteral("face lab")};
};
