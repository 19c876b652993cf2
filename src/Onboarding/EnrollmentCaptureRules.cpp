#include "EnrollmentCaptureRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace EnrollmentCaptureRules {

namespace {

enum class YawWindow { centered, towardsLeft, towardsRight };
enum class PitchWindow { level, raised, lowered };

YawWindow yawWindow(EnrollmentPose pose)
{
    switch (pose) {
    case EnrollmentPose::left:
    case EnrollmentPose::topLeft:
    case EnrollmentPose::bottomLeft:
        return YawWindow::towardsLeft;
    case EnrollmentPose::topRight:
    case EnrollmentPose::right:
    case EnrollmentPose::bottomRight:
        return YawWindow::towardsRight;
    default:
        return YawWindow::centered;
    }
}

PitchWindow pitchWindow(EnrollmentPose pose)
{
    switch (pose) {
    case EnrollmentPose::topLeft:
    case EnrollmentPose::top:
    case EnrollmentPose::topRight:
        return PitchWindow::raised;
    case EnrollmentPose::bottomRight:
    case EnrollmentPose::bottom:
    case EnrollmentPose::bottomLeft:
        return PitchWindow::lowered;
    default:
        return PitchWindow::level;
    }
}

} // namespace

float widthFloor(float minimumFaceWidth)
{
    return std::max(minimumFaceWidth, minimumWidthFloor);
}

float widening(EnrollmentPose pose, bool stalled)
{
    return EnrollmentPoses::widenFactor(pose) * (stalled ? stallWidenFactor : 1.0f);
}

bool anglesFit(EnrollmentPose pose, float yaw, float pitch, float l)
{
    bool yawFits = false;
    switch (yawWindow(pose)) {
    case YawWindow::centered:
        yawFits = std::abs(yaw) < yawCenterTolerance * l;
        break;
    case YawWindow::towardsLeft:
        yawFits = yawInnerThreshold / l < yaw && yaw < yawOuterCap;
        break;
    case YawWindow::towardsRight:
        yawFits = -yawOuterCap < yaw && yaw < -yawInnerThreshold / l;
        break;
    }
    bool pitchFits = false;
    switch (pitchWindow(pose)) {
    case PitchWindow::level:
        pitchFits = std::abs(pitch) < pitchCenterTolerance * l;
        break;
    case PitchWindow::raised:
        pitchFits = -pitchOuterCap < pitch && pitch < -pitchInnerThreshold / l;
        break;
    case PitchWindow::lowered:
        pitchFits = pitchInnerThreshold / l < pitch && pitch < pitchOuterCap;
        break;
    }
    return yawFits && pitchFits;
}

std::optional<ExcessiveTurn> excessiveTurnDirection(float yaw, float pitch)
{
    const float ry = std::abs(yaw) / yawOuterCap;
    const float rp = std::abs(pitch) / pitchOuterCap;
    if (ry < 1 && rp < 1)
        return std::nullopt;
    if (ry >= 1 && rp >= 1) {
        if (yaw > 0)
            return pitch < 0 ? ExcessiveTurn::topLeft : ExcessiveTurn::bottomLeft;
        return pitch < 0 ? ExcessiveTurn::topRight : ExcessiveTurn::bottomRight;
    }
    if (rp <= ry)
        return yaw > 0 ? ExcessiveTurn::left : ExcessiveTurn::right;
    return pitch < 0 ? ExcessiveTurn::up : ExcessiveTurn::down;
}

std::optional<HeadTurn> headTurn(EnrollmentPose pose, float yaw, float pitch)
{
    if (pose == EnrollmentPose::center)
        return std::nullopt;
    const float f = EnrollmentPoses::widenFactor(pose);
    const float h = yaw / (-yawInnerThreshold / f);
    const float v = pitch / (-pitchInnerThreshold / f);
    const double magnitude = std::sqrt(double(h) * double(h) + double(v) * double(v));
    if (magnitude <= headTurnDeadzone)
        return std::nullopt;
    double angle = std::atan2(double(h), double(v)) * 180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360.0;
    return HeadTurn{angle, std::min(magnitude, 1.0)};
}

QString caseName(ExcessiveTurn turn)
{
    switch (turn) {
    case ExcessiveTurn::left: return QStringLiteral("left");
    case ExcessiveTurn::topLeft: return QStringLiteral("topLeft");
    case ExcessiveTurn::up: return QStringLiteral("up");
    case ExcessiveTurn::topRight: return QStringLiteral("topRight");
    case ExcessiveTurn::right: return QStringLiteral("right");
    case ExcessiveTurn::bottomRight: return QStringLiteral("bottomRight");
    case ExcessiveTurn::down: return QStringLiteral("down");
    case ExcessiveTurn::bottomLeft: return QStringLiteral("bottomLeft");
    }
    return {};
}

QString guidanceLine(ExcessiveTurn turn)
{
    switch (turn) {
    case ExcessiveTurn::left: return QStringLiteral("Too far left");
    case ExcessiveTurn::topLeft: return QStringLiteral("Too far toward the top left");
    case ExcessiveTurn::up: return QStringLiteral("Too far up");
    case ExcessiveTurn::topRight: return QStringLiteral("Too far toward the top right");
    case ExcessiveTurn::right: return QStringLiteral("Too far right");
    case ExcessiveTurn::bottomRight: return QStringLiteral("Too far toward the bottom right");
    case ExcessiveTurn::down: return QStringLiteral("Too far down");
    case ExcessiveTurn::bottomLeft: return QStringLiteral("Too far toward the bottom left");
    }
    return {};
}

QString faceTooFarLine()
{
    return QStringLiteral("Bring your face closer");
}

QString captureCompleteLine()
{
    return QStringLiteral("Face captured");
}

} // namespace EnrollmentCaptureRules
