#include "QtMultimediaCameraSource.h"

#include "CameraFormatChoice.h"
#include "VideoFrameImage.h"

#include <QCamera>
#include <QDir>
#include <QMediaDevices>
#include <QVideoFrame>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Video device nodes, from the devices Qt found (their ids are node paths) or the /dev listing.
QStringList videoNodes()
{
    QStringList nodes;
    for (const auto &device : QMediaDevices::videoInputs()) {
        const QString id = QString::fromUtf8(device.id());
        if (id.startsWith(QLatin1String("/dev/")))
            nodes.append(id);
    }
    if (nodes.isEmpty()) {
        const auto entries = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
        for (const auto &entry : entries)
            nodes.append(QStringLiteral("/dev/") + entry);
    }
    return nodes;
}

} // namespace

QtMultimediaCameraSource::QtMultimediaCameraSource(QObject *parent)
    : CameraSource(parent)
{
    m_session.setVideoSink(&m_sink);
    // Frames may come from the media framework's streaming thread: only hand them over there.
    connect(&m_sink, &QVideoSink::videoFrameChanged, &m_worker,
            [this](const QVideoFrame &frame) {
                if (frame.isValid())
                    m_worker.offer([frame] { return VideoFrameImage::toImage(frame); });
            },
            Qt::DirectConnection);
    connect(&m_worker, &CameraFrameWorker::converted, this, &CameraSource::frameCaptured);
}

QtMultimediaCameraSource::~QtMultimediaCameraSource()
{
    if (m_camera)
        m_camera->stop();
    m_session.setCamera(nullptr);
    m_session.setVideoSink(nullptr);
}

CameraAuthorizationStatus QtMultimediaCameraSource::accessFromOpenResults(const QList<int> &openErrors)
{
    // No device at all is not a refusal: the camera choice reports the missing camera.
    if (openErrors.isEmpty())
        return CameraAuthorizationStatus::authorized;
    for (const int error : openErrors) {
        if (error != EACCES && error != EPERM)
            return CameraAuthorizationStatus::authorized;
    }
    return CameraAuthorizationStatus::denied;
}

CameraAuthorizationStatus QtMultimediaCameraSource::authorizationStatus() const
{
    QList<int> openErrors;
    for (const auto &node : videoNodes()) {
        const int fd = ::open(node.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        openErrors.append(fd >= 0 ? 0 : errno);
        if (fd >= 0)
            ::close(fd);
    }
    return accessFromOpenResults(openErrors);
}

void QtMultimediaCameraSource::requestAccess(QObject *context, std::function<void(bool)> answer)
{
    const bool granted = authorizationStatus() == CameraAuthorizationStatus::authorized;
    QMetaObject::invokeMethod(context, [answer = std::move(answer), granted] { answer(granted); }, Qt::QueuedConnection);
}

bool QtMultimediaCameraSource::looksBuiltIn(const QString &description, QCameraDevice::Position position)
{
    return position == QCameraDevice::FrontFace || description.contains(QLatin1String("integrated"), Qt::CaseInsensitive)
        || description.contains(QLatin1String("built-in"), Qt::CaseInsensitive);
}

CameraSourceDevice QtMultimediaCameraSource::describe(const QCameraDevice &device)
{
    return CameraSourceDevice{QString::fromUtf8(device.id()), device.description(),
                              looksBuiltIn(device.description(), device.position())};
}

QList<CameraSourceDevice> QtMultimediaCameraSource::devices() const
{
    QList<CameraSourceDevice> result;
    for (const auto &device : QMediaDevices::videoInputs())
        result.append(describe(device));
    return result;
}

std::optional<CameraSourceDevice> QtMultimediaCameraSource::defaultDevice() const
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return std::nullopt;
    return describe(device);
}

bool QtMultimediaCameraSource::attachDevice(const QString &uniqueID)
{
    m_session.setCamera(nullptr);
    m_camera.reset();
    for (const auto &device : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(device.id()) != uniqueID)
            continue;
        auto camera = std::make_unique<QCamera>(device);
        if (camera->error() != QCamera::NoError)
            return false;
        m_camera = std::move(camera);
        m_session.setCamera(m_camera.get());
        if (m_wantsRunning)
            m_camera->start();
        return true;
    }
    return false;
}

QString QtMultimediaCameraSource::attachedDeviceID() const
{
    return m_camera ? QString::fromUtf8(m_camera->cameraDevice().id()) : QString();
}

QString QtMultimediaCameraSource::selectHighestResolutionFormat()
{
    if (!m_camera)
        return {};
    const auto formats = m_camera->cameraDevice().videoFormats();
    QList<QSize> resolutions;
    for (const auto &format : formats)
        resolutions.append(format.resolution());
    const qsizetype best = CameraFormatChoice::highestResolutionIndex(resolutions);
    if (best < 0)
        return {};
    m_camera->setCameraFormat(formats.at(best));
    if (m_camera->cameraFormat() != formats.at(best))
        return m_camera->errorString().isEmpty() ? QStringLiteral("The camera refused the format.") : m_camera->errorString();
    if (m_camera->isExposureModeSupported(QCamera::ExposureAuto))
        m_camera->setExposureMode(QCamera::ExposureAuto);
    if (m_camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto))
        m_camera->setWhiteBalanceMode(QCamera::WhiteBalanceAuto);
    return {};
}

// The camera starts and stops asynchronously: the asked state is what counts, so a stop that
// comes before the camera became active still stops it.
void QtMultimediaCameraSource::startRunning()
{
    if (m_wantsRunning)
        return;
    m_wantsRunning = true;
    if (m_camera)
        m_camera->start();
}

void QtMultimediaCameraSource::stopRunning()
{
    if (!m_wantsRunning)
        return;
    m_wantsRunning = false;
    if (m_camera)
        m_camera->stop();
}

bool QtMultimediaCameraSource::isSessionRunning() const
{
    return m_wantsRunning;
}
