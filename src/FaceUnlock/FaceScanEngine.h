#pragma once

#include "CameraFrame.h"
#include "FaceIdentity.h"
#include "LivenessFrame.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// What one camera frame gave: the dominant face's embedding and box, and its liveness readings.
struct FaceMeasurement {
    std::vector<float> embedding;
    QRectF normalizedBoundingBox;
    LivenessFrame liveness;
};

// The accepted identity of a face.
struct FaceMatch {
    QUuid identityID;
    QString name;
    float centroidSimilarity = 0;
};

// The recognition the unlock scan relies on: measuring a frame (any thread, one at a time) and
// deciding whether an embedding belongs to one of the identities (main thread).
class FaceScanEngine {
public:
    virtual ~FaceScanEngine() = default;
    // The model whose embeddings this engine produces.
    virtual QString modelIdentifier() const = 0;
    // None when the frame has no usable face.
    virtual std::optional<FaceMeasurement> measureFaceFrame(const CameraFrame &frame,
                                                            const std::optional<QRectF> &preferNear) = 0;
    virtual std::optional<FaceMatch> bestMatch(const std::vector<float> &embedding,
                                               const QList<FaceIdentity> &identities, float threshold) = 0;
};
