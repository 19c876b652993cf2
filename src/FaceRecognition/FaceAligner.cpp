#include "FaceAligner.h"

#include "LandmarkGeometry.h"
#include "OpenCvImage.h"

#include <opencv2/imgproc.hpp>

namespace FaceAligner {

namespace {

std::optional<QPointF> eyeCentre(const std::optional<FaceLandmarkRegion> &pupil,
                                 const std::optional<FaceLandmarkRegion> &eye, const QSizeF &size)
{
    if (pupil && pupil->pointCount() > 0)
        return LandmarkGeometry::centroid(*pupil, size);
    if (eye)
        return LandmarkGeometry::centroid(*eye, size);
    return std::nullopt;
}

// Draws the image through the similarity that takes `from` onto `to`; none when there is no fit.
std::optional<QImage> warp(const QImage &image, const QList<QPointF> &from, const QList<QPointF> &to)
{
    // Solved in top-left coordinates: flipping both point sets to bottom-up coordinates and back
    // gives the same least-squares fit, as the flips are isometries.
    const std::optional<QTransform> t = LandmarkGeometry::solveSimilarityTransform(from, to);
    if (!t)
        return std::nullopt;
    QImage storage;
    const cv::Mat source = OpenCvImage::bgraView(image, storage);
    if (source.empty())
        return std::nullopt;
    const cv::Matx23d affine(t->m11(), t->m21(), t->dx(), t->m12(), t->m22(), t->dy());
    cv::Mat output;
    cv::warpAffine(source, output, affine, cv::Size(outputSide, outputSide), cv::INTER_CUBIC,
                   cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
    QImage result = OpenCvImage::toImage(output);
    if (result.isNull())
        return std::nullopt;
    return result;
}

} // namespace

QList<QPointF> referencePoints()
{
    return {{38.2946, 51.6963}, {73.5318, 51.5014}, {56.0252, 71.7366}, {41.5493, 92.3655}, {70.7299, 92.2041}};
}

std::optional<QList<QPointF>> eyePoints(const FaceLandmarks &landmarks, const QSize &imageSize)
{
    const QSizeF size(imageSize);
    const auto left = eyeCentre(landmarks.leftPupil, landmarks.leftEye, size);
    const auto right = eyeCentre(landmarks.rightPupil, landmarks.rightEye, size);
    if (!left || !right)
        return std::nullopt;
    if (right->x() < left->x())
        return QList<QPointF>{*right, *left};
    return QList<QPointF>{*left, *right};
}

std::optional<QList<QPointF>> fivePoints(const FaceLandmarks &landmarks, const QSize &imageSize)
{
    const auto eyes = eyePoints(landmarks, imageSize);
    if (!eyes || !landmarks.nose || !landmarks.outerLips)
        return std::nullopt;
    const QSizeF size(imageSize);
    const auto nose = LandmarkGeometry::centroid(*landmarks.nose, size);
    const QList<QPointF> lips = LandmarkGeometry::imagePoints(*landmarks.outerLips, size);
    if (!nose || lips.isEmpty())
        return std::nullopt;
    QPointF leftmost = lips.first();
    QPointF rightmost = lips.first();
    for (const QPointF &p : lips) {
        if (p.x() < leftmost.x())
            leftmost = p;
        if (p.x() > rightmost.x())
            rightmost = p;
    }
    return QList<QPointF>{eyes->at(0), eyes->at(1), *nose, leftmost, rightmost};
}

std::optional<AlignedFace> align(const DetectedFace &face, const QImage &image)
{
    const QSize size = image.size();
    if (face.landmarks) {
        const QList<QPointF> reference = referencePoints();
        if (const auto points = fivePoints(*face.landmarks, size)) {
            if (auto warped = warp(image, *points, reference))
                return AlignedFace{*warped, AlignmentTier::fivePoint};
        }
        if (const auto eyes = eyePoints(*face.landmarks, size)) {
            if (auto warped = warp(image, *eyes, reference.mid(0, 2)))
                return AlignedFace{*warped, AlignmentTier::twoPoint};
        }
    }

    const QRectF box = face.boundingBox;
    const QRectF grown = box.adjusted(-0.2 * box.width(), -0.2 * box.height(), 0.2 * box.width(), 0.2 * box.height());
    const QRectF inside = grown.intersected(QRectF(0, 0, size.width(), size.height()));
    if (inside.isEmpty())
        return std::nullopt;
    const QRect pixels = inside.toAlignedRect().intersected(image.rect());
    if (pixels.isEmpty())
        return std::nullopt;
    QImage storage;
    const cv::Mat source = OpenCvImage::bgraView(image, storage);
    if (source.empty())
        return std::nullopt;
    cv::Mat output;
    cv::resize(source(cv::Rect(pixels.x(), pixels.y(), pixels.width(), pixels.height())), output,
               cv::Size(outputSide, outputSide), 0, 0, cv::INTER_AREA);
    QImage result = OpenCvImage::toImage(output);
    if (result.isNull())
        return std::nullopt;
    return AlignedFace{result, AlignmentTier::paddedCrop};
}

} // namespace FaceAligner
