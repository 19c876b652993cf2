#pragma once

#include "CameraFrameWorker.h"
#include "CameraSource.h"

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

class QCamera;

// The capture pipeline over Qt Multimedia. Access counts as refused when the video device nodes
// exist but none of them may be opened; Linux never asks the user, so it is never undetermined.
class QtMultimediaCameraSource : public CameraSource {
    Q_OBJECT
public:
    explicit QtMultimediaCameraSource(QObject *parent = nullptr);
    ~QtMultimediaCameraSource() override;

    CameraAuthorizationStatus authorizationStatus() const override;
    void requestAccess(QObject *context, std::function<void(bool)> answer) override;
    QList<CameraSourceDevice> devices() const override;
    std::optional<CameraSourceDevice> defaultDevice() const override;
    bool attachDevice(const QString &uniqueID) override;
    QString attachedDeviceID() const override;
    QString selectHighestResolutionFormat() override;
    void startRunning() override;
    void stopRunning() override;
    bool isSessionRunning() const override;

    // Integrated cameras name themselves so ("Integrated Camera", "Integrated_Webcam_HD").
    static bool looksBuiltIn(const QString &description, QCameraDevice::Position position);
    // From the errno of opening each video node (0: opened): refused only when every node refused.
    static CameraAuthorizationStatus accessFromOpenResults(const QList<int> &openErrors);

private:
    static CameraSourceDevice describe(const QCameraDevice &device);

    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    bool m_wantsRunning = false;
    CameraFrameWorker m_worker;
};
