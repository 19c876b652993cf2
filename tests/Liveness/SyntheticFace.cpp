#include "SyntheticFace.h"

#include <array>
#include <cmath>

namespace SyntheticFace {

namespace {

struct ModelPoint {
    double x, y, z;  // millimetres; x right, y down, z towards the camera
};

QList<ModelPoint> ellipse(int count, double cx, double cy, double cz, double rx, double ry)
{
    QList<ModelPoint> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        points.append({cx + rx * std::cos(a), cy + ry * std::sin(a), cz});
    }
    return points;
}

QList<ModelPoint> line(int count, ModelPoint from, ModelPoint to)
{
    QList<ModelPoint> points;
    for (int i = 0; i < count; ++i) {
        const double t = count > 1 ? double(i) / (count - 1) : 0;
        points.append({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
    }
    return points;
}

// The model regions in region order; depth is what tells a head from a photo.
std::array<QList<ModelPoint>, 10> model()
{
    std::array<QList<ModelPoint>, 10> regions;
    regions[size_t(LandmarkRegion::leftEye)] = ellipse(8, -32, 0, 0, 12, 5);
    regions[size_t(LandmarkRegion::rightEye)] = ellipse(8, 32, 0, 0, 12, 5);
    regions[size_t(LandmarkRegion::leftEyebrow)] = line(4, {-48, -16, 2}, {-18, -19, 3});
    regions[size_t(LandmarkRegion::rightEyebrow)] = line(4, {18, -19, 3}, {48, -16, 2});
    regions[size_t(LandmarkRegion::nose)] = ellipse(8, 0, 38, 22, 14, 7);
    regions[size_t(LandmarkRegion::noseCrest)] = line(6, {0, 4, 10}, {0, 40, 32});
    regions[size_t(LandmarkRegion::outerLips)] = ellipse(14, 0, 64, 4, 25, 9);
    regions[size_t(LandmarkRegion::innerLips)] = ellipse(6, 0, 64, 5, 18, 3);
    regions[size_t(LandmarkRegion::faceContour)] = line(17, {-70, 0, -40}, {70, 0, -40});
    regions[size_t(LandmarkRegion::medianLine)] = line(10, {0, -40, 6}, {0, 100, 12});
    return regions;
}

} // namespace

LivenessFrame frame(Shape shape, double yawDegrees, Instant timestamp)
{
    constexpr double focal = 900, centreX = 320, centreY = 240, distance = 450, pivotDepth = -90;
    const double yaw = yawDegrees * M_PI / 180;
    const auto project = [&](ModelPoint p) {
        const double z = shape == Shape::photo ? 0.0 : p.z;
        // Turn about a vertical axis through the neck, behind the face.
        const double rx = std::cos(yaw) * p.x + std::sin(yaw) * (z - pivotDepth);
        const double rz = -std::sin(yaw) * p.x + std::cos(yaw) * (z - pivotDepth) + pivotDepth;
        const double depth = distance - rz;
        return QPointF(centreX + focal * rx / depth, centreY + focal * p.y / depth);
    };

    LivenessFrame result;
    result.timestamp = timestamp;
    result.yaw = float(yaw);
    result.hasReliableLandmarks = true;
    const auto regions = model();
    std::array<QPointF, 10> centroids{};
    for (LandmarkRegion region : LandmarkRegions::allCases()) {
        const QList<ModelPoint> &points = regions[size_t(region)];
        QPointF sum;
        for (int i = 0; i < points.size(); ++i) {
            const QPointF image = project(points[i]);
            result.landmarks.append(LandmarkPoint{image, region, i});
            sum += image;
        }
        centroids[size_t(region)] = sum / double(points.size());
    }
    const QPointF left = centroids[size_t(LandmarkRegion::leftEye)];
    const QPointF right = centroids[size_t(LandmarkRegion::rightEye)];
    const QPointF nose = centroids[size_t(LandmarkRegion::nose)];
    const double iod = std::hypot(left.x() - right.x(), left.y() - right.y());
    result.interocularDistance = iod;
    result.noseOffsetRatio = (nose.x() - (left.x() + right.x()) / 2) / iod;
    result.leftEyeAspectRatio = 0.3;
    result.rightEyeAspectRatio = 0.3;
    return result;
}

QList<LivenessFrame> sweep(Shape shape, int count, double fromDegrees, double toDegrees)
{
    QList<LivenessFrame> frames;
    for (int i = 0; i < count; ++i) {
        const double t = count > 1 ? double(i) / (count - 1) : 0;
        frames.append(frame(shape, fromDegrees + (toDegrees - fromDegrees) * t, std::chrono::milliseconds(200) * i));
    }
    return frames;
}

} // namespace SyntheticFace
