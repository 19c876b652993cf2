#pragma once

#include "CameraCropRenderContext.h"
#include "CameraDeviceCatalog.h"
#include "CameraFrame.h"
#include "CameraPermission.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrimletSettings;
class CameraSource;
class ScreenCatalog;
struct CapturedFrame;

// One capture pipeline per owner (unlock scan, each onboarding flow, the Camera page, the face
// lab): each creates its own, starts it when it needs frames and stops it when it is done.
// Problems are reported in errorMessage, never thrown.
class CameraManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the code that needs camera frames")

    Q_PROPERTY(QString permission READ permissionValue NOTIFY permissionChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(qint64 currentFrameID READ currentFrameID NOTIFY currentFrameChanged)
    Q_PROPERTY(QObject *session READ sessionObject CONSTANT)

public:
    // Takes ownership of session; touches no hardware until start().
    CameraManager(CameraSource *session, const ScreenCatalog &screens, const BrimletSettings &settings,
                  QObject *parent = nullptr);
    ~CameraManager() override;
    // An idle manager over the real camera, screens and settings.
    static CameraManager *createForSystem(QObject *parent = nullptr);

    CameraPermission permission() const { return m_permission; }
    QString permissionValue() const { return CameraPermissions::valueOf(m_permission); }
    bool isRunning() const { return m_isRunning; }
    // Null when there is no problem.
    QString errorMessage() const { return m_errorMessage; }
    // Notifies on every assignment, also when cleared by stop().
    const std::optional<CameraFrame> &currentFrame() const { return m_currentFrame; }
    qint64 currentFrameID() const { return m_currentFrame ? m_currentFrame->id : 0; }

    // What the preview shows.
    CameraSource &session() const { return *m_session; }
    QObject *sessionObject() const;
    const CameraDeviceCatalog &deviceCatalog() const { return m_catalog; }

    // Checks (or asks for) access, attaches the camera resolved for the main screen and starts the
    // session. A start overtaken by stop() or a newer start() is dropped when its answer arrives.
    Q_INVOKABLE void start();
    // Stops the session and clears currentFrame; harmless when not running.
    Q_INVOKABLE void stop();

    // Shared by every manager and by the background tasks that crop frames.
    static const CameraCropRenderContext &cropRenderContext();

    static QString accessMessage(CameraAuthorizationStatus status);
    static QString noCameraMessage();

Q_SIGNALS:
    void permissionChanged();
    void isRunningChanged();
    void errorMessageChanged();
    void currentFrameChanged();
    // A start() that was not overtaken has its outcome: running, or errorMessage says why not.
    void startFinished();

private:
    void continueStart(CameraAuthorizationStatus status, bool granted);
    bool reconcileCamera();
    void publish(const CapturedFrame &frame);
    void setPermission(CameraPermission permission);
    void setIsRunning(bool running);
    void setErrorMessage(const QString &message);

    CameraSource *m_session;
    CameraDeviceCatalog m_catalog;
    CameraPermission m_permission = CameraPermission::notDetermined;
    bool m_isRunning = false;
    QString m_errorMessage;
    std::optional<CameraFrame> m_currentFrame;
    qint64 m_lastFrameID = 0;     // the last id handed out
    quint64 m_startGeneration = 0; // bumped by start() and stop(); stale access answers are dropped
};
