#pragma once

#include "FaceLabController.h"
#include "KeyedListModel.h"
#include "SettingsEnvironment.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct FaceIdentity;

// Everything the face lab page shows, computed from its controller, and the page's actions. The
// page sets the environment; the model then makes the controller, and stops and drops it when the
// page goes away. Each property notifies on the signal of what it is made from, so a camera frame
// does not make the page read its identities or switches again; the rows the page lists are list
// models updated in place.
class FaceLabPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(FaceLabController *controller READ controller NOTIFY environmentChanged)

    // Header, model status, session banner.
    Q_PROPERTY(bool canStartOnboarding READ canStartOnboarding NOTIFY flowChanged)
    Q_PROPERTY(bool canPreviewScan READ canPreviewScan NOTIFY flowChanged)
    Q_PROPERTY(bool isScanPreviewShowing READ isScanPreviewShowing NOTIFY flowChanged)
    Q_PROPERTY(QString scanPreviewText READ scanPreviewText NOTIFY flowChanged)
    Q_PROPERTY(QString embedderText READ embedderText NOTIFY embedderChanged)
    Q_PROPERTY(bool usingFallbackEmbedder READ usingFallbackEmbedder NOTIFY embedderChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY sessionChanged)
    Q_PROPERTY(QString sessionError READ sessionError NOTIFY sessionChanged)
    Q_PROPERTY(bool offersReset READ offersReset NOTIFY sessionChanged)
    Q_PROPERTY(bool isResetConfirmationShown READ isResetConfirmationShown NOTIFY resetConfirmationChanged)
    Q_PROPERTY(QString captureQuestion READ captureQuestion NOTIFY captureQuestionChanged)

    // Camera preview.
    Q_PROPERTY(bool isCameraRunning READ isCameraRunning NOTIFY cameraChanged)
    Q_PROPERTY(QString cameraStatusText READ cameraStatusText NOTIFY cameraChanged)
    Q_PROPERTY(QString cameraButtonTitle READ cameraButtonTitle NOTIFY cameraChanged)
    Q_PROPERTY(QString cameraError READ cameraError NOTIFY cameraChanged)
    Q_PROPERTY(QObject *cameraSession READ cameraSession NOTIFY environmentChanged)
    // Drawn over the preview, one box per face of the last frame.
    Q_PROPERTY(QVariantList faceBoxes READ faceBoxes NOTIFY facesChanged)

    // Detection.
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString facesText READ facesText NOTIFY facesChanged)
    Q_PROPERTY(QString qualityText READ qualityText NOTIFY resultChanged)
    Q_PROPERTY(bool hasQuality READ hasQuality NOTIFY resultChanged)
    Q_PROPERTY(QString alignmentText READ alignmentText NOTIFY resultChanged)
    Q_PROPERTY(QString embeddingText READ embeddingText NOTIFY resultChanged)
    Q_PROPERTY(QString poseText READ poseText NOTIFY resultChanged)
    Q_PROPERTY(QImage alignedImage READ alignedImage NOTIFY resultChanged)

    // Liveness.
    Q_PROPERTY(QString decisionText READ decisionText NOTIFY livenessChanged)
    Q_PROPERTY(QString decisionColor READ decisionColor NOTIFY livenessChanged)
    Q_PROPERTY(QString frameCountText READ frameCountText NOTIFY livenessChanged)
    Q_PROPERTY(QString livenessMode READ livenessMode WRITE setLivenessMode NOTIFY livenessModeChanged)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY livenessModeChanged)
    // {cue, name, help, isOn, hasSignal, level, levelText, framesText, firedText, thresholdLevel,
    // isConfirm} per cue, keyed by cue.
    Q_PROPERTY(KeyedListModel *denyCues READ denyCueRows CONSTANT)
    Q_PROPERTY(KeyedListModel *confirmCues READ confirmCueRows CONSTANT)
    // {place, text}: the last frame's measurements and the geometry's, line by line.
    Q_PROPERTY(KeyedListModel *rawLines READ rawLineRows CONSTANT)
    Q_PROPERTY(KeyedListModel *geometryLines READ geometryLineRows CONSTANT)
    Q_PROPERTY(bool isGeometryAbstaining READ isGeometryAbstaining NOTIFY geometryChanged)

    // Enroll and Identities.
    Q_PROPERTY(QString enrollName READ enrollName WRITE setEnrollName NOTIFY enrollNameChanged)
    Q_PROPERTY(bool canCapture READ canCapture NOTIFY canCaptureChanged)
    // {identityId, name, sampleCountText, isStale, summary, lowQualityText, samples} per identity,
    // in stored order.
    Q_PROPERTY(KeyedListModel *identityRows READ identityRowModel CONSTANT)
    Q_PROPERTY(QString enrollEmptyText READ enrollEmptyText NOTIFY sessionChanged)
    Q_PROPERTY(QString identitiesEmptyText READ identitiesEmptyText NOTIFY sessionChanged)
    Q_PROPERTY(QString identityCountText READ identityCountText NOTIFY identitiesChanged)
    Q_PROPERTY(bool canAddIdentity READ canAddIdentity NOTIFY canAddIdentityChanged)

    // Recognize, calibration, log.
    Q_PROPERTY(bool canIdentify READ canIdentify NOTIFY canIdentifyChanged)
    Q_PROPERTY(double threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(QString thresholdText READ thresholdText NOTIFY thresholdChanged)
    Q_PROPERTY(QString matchText READ matchText NOTIFY matchChanged)
    Q_PROPERTY(QString matchVerdict READ matchVerdict NOTIFY matchChanged)
    Q_PROPERTY(bool isMatchAccepted READ isMatchAccepted NOTIFY matchChanged)
    // {resultId, name, isStale, centroidText, maxText} per identity of the last Identify.
    Q_PROPERTY(KeyedListModel *resultRows READ resultRowModel CONSTANT)
    Q_PROPERTY(bool canMarkGenuine READ canMarkGenuine NOTIFY canMarkGenuineChanged)
    Q_PROPERTY(bool canMarkImpostor READ canMarkImpostor NOTIFY matchChanged)
    Q_PROPERTY(bool canClearTrials READ canClearTrials NOTIFY calibrationChanged)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY calibrationChanged)
    // Drawn on the chart.
    Q_PROPERTY(QVariantList genuinePoints READ genuinePoints NOTIFY calibrationChanged)
    Q_PROPERTY(QVariantList impostorPoints READ impostorPoints NOTIFY calibrationChanged)
    Q_PROPERTY(bool hasSuggestion READ hasSuggestion NOTIFY calibrationChanged)
    Q_PROPERTY(QString suggestionText READ suggestionText NOTIFY calibrationChanged)
    Q_PROPERTY(bool showsOverlapWarning READ showsOverlapWarning NOTIFY calibrationChanged)
    // {line} per log line, oldest first.
    Q_PROPERTY(KeyedListModel *logLines READ logLineRows CONSTANT)

