#pragma once

#include "CameraFrame.h"
#include "Clock.h"
#include "FaceLandmarks.h"
#include "FaceRecognitionResult.h"
#include "LivenessFrame.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

class FaceRecognitionPipeline;

// Measuring one camera frame for the unlock scan and the face lab: the dominant face, its
// recognition, a glare crop from the full-resolution source, the device bezel and the landmark
// geometry of the liveness frame. Pure computation; runs on any thread.
namespace FaceFrameMeasurement {

struct MeasuredFace {
    FaceRecognitionResult result;
    LivenessFrame liveness;
};

// None when no face is detected, none is prominent enough, or detection or recognition fails.
std::optional<MeasuredFace> measureFaceFrame(const CameraFrame &frame, const FaceRecognitionPipeline &pipeline,
                                             const std::optional<QRectF> &preferNear, const Clock &clock);
// The same measurement for callers that show why it failed: throws
// FaceRecognitionPipelineError::noFaceDetected when no face is prominent enough, and the errors of
// detection and recognition unchanged. The liveness frame is stamped with `timestamp`.
MeasuredFace measureFaceFrameOrThrow(const CameraFrame &frame, const FaceRecognitionPipeline &pipeline,
                                     const std::optional<QRectF> &preferNear, Instant timestamp);

inline constexpr int glareCropMaximumSide = 448;

// The face box (pixels of the analysed image, top-left origin) grown by 15 % of its size on
// every side, mapped into the source and clipped to it; none when nothing is left or the
// analysed image is empty.
std::optional<QRect> glareCropRect(const QRectF &faceBox, const QSize &imageSize, const QSize &sourceSize);
// The crop, scaled down uniformly when its longer side exceeds 448 pixels.
QImage glareCrop(const QImage &source, const QRect &rect);

// Landmarks, interocular distance, eye ratios and nose offset, measured in the analysed image.
void fillLandmarkGeometry(LivenessFrame &frame, const FaceLandmarks &landmarks, const QSizeF &imageSize);
// (nose centroid x − eye-centre midpoint x) / interocular distance; each eye centre is its pupil's
// centroid, else its eye contour's. None when any part is missing or the distance is not positive.
std::optional<double> noseOffsetRatio(const FaceLandmarks &landmarks, const QSizeF &imageSize,
                                      std::optional<double> interocularDistance);

} // namespace FaceFrameMeasurement
