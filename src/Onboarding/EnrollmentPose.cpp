#include "EnrollmentPose.h"

namespace EnrollmentPoses {

namespace {

struct PoseRow {
    const char *storedName;
    const char *caseName;
    int samples;
    float factor;
    const char *guidance;
};

// In capture order.
constexpr PoseRow rows[count] = {
    {"center", "center", 4, 1.0f, "Look straight at the camera"},
    {"left", "left", 2, 1.0f, "Turn your head slightly left"},
    {"top_left", "topLeft", 2, 1.0f, "Turn your head to the top left"},
    {"top", "top", 2, 1.0f, "Turn your head slightly up"},
    {"top_right", "topRight", 2, 1.0f, "Turn your head to the top right"},
    {"right", "right", 2, 1.0f, "Turn your head slightly right"},
    {"bottom_right", "bottomRight", 2, 1.5f, "Turn your head to the bottom right"},
    {"bottom", "bottom", 2, 1.2f, "Turn your head slightly down"},
    {"bottom_left", "bottomLeft", 2, 1.5f, "Turn your head to the bottom left"},
};

const PoseRow &row(EnrollmentPose pose)
{
    return rows[static_cast<int>(pose)];
}

} // namespace

std::optional<EnrollmentPose> fromIndex(int index)
{
    if (index < 0 || index >= count)
        return std::nullopt;
    return static_cast<EnrollmentPose>(index);
}

QString storedName(EnrollmentPose pose)
{
    return QString::fromLatin1(row(pose).storedName);
}

QString caseName(EnrollmentPose pose)
{
    return QString::fromLatin1(row(pose).caseName);
}

int requiredSamples(EnrollmentPose pose)
{
    return row(pose).samples;
}

float widenFactor(EnrollmentPose pose)
{
    return row(pose).factor;
}

QString guidanceLine(EnrollmentPose pose)
{
    return QString::fromLatin1(row(pose).guidance);
}

} // namespace EnrollmentPoses
