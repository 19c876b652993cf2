#include "FaceFrameMeasurement.h"

#include "DeviceBezelDetector.h"
#include "FaceDetector.h"
#include "FaceRecognitionPipeline.h"
#include "FaceRecognitionPipelineError.h"
#include "GlareCueExtractor.h"
#include "LandmarkGeometry.h"
#include "OpenCvImage.h"

#include <algorithm>

namespace FaceFrameMeasurement {

std::optional<QRect> glareCropRect(const QRectF &faceBox, const QSize &imageSize, const QSize &sourceSize)
{
    if (imageSize.width() < 1 || imageSize.height() < 1)
        return std::nullopt;
    const QRectF grown = faceBox.adjusted(-0.15 * faceBox.width(), -0.15 * faceBox.height(), 0.15 * faceBox.width(),
                                          0.15 * faceBox.height());
    const double sx = double(sourceSize.width()) / imageSize.width();
    const double sy = double(sourceSize.height()) / imageSize.height();
    const QRectF mapped(sx * grown.x(), sy * grown.y(), sx * grown.width(), sy * grown.height());
    const QRectF bounds(0, 0, sourceSize.width(), sourceSize.height());
    const QRect clipped = mapped.intersected(bounds).toAlignedRect().intersected(bounds.toRect());
    if (clipped.isEmpty())
        return std::nullopt;
    return clipped;
}

QImage glareCrop(const QImage &source, const QRect &rect)
{
    QImage crop = source.copy(rect);
    const int longer = std::max(rect.width(), rect.height());
    if (longer > glareCropMaximumSide) {
        const double scale = double(glareCropMaximumSide) / longer;
        crop = crop.scaled(qRound(rect.width() * scale), qRound(rect.height() * scale), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    }
    return crop;
}

namespace {

std::optional<QPointF> eyeCentre(const std::optional<FaceLandmarkRegion> &pupil,
                                 const std::optional<FaceLandmarkRegion> &eye, const QSizeF &imageSize)
{
    if (pupil)
        if (const auto centre = LandmarkGeometry::centroid(*pupil, imageSize))
            return centre;
    if (eye)
        return LandmarkGeometry::centroid(*eye, imageSize);
    return std::nullopt;
}

std::optional<double> aspectRatio(const std::optional<FaceLandmarkRegion> &region, const QSizeF &imageSize)
{
    return region ? LandmarkGeometry::boundingBoxAspectRatio(*region, imageSize) : std::nullopt;
}

} // namespace

std::optional<double> noseOffsetRatio(const FaceLandmarks &landmarks, const QSizeF &imageSize,
                                      std::optional<double> interocularDistance)
{
    if (!interocularDistance || *interocularDistance <= 0 || !landmarks.nose)
        return std::nullopt;
    const auto left = eyeCentre(landmarks.leftPupil, landmarks.leftEye, imageSize);
    const auto right = eyeCentre(landmarks.rightPupil, landmarks.rightEye, imageSize);
    const auto nose = LandmarkGeometry::centroid(*landmarks.nose, imageSize);
    if (!left || !right || !nose)
        return std::nullopt;
    return (nose->x() - (left->x() + right->x()) * 0.5) / *interocularDistance;
}

void fillLandmarkGeometry(LivenessFrame &frame, const FaceLandmarks &landmarks, const QSizeF &imageSize)
{
    frame.landmarks = LandmarkGeometry::allPoints(landmarks, imageSize);
    frame.interocularDistance = LandmarkGeometry::interocularDistance(landmarks, imageSize);
    frame.leftEyeAspectRatio = aspectRatio(landmarks.leftEye, imageSize);
    frame.rightEyeAspectRatio = aspectRatio(landmarks.rightEye, imageSize);
    frame.noseOffsetRatio = noseOffsetRatio(landmarks, imageSize, frame.interocularDistance);
}

std::optional<MeasuredFace> measureFaceFrame(const CameraFrame &frame, const FaceRecognitionPipeline &pipeline,
                                             const std::optional<QRectF> &preferNear, const Clock &clock)
{
    try {
        return measureFaceFrameOrThrow(frame, pipeline, preferNear, clock.now());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

MeasuredFace measureFaceFrameOrThrow(const CameraFrame &frame, const FaceRecognitionPipeline &pipeline,
                                     const std::optional<QRectF> &preferNear, Instant timestamp)
{
    MeasuredFace measured;
    {
        std::optional<DetectedFace> face;
        // The face of the previous frame is looked for where it was first, and the whole frame
        // scanned only when it is not there.
        if (preferNear)
            face = FaceRecognitionPipeline::selectDominantFace(FaceDetector::detectFacesNear(frame.image, *preferNear),
                                                               preferNear);
        if (!face)
            face = FaceRecognitionPipeline::selectDominantFace(FaceDetector::detectFaces(frame.image), preferNear);
        if (!face)
            throw FaceRecognitionPipelineError::noFaceDetected();
        measured.result = pipeline.recognize(*face, frame.image);
    }
    const DetectedFace &face = measured.result.face;
    LivenessFrame &liveness = measured.liveness;

    liveness.timestamp = timestamp;

    QImage imageStorage;
    liveness.deviceOverlapFraction =
        DeviceBezelDetector::detect(OpenCvImage::bgraView(frame.image, imageStorage), face.boundingBox).overlapFraction;
    if (const auto rect = glareCropRect(face.boundingBox, frame.image.size(), frame.sourceSize)) {
        const bool bgra = frame.source.format() == QImage::Format_ARGB32 || frame.source.format() == QImage::Format_RGB32
            || frame.source.format() == QImage::Format_ARGB32_Premultiplied;
        if (bgra && std::max(rect->width(), rect->height()) <= glareCropMaximumSide
            && frame.source.rect().contains(*rect)) {
            // Read in place: a copy of the crop costs more than the reading.
            QImage sourceStorage;
            const cv::Mat source = OpenCvImage::bgraView(frame.source, sourceStorage);
            liveness.glare =
                GlareCueExtractor::extract(source(cv::Rect(rect->x(), rect->y(), rect->width(), rect->height())));
        } else if (const QImage crop = glareCrop(frame.source, *rect); !crop.isNull()) {
            QImage cropStorage;
            liveness.glare = GlareCueExtractor::extract(OpenCvImage::bgraView(crop, cropStorage));
        }
    }
    liveness.yaw = face.yaw;
    if (face.landmarks)
        fillLandmarkGeometry(liveness, *face.landmarks, QSizeF(face.imageSize));
    liveness.hasReliableLandmarks = face.landmarks && measured.result.alignmentTier == AlignmentTier::fivePoint;
    return measured;
}

} // namespace FaceFrameMeasurement
