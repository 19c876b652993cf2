#include "CameraSource.h"

QString cameraAuthorizationStatusName(CameraAuthorizationStatus status)
{
    switch (status) {
    case CameraAuthorizationStatus::notDetermined:
        return QStringLiteral("notDetermined");
    case CameraAuthorizationStatus::restricted:
        return QStringLiteral("restricted");
    case CameraAuthorizationStatus::denied:
        return QStringLiteral("denied");
    case CameraAuthorizationStatus::authorized:
        return QStringLiteral("authorized");
    }
    return QStringLiteral("unknown(%1)").arg(static_cast<int>(status));
}
