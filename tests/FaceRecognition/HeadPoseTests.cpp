#include "HeadPose.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The 68 points of the generic face posed by the given angles (signs as DetectedFace documents)
// 500 mm in front of a 640 x 480 camera; only the six model points matter.
QList<QPointF> posedPoints(double yaw, double pitch, double roll)
{
    const cv::Matx33d rx(1, 0, 0, 0, std::cos(pitch), -std::sin(pitch), 0, std::sin(pitch), std::cos(pitch));
    const cv::Matx33d ry(std::cos(yaw), 0, -std::sin(yaw), 0, 1, 0, std::sin(yaw), 0, std::cos(yaw));
    const cv::Matx33d rz(std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll), 0, 0, 0, 1);
    const cv::Matx33d r = rz * ry * rx;
    cv::Vec3d rotation;
    cv::Rodrigues(r, rotation);
    std::vector<cv::Point3d> model;
    for (const auto &p : HeadPose::modelPoints)
        model.emplace_back(p[0], p[1], p[2]);
    const cv::Matx33d camera(640, 0, 320, 0, 640, 240, 0, 0, 1);
    std::vector<cv::Point2d> projected;
    cv::projectPoints(model, rotation, cv::Vec3d(10, -5, 500), camera, cv::noArray(), projected);

    QList<QPointF> points(68, QPointF(320, 240));
    for (int i = 0; i < 6; ++i)
        points[HeadPose::modelLandmarkIndices[i]] = QPointF(projected[i].x, projected[i].y);
    return points;
}

} // namespace

TEST(HeadPose, recoversTheAnglesWithTheirSigns)
{
    struct Row {
        const char *tag;
        double yaw, pitch, roll;
    } rows[] = {
        {"straight at the camera", 0, 0, 0},
        {"turned to the person's left (nose to the image's right)", 0.35, 0, 0},
        {"turned to the person's right", -0.45, 0, 0},
        {"head raised", 0, -0.3, 0},
        {"head lowered", 0, 0.3, 0},
        {"tilted clockwise in the image", 0, 0, 0.25},
        {"up and to the left", 0.3, -0.2, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const std::optional<HeadPose> pose = HeadPose::estimate(posedPoints(row.yaw, row.pitch, row.roll), QSize(640, 480));
        ASSERT_TRUE(pose);
        EXPECT_NEAR(pose->yaw, row.yaw, 0.02);
        EXPECT_NEAR(pose->pitch, row.pitch, 0.02);
        EXPECT_NEAR(pose->roll, row.roll, 0.02);
    }
}

TEST(HeadPose, needsAllPointsAndAnImage)
{
    EXPECT_FALSE(HeadPose::estimate(posedPoints(0, 0, 0).mid(0, 40), QSize(640, 480)));
    EXPECT_FALSE(HeadPose::estimate(posedPoints(0, 0, 0), QSize()));
}
