#pragma once

#include <QList>
#include <QSize>

namespace CameraFormatChoice {
// Index of the largest pixel area (64-bit product); the first listed wins among equal areas.
// -1 for an empty list.
qsizetype highestResolutionIndex(const QList<QSize> &resolutions);
} // namespace CameraFormatChoice
