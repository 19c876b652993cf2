#pragma once

#include "FaceLabController.h"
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
// page goes away. Every property notifies through changed().
class FaceLabPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(FaceLabController *controller READ controller NOTIFY environmentChanged)

    // Header, model status, session banner.
    Q_PROPERTY(bool canStartOnboarding READ canStartOnboarding NOTIFY changed)
    Q_PROPERTY(bool canPreviewScan READ canPreviewScan NOTIFY changed)
    Q_PROPERTY(bool isScanPreviewShowing READ isScanPreviewShowing NOTIFY changed)
    Q_PROPERTY(QString scanPreviewText READ scanPreviewText NOTIFY changed)
    Q_PROPERTY(QString embedderText READ embedderText NOTIFY changed)
    Q_PROPERTY(bool usingFallbackEmbedder READ usingFallbackEmbedder NOTIFY changed)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY changed)
    Q_PROPERTY(QString sessionError READ sessionError NOTIFY changed)
    Q_PROPERTY(bool offersReset READ offersReset NOTIFY changed)
    Q_PROPERTY(bool isResetConfirmationShown READ isResetConfirmationShown NOTIFY changed)
    Q_PROPERTY(QString captureQuestion READ captureQuestion NOTIFY changed)

    // Camera preview.
    Q_PROPERTY(bool isCameraRunning READ isCameraRunning NOTIFY changed)
    Q_PROPERTY(QString cameraStatusText READ cameraStatusText NOTIFY changed)
    Q_PROPERTY(QString cameraButtonTitle READ cameraButtonTitle NOTIFY changed)
    Q_PROPERTY(QString cameraError READ cameraError NOTIFY changed)
    Q_PROPERTY(QObject *cameraSession READ cameraSession NOTIFY environmentChanged)
    Q_PROPERTY(QVariantList faceBoxes READ faceBoxes NOTIFY changed)

    // Detection.
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QString facesText READ facesText NOTIFY changed)
    Q_PROPERTY(QString qualityText READ qualityText NOTIFY changed)
    Q_PROPERTY(bool hasQuality READ hasQuality NOTIFY changed)
    Q_PROPERTY(QString alignmentText READ alignmentText NOTIFY changed)
    Q_PROPERTY(QString embeddingText READ embeddingText NOTIFY changed)
    Q_PROPERTY(QString poseText READ poseText NOTIFY changed)
    Q_PROPERTY(QImage alignedImage READ alignedImage NOTIFY changed)

    // Liveness.
    Q_PROPERTY(QString decisionText READ decisionText NOTIFY changed)
    Q_PROPERTY(QString decisionColor READ decisionColor NOTIFY changed)
    Q_PROPERTY(QString frameCountText READ frameCountText NOTIFY changed)
    Q_PROPERTY(QString livenessMode READ livenessMode WRITE setLivenessMode NOTIFY changed)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY changed)
    Q_PROPERTY(QVariantList denyCues READ denyCues NOTIFY changed)
    Q_PROPERTY(QVariantList confirmCues READ confirmCues NOTIFY changed)
    Q_PROPERTY(QStringList rawLines READ rawLines NOTIFY changed)
    Q_PROPERTY(QStringList geometryLines READ geometryLines NOTIFY changed)
    Q_PROPERTY(bool isGeometryAbstaining READ isGeometryAbstaining NOTIFY changed)

    // Enroll and Identities.
    Q_PROPERTY(QString enrollName READ enrollName WRITE setEnrollName NOTIFY changed)
    Q_PROPERTY(bool canCapture READ canCapture NOTIFY changed)
    Q_PROPERTY(QVariantList identityRows READ identityRows NOTIFY changed)
    Q_PROPERTY(QString enrollEmptyText READ enrollEmptyText NOTIFY changed)
    Q_PROPERTY(QString identitiesEmptyText READ identitiesEmptyText NOTIFY changed)
    Q_PROPERTY(QString identityCountText READ identityCountText NOTIFY changed)
    Q_PROPERTY(bool canAddIdentity READ canAddIdentity NOTIFY changed)

    // Recognize, calibration, log.
    Q_PROPERTY(bool canIdentify READ canIdentify NOTIFY changed)
    Q_PROPERTY(double threshold READ threshold WRITE setThreshold NOTIFY changed)
    Q_PROPERTY(QString thresholdText READ thresholdText NOTIFY changed)
    Q_PROPERTY(QString matchText READ matchText NOTIFY changed)
    Q_PROPERTY(QString matchVerdict READ matchVerdict NOTIFY changed)
    Q_PROPERTY(bool isMatchAccepted READ isMatchAccepted NOTIFY changed)
    Q_PROPERTY(QVariantList resultRows READ resultRows NOTIFY changed)
    Q_PROPERTY(bool canMarkGenuine READ canMarkGenuine NOTIFY changed)
    Q_PROPERTY(bool canMarkImpostor READ canMarkImpostor NOTIFY changed)
    Q_PROPERTY(bool canClearTrials READ canClearTrials NOTIFY changed)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY changed)
    Q_PROPERTY(QVariantList genuinePoints READ genuinePoints NOTIFY changed)
    Q_PROPERTY(QVariantList impostorPoints READ impostorPoints NOTIFY changed)
    Q_PROPERTY(bool hasSuggestion READ hasSuggestion NOTIFY changed)
    Q_PROPERTY(QString suggestionText READ suggestionText NOTIFY changed)
    Q_PROPERTY(bool showsOverlapWarning READ showsOverlapWarning NOTIFY changed)
    Q_PROPERTY(QStringList logLines READ logLines NOTIFY changed)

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
    QVariantList denyCues() const;
    QVariantList confirmCues() const;
    QStringList rawLines() const;
    QStringList geometryLines() const;
    bool isGeometryAbstaining() const;

    QString enrollName() const;
    void setEnrollName(const QString &name);
    bool canCapture() const;
    QVariantList identityRows() const;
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
    QVariantList resultRows() const;
    bool canMarkGenuine() const;
    bool canMarkImpostor() const;
    bool canClearTrials() const;
    bool showsChart() const;
    QVariantList genuinePoints() const;
    QVariantList impostorPoints() const;
    bool hasSuggestion() const;
    QString suggestionText() const;
    bool showsOverlapWarning() const;
    QStringList logLines() const;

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
    void changed();

private:
    void connectController();
    std::optional<FaceIdentity> identity(const QString &id) const;
    QVariantList cueRows(bool confirm) const;

    QPointer<SettingsEnvironment> m_environment;
    FaceLabController *m_controller = nullptr;
};