public:
    explicit FaceLabPageModel(QObject *parent = nullptr);
    // Stops the controller: leaving the page stops the camera.
    ~FaceLabPageModel() override;

    SettingsEnvironment *environment() const { return m_environment; }
    // Makes the controller over the application, once.
    void setEnvironment(SettingsEnvironment *environment);
    // For tests: a controller they keep, over the given environment's notch and flows.
    void adopt(FaceLabController *controller, SettingsEnvironment *environment);
    FaceLabController *controller() const { return m_controller; }

    bool canStartOnboarding() const;
    bool canPreviewScan() const;
    // Whether a notch scan preview shows and has yet to end, and what the page says of it (empty
    // before the first preview).
    bool isScanPreviewShowing() const;
    QString scanPreviewText() const;
    QString embedderText() const;
    bool usingFallbackEmbedder() const;
    bool isLocked() const;
    QString sessionError() const;
    bool offersReset() const;
    bool isResetConfirmationShown() const;
    QString captureQuestion() const;

    bool isCameraRunning() const;
    QString cameraStatusText() const;
    QString cameraButtonTitle() const;
    QString cameraError() const;
    QObject *cameraSession() const;
    QVariantList faceBoxes() const;

    bool hasResult() const;
    QString facesText() const;
    QString qualityText() const;
    bool hasQuality() const;
    QString alignmentText() const;
    QString embeddingText() const;
    QString poseText() const;
    QImage alignedImage() const;

    QString decisionText() const;
    QString decisionColor() const;
    QString frameCountText() const;
    QString livenessMode() const;
    void setLivenessMode(const QString &mode);
    QString modeDescription() const;
    QList<QVariantMap> denyCues() const;
    QList<QVariantMap> confirmCues() const;
    QStringList rawLines() const;
    QStringList geometryLines() const;
    bool isGeometryAbstaining() const;
    KeyedListModel *denyCueRows() { return &m_denyCues; }
    KeyedListModel *confirmCueRows() { return &m_confirmCues; }
    KeyedListModel *rawLineRows() { return &m_rawLines; }
    KeyedListModel *geometryLineRows() { return &m_geometryLines; }

    QString enrollName() const;
    void setEnrollName(const QString &name);
    bool canCapture() const;
    QList<QVariantMap> identityRows() const;
    KeyedListModel *identityRowModel() { return &m_identityRows; }
    QString enrollEmptyText() const;
    QString identitiesEmptyText() const;
    QString identityCountText() const;
    bool canAddIdentity() const;

    bool canIdentify() const;
    double threshold() const;
    void setThreshold(double threshold);
    QString thresholdText() const;
    QString matchText() const;
    QString matchVerdict() const;
    bool isMatchAccepted() const;
    QList<QVariantMap> resultRows() const;
    KeyedListModel *resultRowModel() { return &m_resultRows; }
    bool canMarkGenuine() const;
    bool canMarkImpostor() const;
    bool canClearTrials() const;
    bool showsChart() const;
    QVariantList genuinePoints() const;
    QVariantList impostorPoints() const;
    bool hasSuggestion() const;
    QString suggestionText() const;
    bool showsOverlapWarning() const;
    KeyedListModel *logLineRows() { return &m_logLines; }

    // Texts of an identity row, apart from its actions.
    static QString identitySummary(const FaceIdentity &identity);
    static QString lowQualityText(const FaceIdentity &identity);
    static QVariantList sampleLines(const FaceIdentity &identity);

    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void setCueEnabled(const QString &cue, bool enabled);
    Q_INVOKABLE void deleteIdentity(const QString &id);
    Q_INVOKABLE void recapture(const QString &id);
    Q_INVOKABLE void useSuggestion();
    // The notch scan previews: shown now, ended 1.5 s later; only while the notch is closed.
    Q_INVOKABLE void previewSuccess();
    Q_INVOKABLE void previewFailure();

