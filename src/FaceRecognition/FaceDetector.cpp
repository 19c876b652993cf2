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

QList<DetectedFace> detectFaces(const QImage &image, FaceLandmarkDetector &detector)
{
    if (image.isNull())
        throw FaceDetectionError(QStringLiteral("The image to search for faces is empty."));

    const QSize size = image.size();
    const double scale = std::min(1.0, double(detectionLongSide) / std::max(size.width(), size.height()));
    const cv::Mat grey = OpenCvImage::grey(image);
    cv::Mat scanned = grey;
    if (scale < 1.0)
        cv::resize(grey, scanned, cv::Size(), scale, scale, cv::INTER_AREA);

    QList<QRectF> boxes;
    for (const QRectF &r : detector.detectFaceRectangles(scanned))
        boxes.append(QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale));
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

} // namespace FaceDetector
