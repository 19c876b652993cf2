#pragma once

#include "LivenessFrame.h"

#include <QList>

// Landmarks of a face model seen by a pinhole camera while the head turns: a real head with a
// protruding nose, or the same face printed flat (a photo turned in front of the camera).
namespace SyntheticFace {

enum class Shape { head, photo };

// One frame of the model turned by `yawDegrees` about a vertical axis behind the face.
LivenessFrame frame(Shape shape, double yawDegrees, Instant timestamp = {});

// `count` frames sweeping the yaw evenly from `fromDegrees` to `toDegrees`.
QList<LivenessFrame> sweep(Shape shape, int count, double fromDegrees, double toDegrees);

} // namespace SyntheticFace
