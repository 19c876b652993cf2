#pragma once

#include "EnrollmentPose.h"

#include <QString>

#include <chrono>
#include <optional>

// The numbers and tests of the guided capture. Yaw and pitch are the detector's head angles in
// radians (yaw > 0 towards the "left" pose, pitch < 0 raised); every bound is strict.
namespace EnrollmentCaptureRules {

inline constexpr float qualityFloor = 0.32f;
inline constexpr int requiredMatchStreak = 3;
inline constexpr auto poseHoldDuration = std::chrono::milliseconds(500);
inline constexpr auto initialCaptureDelay = std::chrono::milliseconds(1500);
inline constexpr float yawInnerThreshold = 0.24f;
inline constexpr float yawCenterTolerance = 0.18f;
inline constexpr float yawOuterCap = 0.51f;
inline constexpr float pitchInnerThreshold = 0.17f;
inline constexpr float pitchCenterTolerance = 0.15f;
inline constexpr float pitchOuterCap = 0.37f;
inline constexpr auto stallTimeout = std::chrono::seconds(12);
inline constexpr float stallWidenFactor = 1.25f;
inline constexpr double headTurnDeadzone = 0.15;
// Faces narrower than this share of the frame are too far, whatever the minimum face width says.
inline constexpr float minimumWidthFloor = 0.2f;

// The head is turned beyond the capture limits.
enum class ExcessiveTurn { left, topLeft, up, topRight, right, bottomRight, down, bottomLeft };

// The head's turn away from straight ahead: angle in degrees [0, 360), clockwise from the "top"
// pose's direction (90 towards "right"); progress 0...1.
struct HeadTurn {
    double angle = 0;
    double progress = 0;
};

// max(minimum face width, 0.2).
float widthFloor(float minimumFaceWidth);
// The pose's factor, times 1.25 once the pose has been on screen for more than 12 seconds.
float widening(EnrollmentPose pose, bool stalled);
// Whether the angles lie inside the pose's windows for the widening L.
bool anglesFit(EnrollmentPose pose, float yaw, float pitch, float widening);
std::optional<ExcessiveTurn> excessiveTurnDirection(float yaw, float pitch);
// None on the center pose and while the head points almost straight ahead.
std::optional<HeadTurn> headTurn(EnrollmentPose pose, float yaw, float pitch);

QString caseName(ExcessiveTurn turn);
QString guidanceLine(ExcessiveTurn turn);
QString faceTooFarLine();
QString captureCompleteLine();

} // namespace EnrollmentCaptureRules
