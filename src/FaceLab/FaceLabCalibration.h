#pragma once

#include "FaceIdentity.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One identity as the face lab's Identify scored it. The id is new for every row of every run.
struct RecognitionResult {
    QUuid id;
    QString name;
    float centroidSimilarity = 0;
    float maxSampleSimilarity = 0;
    // Enrolled under another embedding model than the one in use.
    bool isStale = false;
};

// One tagged trial: the top centroid similarity of an Identify, and whether it was the owner.
struct CalibrationSample {
    QUuid id;
    float centroidSimilarity = 0;
    bool isGenuine = false;
};

namespace FaceLabCalibration {

// Below this capture quality a sample is counted, and drawn, as low quality.
inline constexpr float lowQualityLimit = 0.4f;

// The midpoint, in 32-bit floats, of the weakest genuine and the strongest impostor score; none
// unless both kinds were recorded. Given also when they overlap.
std::optional<float> suggestedThreshold(const QList<CalibrationSample> &samples);
// Both kinds recorded and the weakest genuine score not above the strongest impostor one.
bool distributionsOverlap(const QList<CalibrationSample> &samples);

// Samples whose quality is known and below 0.4.
int lowQualityCount(const FaceIdentity &identity);
bool isLowQuality(std::optional<float> quality);
// Distinct pose names among the samples; samples without a pose are not counted.
int posesCaptured(const FaceIdentity &identity);

} // namespace FaceLabCalibration
