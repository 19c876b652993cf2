#pragma once

#include "CapturedFrame.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The platform's answer to "may this program use the camera?".
enum class CameraAuthorizationStatus { notDetermined, restricted, denied, authorized };

// "notDetermined", "restricted", "denied", "authorized"; "unknown(<raw>)" for anything else.
QString cameraAuthorizationStatusName(CameraAuthorizationStatus status);

// One video capture device as discovered.
struct CameraSourceDevice {
    QString uniqueID;       // stable identifier, the value kept in the camera settings
    QString localizedName;
    bool isBuiltIn = false; // the machine's own (integrated) camera

    bool operator==(const CameraSourceDevice &) const = default;
};

// One capture pipeline: the cameras it can use, the access check, one attached camera and its
// frames. Configuration calls run on the main thread; frameCaptured() arrives on the main thread,
// already converted (full-resolution source plus the small analysis image). Frames that arrive
// while one is being converted are dropped, so a slow conversion lowers the rate, never queues.
class CameraSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual CameraAuthorizationStatus authorizationStatus() const = 0;
    // Asks the user when the status is not determined; answers on the main thread through context
    // (no answer when context is gone).
    virtual void requestAccess(QObject *context, std::function<void(bool granted)> answer) = 0;

    // In discovery order, unsorted.
    virtual QList<CameraSourceDevice> devices() const = 0;
    // The system's default video device.
    virtual std::optional<CameraSourceDevice> defaultDevice() const = 0;

    // Replaces the attached camera. False when the camera cannot be opened as an input; the
    // previous one is detached either way.
    virtual bool attachDevice(const QString &uniqueID) = 0;
    // Empty when none is attached.
    virtual QString attachedDeviceID() const = 0;
    // Makes the attached camera run its largest format (first listed among equal areas), with
    // automatic exposure and white balance where supported. Returns the failure's description,
    // empty on success.
    virtual QString selectHighestResolutionFormat() = 0;

    // Both do nothing when the session already is in the asked state.
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;
    virtual bool isSessionRunning() const = 0;

Q_SIGNALS:
    void frameCaptured(const CapturedFrame &frame);
};
