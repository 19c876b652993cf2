#include "FakeCameraSource.h"


#include <algorithm>
#include <cmath>

FakeCameraSource::FakeCameraSource(Scheduler &scheduler, QObject *parent)
    : CameraSource(parent)
    , m_scheduler(scheduler)
{
}

QList<CameraSourceDevice> FakeCameraSource::oneBuiltInCamera()
{
    return {CameraSourceDevice{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera"), true}};
}

void FakeCameraSource::answerHeldAccessRequests(bool granted)
{
    m_status = granted ? CameraAuthorizationStatus::authorized : CameraAuthorizationStatus::denied;
    const auto held = std::exchange(m_heldRequests, {});
    for (const auto &request : held) {
        if (request.context)
            request.answer(granted);
    }
}

void FakeCameraSource::setFrameRate(double framesPerSecond)
{
    m_frameInterval = std::chrono::nanoseconds(std::llround(1e9 / framesPerSecond));
}

void FakeCameraSource::publish(const QImage &image)
{
    const CapturedFrame frame = CapturedFrame::fromSource(image);
    if (frame.isNull())
        return;
    ++m_publishedCount;
    Q_EMIT frameCaptured(frame);
}

void FakeCameraSource::requestAccess(QObject *context, std::function<void(bool)> answer)
{
    ++m_accessRequestCount;
    if (m_holdAccessRequests) {
        m_heldRequests.append(HeldRequest{context, std::move(answer)});
        return;
    }
    m_status = m_accessAnswer ? CameraAuthorizationStatus::authorized : CameraAuthorizationStatus::denied;
    answer(m_accessAnswer);
}

std::optional<CameraSourceDevice> FakeCameraSource::defaultDevice() const
{
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [&](const CameraSourceDevice &d) { return d.uniqueID == m_defaultDeviceID; });
    if (found != m_devices.end())
        return *found;
    return m_devices.isEmpty() ? std::nullopt : std::optional<CameraSourceDevice>(m_devices.first());
}

bool FakeCameraSource::attachDevice(const QString &uniqueID)
{
    ++m_attachCount;
    m_attachedID.clear();
    const bool connected = std::any_of(m_devices.begin(), m_devices.end(),
                                       [&](const CameraSourceDevice &d) { return d.uniqueID == uniqueID; });
    if (m_attachFails || !connected)
        return false;
    m_attachedID = uniqueID;
    return true;
}

QString FakeCameraSource::selectHighestResolutionFormat()
{
    ++m_formatSelectionCount;
    return m_formatError;
}

void FakeCameraSource::startRunning()
{
    if (m_running)
        return;
    m_running = true;
    ++m_startCount;
    m_frameTask = m_scheduler.every(m_frameInterval, [this] {
        if (m_images.isEmpty() || m_attachedID.isEmpty())
            return;
        publish(m_images.at(m_nextImage));
        m_nextImage = (m_nextImage + 1) % m_images.size();
    });
}

void FakeCameraSource::stopRunning()
{
    m_running = false;
    m_frameTask = {};
}
