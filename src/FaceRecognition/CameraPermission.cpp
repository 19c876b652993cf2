#include "CameraPermission.h"

namespace CameraPermissions {

QString valueOf(CameraPermission permission)
{
    switch (permission) {
    case CameraPermission::notDetermined:
        return QStringLiteral("notDetermined");
    case CameraPermission::granted:
        return QStringLiteral("granted");
    case CameraPermission::denied:
        return QStringLiteral("denied");
    }
    return {};
}

} // namespace CameraPermissions
