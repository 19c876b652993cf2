#pragma once

#include "GeometryLivenessResult.h"
#include "GeometryTuning.h"
#include "LivenessFrame.h"

#include <QList>

#include <optional>
#include <utility>

// The flat-versus-3-D test: between two views of a photo every landmark moves by one homography;
// on a real head the nose leaves the plane fitted to eyes, brows and lips, in a common direction.
namespace GeometryLiveness {

GeometryLivenessResult evaluate(const QList<LivenessFrame> &frames, const GeometryTuning &tuning = {});

// The frame pairs compared in a window of `count` frames: neighbours weigh 1, half-window
// baselines 2, first-to-last 3.
struct FramePair {
    int from = 0;
    int to = 0;
    double weight = 0;

    friend bool operator==(const FramePair &, const FramePair &) = default;
};
QList<FramePair> pairIndices(int count);

// Level and confidence from the window's excess ratio and coherence.
std::pair<float, float> planarScores(double excessRatio, double coherence, int pairsAnalyzed,
                                     const GeometryTuning &tuning);

// The first value whose running weight reaches half the total; none for empty or mismatched lists.
std::optional<double> weightedMedian(const QList<double> &values, const QList<double> &weights);

} // namespace GeometryLiveness
