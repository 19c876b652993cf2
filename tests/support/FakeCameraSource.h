#pragma once

#include "CameraSource.h"
#include "Scheduler.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>

// A capture pipeline without a camera. While running it publishes the given images in turn, one
// per frame interval on the scheduler, converted like real frames. Tests set the cameras, the
// access status and the failures; access prompts can be held and answered later.
class FakeCameraSource : public CameraSource {
    Q_OBJECT
public:
    explicit FakeCameraSource(Scheduler &scheduler, QObject *parent = nullptr);

    // Cameras: a list of devices, the first one built in and also the default.
    static QList<CameraSourceDevice> oneBuiltInCamera();
    void setDevices(const QList<CameraSourceDevice> &devices) { m_devices = devices; }
    void setDefaultDeviceID(const QString &id) { m_defaultDeviceID = id; }

    void setAuthorizationStatus(CameraAuthorizationStatus status) { m_status = status; }
    // Prompts are answered at once with this answer unless held.
    void setAccessAnswer(bool granted) { m_accessAnswer = granted; }
    void setHoldsAccessRequests(bool hold) { m_holdAccessRequests = hold; }
    // Answers every held prompt; the status becomes authorized or denied like the platform's.
    void answerHeldAccessRequests(bool granted);
    int accessRequestCount() const { return m_accessRequestCount; }

    void setAttachFails(bool fails) { m_attachFails = fails; }
    void setFormatError(const QString &error) { m_formatError = error; }
    int attachCount() const { return m_attachCount; }
    int formatSelectionCount() const { return m_formatSelectionCount; }
    int startCount() const { return m_startCount; }

    // Frames: published in turn, repeating, every interval while running.
    void setImages(const QList<QImage> &images) { m_images = images; }
    void setFrameRate(double framesPerSecond);
    // Publishes one image at once, running or not, as a capture that just finished converting.
    void publish(const QImage &image);
    int publishedCount() const { return m_publishedCount; }

    CameraAuthorizationStatus authorizationStatus() const override { return m_status; }
    void requestAccess(QObject *context, std::function<void(bool)> answer) override;
    QList<CameraSourceDevice> devices() const override { return m_devices; }
    std::optional<CameraSourceDevice> defaultDevice() const override;
    bool attachDevice(const QString &uniqueID) override;
    QString attachedDeviceID() const override { return m_attachedID; }
    QString selectHighestResolutionFormat() override;
    void startRunning() override;
    void stopRunning() override;
    bool isSessionRunning() const override { return m_running; }

private:
    struct HeldRequest {
        QPointer<QObject> context;
        std::function<void(bool)> answer;
    };

    Scheduler &m_scheduler;
    QList<CameraSourceDevice> m_devices;
    QString m_defaultDeviceID;
    CameraAuthorizationStatus m_status = CameraAuthorizationStatus::authorized;
    bool m_accessAnswer = true;
    bool m_holdAccessRequests = false;
    QList<HeldRequest> m_heldRequests;
    int m_accessRequestCount = 0;
    bool m_attachFails = false;
    QString m_formatError;
    QString m_attachedID;
    int m_attachCount = 0;
    int m_formatSelectionCount = 0;
    int m_startCount = 0;
    bool m_running = false;
    QList<QImage> m_images;
    qsizetype m_nextImage = 0;
    Duration m_frameInterval = std::chrono::microseconds(33333);
    int m_publishedCount = 0;
    ScheduledTask m_frameTask;
};
