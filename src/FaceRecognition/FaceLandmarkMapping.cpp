#include "FaceLandmarkMapping.h"

#include <initializer_list>

namespace FaceLandmarkMapping {

namespace {

QPointF normalized(const QPointF &pixel, const QRectF &box, const QSize &imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    return {(pixel.x() / w - box.x()) / box.width(), ((h - pixel.y()) / h - box.y()) / box.height()};
}

FaceLandmarkRegion region(const QList<QPointF> &points, std::initializer_list<int> indices, const QRectF &box,
                          const QSize &imageSize)
{
    FaceLandmarkRegion result;
    result.faceBoundingBox = box;
    result.normalizedPoints.reserve(static_cast<qsizetype>(indices.size()));
    for (int i : indices)
        result.normalizedPoints.append(normalized(points.at(i), box, imageSize));
    return result;
}

FaceLandmarkRegion centre(const QList<QPointF> &points, int first, int count, const QRectF &box,
                          const QSize &imageSize)
{
    QPointF sum;
    for (int i = first; i < first + count; ++i)
        sum += points.at(i);
    FaceLandmarkRegion result;
    result.faceBoundingBox = box;
    result.normalizedPoints.append(normalized(sum / count, box, imageSize));
    return result;
}

} // namespace

std::optional<FaceLandmarks> landmarks(const QList<QPointF> &points, const QRectF &box, const QSize &imageSize)
{
    if (points.size() != 68 || box.width() <= 0 || box.height() <= 0 || imageSize.isEmpty())
        return std::nullopt;
    FaceLandmarks result;
    result.faceContour = region(points, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, box, imageSize);
    result.leftEyebrow = region(points, {17, 18, 19, 20, 21}, box, imageSize);
    result.rightEyebrow = region(points, {22, 23, 24, 25, 26}, box, imageSize);
    result.noseCrest = region(points, {27, 28, 29, 30}, box, imageSize);
    // The nose outline: the tip and the lower contour from one nostril wing to the other.
    result.nose = region(points, {30, 31, 32, 33, 34, 35}, box, imageSize);
    result.leftEye = region(points, {36, 37, 38, 39, 40, 41}, box, imageSize);
    result.rightEye = region(points, {42, 43, 44, 45, 46, 47}, box, imageSize);
    result.outerLips = region(points, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}, box, imageSize);
    result.innerLips = region(points, {60, 61, 62, 63, 64, 65, 66, 67}, box, imageSize);
    // Top to bottom through the middle of the face: bridge, tip, upper lip, lips, chin.
    result.medianLine = region(points, {27, 28, 29, 30, 33, 51, 62, 66, 57, 8}, box, imageSize);
    result.leftPupil = centre(points, 36, 6, box, imageSize);
    result.rightPupil = centre(points, 42, 6, box, imageSize);
    return result;
}

} // namespace FaceLandmarkMapping
