#include "FaceDetector.h"

#include "CaptureQuality.h"
#include "FaceLandmarkDetector.h"
#include "FaceLandmarkMapping.h"
#include "FaceRecognitionError.h"
#include "HeadPose.h"
#include "OpenCvImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace FaceDetector {

std::optional<QRectF> landmarkBounds(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return std::nullopt;
    double left = points.first().x();
    double right = left;
    double top = points.first().y();
    double bottom = top;
    for (const QPointF &p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return std::nullopt;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (!(right > left) || !(bottom > top))
        return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

QList<DetectedFace> detectFaces(const QImage &image)
{
    return detectFaces(image, *FaceLandmarkDetector::shared());
}

namespace {

// A tracked face's box is about this share of the rectangle around its landmarks.
constexpr double detectorBoxPerLandmarkBox = 0.92;
// The region searched around a tracked face: its box grown by this share of its side on every
// side, room for a head moving quickly between two frames. The first, single-level search takes a
// narrower one, room for a head held before the screen (the HOG scan costs about a third less);
// a face that moved further is left to the short pyramid's region.
constexpr double trackingMargin = 0.3;
constexpr double singleLevelMargin = 0.12;
// Pyramid levels for a tracked face: sizes from 0.85 to 1.2 times the previous face's.
constexpr int trackingPyramidLevels = 3;
// Faces found there whose landmark box is this many times larger or smaller than before are
// left to the whole frame's scan.
constexpr double trackedSizeChange = 1.3;
// A face found by the single level at the previous face's size keeps it when its landmark box
// changed by less than this; else the detector's box was too far off its size for good landmarks,
// and the short pyramid measures it again.
constexpr double singleLevelSizeChange = 1.08;

QList<DetectedFace> facesAt(const cv::Mat &grey, const QList<QRectF> &boxes, const QSize &size,
                            FaceLandmarkDetector &detector)
{
    if (boxes.isEmpty())
        return {};

    // Landmarks are placed on the full-size image: finer points for alignment.
    const QList<QList<QPointF>> points = detector.detectLandmarks(grey, boxes);

    QList<DetectedFace> faces;
    faces.reserve(boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        DetectedFace face;
        face.boundingBox = i < points.size() ? landmarkBounds(points.at(i)).value_or(boxes.at(i)) : boxes.at(i);
        face.normalizedBoundingBox = DetectedFace::normalizedBox(face.boundingBox, size);
        face.imageSize = size;
        if (i < points.size()) {
            face.landmarks = FaceLandmarkMapping::landmarks(points.at(i), face.normalizedBoundingBox, size);
            if (const auto pose = HeadPose::estimate(points.at(i), size)) {
                face.yaw = pose->yaw;
                face.roll = pose->roll;
                face.pitch = pose->pitch;
            }
        }
        if (const auto m = CaptureQuality::measure(grey, face.boundingBox,
                                                   face.yaw ? std::optional<double>(*face.yaw) : std::nullopt,
                                                   face.pitch ? std::optional<double>(*face.pitch) : std::nullopt))
            face.quality = CaptureQuality::score(*m);
        faces.append(face);
    }
    return faces;
}

cv::Mat greyOf(const QImage &image)
{
    if (image.isNull())
        throw FaceDetectionError(QStringLiteral("The image to search for faces is empty."));
    return OpenCvImage::grey(image);
}

} // namespace

QList<DetectedFace> detectFaces(const QImage &image, FaceLandmarkDetector &detector)
{
    const cv::Mat grey = greyOf(image);
    const QSize size = image.size();
    const double scale = std::min(1.0, double(detectionLongSide) / std::max(size.width(), size.height()));
    cv::Mat scanned = grey;
    if (scale < 1.0)
        cv::resize(grey, scanned, cv::Size(), scale, scale, cv::INTER_AREA);

    QList<QRectF> boxes;
    for (const QRectF &r : detector.detectFaceRectangles(scanned))
        boxes.append(QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale));
    return facesAt(grey, boxes, size, detector);
}

QList<DetectedFace> detectFacesNear(const QImage &image, const QRectF &near)
{
    return detectFacesNear(image, near, *FaceLandmarkDetector::shared());
}

QList<DetectedFace> detectFacesNear(const QImage &image, const QRectF &near, FaceLandmarkDetector &detector)
{
    const cv::Mat grey = greyOf(image);
    const QSize size = image.size();
    const QRectF previous = DetectedFace::pixelBox(near, size);
    const double side = std::max(previous.width(), previous.height());
    if (!std::isfinite(side) || !std::isfinite(previous.x()) || !std::isfinite(previous.y()) || side < 1)
        return {};
    // First the previous face's size at a single level; a face that changed size or was not seen
    // there is looked for over the short pyramid with the previous face at its middle level.
    const auto scanAt = [&](int levels) -> std::optional<QList<QRectF>> {
        const double margin = levels == 1 ? singleLevelMargin : trackingMargin;
        const QRectF grown = previous.adjusted(-margin * side, -margin * side, margin * side, margin * side);
        const QRect region = grown.intersected(QRectF(0, 0, size.width(), size.height())).toAlignedRect()
                                 .intersected(QRect(QPoint(), size));
        const double faceSide = FaceLandmarkDetector::smallestFaceSide * std::pow(1.2, (levels - 1) / 2.0);
        const double scale = faceSide / (detectorBoxPerLandmarkBox * side);
        const int scaledWidth = int(std::lround(region.width() * scale));
        const int scaledHeight = int(std::lround(region.height() * scale));
        if (scaledWidth < FaceLandmarkDetector::smallestFaceSide || scaledHeight < FaceLandmarkDetector::smallestFaceSide)
            return std::nullopt;
        cv::Mat scanned;
        cv::resize(grey(cv::Rect(region.x(), region.y(), region.width(), region.height())), scanned,
                   cv::Size(scaledWidth, scaledHeight), 0, 0, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
        const double sx = double(region.width()) / scaledWidth;
        const double sy = double(region.height()) / scaledHeight;
        QList<QRectF> found;
        for (const QRectF &r : detector.detectFaceRectanglesUpTo(scanned, levels))
            found.append(QRectF(region.x() + r.x() * sx, region.y() + r.y() * sy, r.width() * sx, r.height() * sy));
        return found;
    };
    // A face much smaller than the scan's smallest size is still found at times, but too coarse
    // for good landmarks: the whole frame's scan measures it better.
    const auto measured = [&](const QList<QRectF> &boxes, double sizeChange) {
        QList<DetectedFace> faces = facesAt(grey, boxes, size, detector);
        faces.removeIf([side, sizeChange](const DetectedFace &face) {
            const double ratio = std::max(face.boundingBox.width(), face.boundingBox.height()) / side;
            return !(ratio >= 1 / sizeChange && ratio <= sizeChange);
        });
        return faces;
    };
    if (const auto boxes = scanAt(1); boxes && !boxes->isEmpty())
        if (QList<DetectedFace> faces = measured(*boxes, singleLevelSizeChange); !faces.isEmpty())
            return faces;
    const auto boxes = scanAt(trackingPyramidLevels);
    return boxes ? measured(*boxes, trackedSizeChange) : QList<DetectedFace>();
}

} // namespace FaceDetector
