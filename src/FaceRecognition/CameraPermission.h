#pragma once

#include <QString>

// The capture pipeline's own view of camera access; the platform's "restricted" counts as denied.
enum class CameraPermission { notDetermined, granted, denied };

namespace CameraPermissions {
QString valueOf(CameraPermission permission);
} // namespace CameraPermissions
