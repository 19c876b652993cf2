#include "CameraManager.h"

#include "BrimletSettings.h"
#include "CameraSource.h"
#include "QtMultimediaCameraSource.h"
#include "QtScreenCatalog.h"
#include "ScreenCatalog.h"

CameraManager::CameraManager(CameraSource *session, const ScreenCatalog &screens, const BrimletSettings &settings,
                             QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_catalog(*session, screens, settings)
{
    m_session->setParent(this);
    connect(m_session, &CameraSource::frameCaptured, this, &CameraManager::publish);
}

CameraManager::~CameraManager() = default;

CameraManager *CameraManager::createForSystem(QObject *parent)
{
    return new CameraManager(new QtMultimediaCameraSource, *QtScreenCatalog::shared(), *BrimletSettings::shared(), parent);
}

QObject *CameraManager::sessionObject() const
{
    return m_session;
}

const CameraCropRenderContext &CameraManager::cropRenderContext()
{
    static const CameraCropRenderContext context;
    return context;
}

QString CameraManager::noCameraMessage()
{
    return QStringLiteral("No camera device found.");
}

QString CameraManager::accessMessage(CameraAuthorizationStatus status)
{
    const QString advice = status == CameraAuthorizationStatus::restricted
        ? QStringLiteral("The system reports this as *restricted* \u2014 not a simple refusal. A system policy is "
                         "blocking camera access for this program; changing the video device's permissions won't "
                         "help until that restriction is lifted.")
        : QStringLiteral("Your account may not open the camera's video device (/dev/video*). Ask for access to it "
                         "(usually membership of the \"video\" group), then sign out and back in.");
    return QStringLiteral("Camera access not granted (status: ") + cameraAuthorizationStatusName(status)
        + QStringLiteral("). ") + advice;
}

void CameraManager::start()
{
    const quint64 generation = ++m_startGeneration;
    const CameraAuthorizationStatus status = m_session->authorizationStatus();
    if (status != CameraAuthorizationStatus::notDetermined) {
        continueStart(status, status == CameraAuthorizationStatus::authorized);
        return;
    }
    m_session->requestAccess(this, [this, generation, status](bool granted) {
        // The answer is a fact about access even when the start it belonged to was overtaken.
        setPermission(granted ? CameraPermission::granted : CameraPermission::denied);
        if (generation != m_startGeneration)
            return;
        continueStart(status, granted);
    });
}

void CameraManager::continueStart(CameraAuthorizationStatus status, bool granted)
{
    setPermission(granted ? CameraPermission::granted : CameraPermission::denied);
    if (!granted) {
        setErrorMessage(accessMessage(status));
        Q_EMIT startFinished();
        return;
    }
    setErrorMessage(QString());
    // Without a camera nothing would ever arrive: report the cause instead of a silent running state.
    if (!reconcileCamera()) {
        m_session->stopRunning();
        setIsRunning(false);
        Q_EMIT startFinished();
        return;
    }
    m_session->startRunning();
    setIsRunning(true);
    Q_EMIT startFinished();
}

bool CameraManager::reconcileCamera()
{
    const auto device = m_catalog.resolvedDevice();
    if (!device) {
        setErrorMessage(noCameraMessage());
        return false;
    }
    if (!m_session->attachedDeviceID().isEmpty() && m_session->attachedDeviceID() == device->uniqueID)
        return true;
    if (!m_session->attachDevice(device->uniqueID)) {
        setErrorMessage(noCameraMessage());
        return false;
    }
    const QString formatError = m_session->selectHighestResolutionFormat();
    if (!formatError.isEmpty())
        setErrorMessage(QStringLiteral("Couldn't select the camera's highest-resolution format: ") + formatError);
    return true;
}

void CameraManager::stop()
{
    ++m_startGeneration;
    m_session->stopRunning();
    setIsRunning(false);
    m_currentFrame.reset();
    Q_EMIT currentFrameChanged();
}

void CameraManager::publish(const CapturedFrame &frame)
{
    // Frames converted before stop() are late: nobody asked for them any more.
    if (!m_isRunning || frame.isNull())
        return;
    m_currentFrame = CameraFrame{++m_lastFrameID, frame.image, frame.source, frame.source.size()};
    Q_EMIT currentFrameChanged();
}

void CameraManager::setPermission(CameraPermission permission)
{
    if (m_permission == permission)
        return;
    m_permission = permission;
    Q_EMIT permissionChanged();
}

void CameraManager::setIsRunning(bool running)
{
    if (m_isRunning == running)
        return;
    m_isRunning = running;
    Q_EMIT isRunningChanged();
}

void CameraManager::setErrorMessage(const QString &message)
{
    if (m_errorMessage.isNull() == message.isNull() && m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}
