#pragma once

#include <QString>

#include <optional>

// The nine head poses of the enrolment capture, in capture order (the raw value is the index).
enum class EnrollmentPose { center, left, topLeft, top, topRight, right, bottomRight, bottom, bottomLeft };

namespace EnrollmentPoses {

inline constexpr int count = 9;

// None for an index outside 0...8 (9 means every pose is done).
std::optional<EnrollmentPose> fromIndex(int index);
// The name a stored sample carries: "center", "left", "top_left", ...
QString storedName(EnrollmentPose pose);
// The case name shown to views: "center", "left", "topLeft", ...
QString caseName(EnrollmentPose pose);
// Samples taken for the pose: 4 for center, 2 for every turned pose.
int requiredSamples(EnrollmentPose pose);
// The pose's own widening of its windows (the lower poses are harder to reach).
float widenFactor(EnrollmentPose pose);
QString guidanceLine(EnrollmentPose pose);

} // namespace EnrollmentPoses
