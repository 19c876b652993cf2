#include "HeadPose.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <cmath>

std::optional<HeadPose> HeadPose::estimate(const QList<QPointF> &points, const QSize &imageSize)
{
    if (points.size() < 68 || imageSize.isEmpty())
        return std::nullopt;

    std::vector<cv::Point3d> object;
    std::vector<cv::Point2d> image;
    for (int i = 0; i < 6; ++i) {
        object.emplace_back(modelPoints[i][0], modelPoints[i][1], modelPoints[i][2]);
        const QPointF &p = points.at(modelLandmarkIndices[i]);
        image.emplace_back(p.x(), p.y());
    }
    const double focal = imageSize.width();
    const cv::Matx33d camera(focal, 0, imageSize.width() / 2.0, 0, focal, imageSize.height() / 2.0, 0, 0, 1);

    cv::Vec3d rotation;
    cv::Vec3d translation;
    try {
        if (!cv::solvePnP(object, image, camera, cv::noArray(), rotation, translation, false, cv::SOLVEPNP_SQPNP))
            return std::nullopt;
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
    // A face behind the camera is a mirrored solution, not a pose.
    if (translation[2] <= 0)
        return std::nullopt;

    cv::Matx33d r;
    cv::Rodrigues(rotation, r);
    // The nose points along the model's -z; the ear-to-ear line along its +x.
    const double noseX = -r(0, 2);
    const double noseY = -r(1, 2);
    const double noseZ = -r(2, 2);
    HeadPose pose;
    pose.yaw = static_cast<float>(std::atan2(noseX, -noseZ));
    pose.pitch = static_cast<float>(std::atan2(noseY, std::hypot(noseX, noseZ)));
    pose.roll = static_cast<float>(std::atan2(r(1, 0), r(0, 0)));
    return pose;
}