Q_SIGNALS:
    void environmentChanged();
    void flowChanged();
    void embedderChanged();
    void sessionChanged();
    void resetConfirmationChanged();
    void captureQuestionChanged();
    void cameraChanged();
    void facesChanged();
    void resultChanged();
    void livenessChanged();
    void livenessModeChanged();
    void geometryChanged();
    void enrollNameChanged();
    void canCaptureChanged();
    void identitiesChanged();
    void canAddIdentityChanged();
    void canIdentifyChanged();
    void thresholdChanged();
    void matchChanged();
    void canMarkGenuineChanged();
    void calibrationChanged();

private:
    void connectController();
    // Every property and row anew: a controller was adopted.
    void announceAll();
    void updateCues();
    void updateRawLines();
    void updateGeometry();
    void updateIdentities();
    void updateResults();
    void updateLog();
    std::optional<FaceIdentity> identity(const QString &id) const;
    QList<QVariantMap> cueRows(bool confirm) const;

    QPointer<SettingsEnvironment> m_environment;
    FaceLabController *m_controller = nullptr;
    KeyedListModel m_denyCues{cueRoles(), "cue"};
    KeyedListModel m_confirmCues{cueRoles(), "cue"};
    KeyedListModel m_rawLines{{"place", "text"}, "place"};
    KeyedListModel m_geometryLines{{"place", "text"}, "place"};
    KeyedListModel m_identityRows{
        {"identityId", "name", "sampleCountText", "isStale", "summary", "lowQualityText", "samples"}, "identityId"};
    KeyedListModel m_resultRows{{"resultId", "name", "isStale", "centroidText", "maxText"}, "resultId"};
    KeyedListModel m_logLines{{"line"}, "line"};

    static QList<QByteArray> cueRoles();
};
