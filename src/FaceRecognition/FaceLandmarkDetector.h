#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <opencv2/core/mat.hpp>

#include <memory>

// Finds face rectangles and their 68-point landmarks in a grey image (the stand-in for the
// platform's face detection). Point order is the common 68-point annotation: jaw 0-16, brows
// 17-26, nose bridge 27-30, lower nose 31-35, eyes 36-47, outer lips 48-59, inner lips 60-67;
// "left" features first are those on the image's left. Coordinates are pixels of the grey image
// given, origin top-left. Every call throws FaceDetectionError when the detector cannot run.
class FaceLandmarkDetector {
public:
    // The side, in pixels of the scanned image, of the smallest face box the detector gives.
    static constexpr int smallestFaceSide = 80;

    virtual ~FaceLandmarkDetector() = default;

    virtual QList<QRectF> detectFaceRectangles(const cv::Mat &grey) = 0;
    // As detectFaceRectangles over only the first `pyramidLevels` levels of the scan (each 5/6 the
    // size of the one before): faces from the smallest window's size (smallestFaceSide) up to
    // about 1.2^(levels - 1) times it. Cheaper, for a face of known size.
    virtual QList<QRectF> detectFaceRectanglesUpTo(const cv::Mat &grey, int pyramidLevels) = 0;
    // One list of 68 points per rectangle, in the order given.
    virtual QList<QList<QPointF>> detectLandmarks(const cv::Mat &grey, const QList<QRectF> &faces) = 0;

    // The process-wide detector: dlib's HOG frontal face detector and its 68-point shape
    // predictor, loaded once on first use (loading takes about a second). Thread-safe.
    static std::shared_ptr<FaceLandmarkDetector> shared();
    // A detector reading its shape predictor from `path` (for tests of a missing model).
    static std::shared_ptr<FaceLandmarkDetector> makeDlib(const QString &shapePredictorPath);
};
