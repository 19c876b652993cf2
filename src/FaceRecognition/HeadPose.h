#pragma once

#include <QList>
#include <QPointF>
#include <QSize>

#include <optional>

// Head pose from the 68 landmark points: a perspective fit of a generic 3-D face (six points:
// nose tip, chin, outer eye corners, mouth corners) with a pinhole camera whose focal length is
// the image width. Angles in radians with the signs DetectedFace documents.
struct HeadPose {
    float yaw = 0;
    float roll = 0;
    float pitch = 0;

    // None for fewer than 68 points, an empty image or a failed fit.
    static std::optional<HeadPose> estimate(const QList<QPointF> &points68, const QSize &imageSize);

    // The 68-point indices of the six model points, and the model itself in millimetres (x to the
    // image's right, y down, z away from the camera; nose tip at the origin).
    static constexpr int modelLandmarkIndices[6] = {30, 8, 36, 45, 48, 54};
    static constexpr double modelPoints[6][3] = {
        {0.0, 0.0, 0.0},          // nose tip
        {0.0, 63.6, 12.5},        // chin
        {-43.3, -32.7, 26.0},     // outer corner of the eye on the image's left
        {43.3, -32.7, 26.0},      // outer corner of the eye on the image's right
        {-28.9, 28.9, 24.1},      // mouth corner on the image's left
        {28.9, 28.9, 24.1},       // mouth corner on the image's right
    };
};
