#include "LivenessScoring.h"

#include <algorithm>
#include <cmath>

namespace LivenessScoring {

namespace {
constexpr double kTwelveDegrees = 0.20943951023931953;
constexpr double kFifteenDegrees = 0.2617993877991494;

float clamp01(double value)
{
    return float(std::clamp(value, 0.0, 1.0));
}
} // namespace

std::optional<double> pearsonCorrelation(const QList<double> &x, const QList<double> &y)
{
    if (x.size() < 2 || x.size() != y.size())
        return std::nullopt;
    const double n = double(x.size());
    double mx = 0, my = 0;
    for (qsizetype i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (qsizetype i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    if (!(sxx > 0) || !(syy > 0))
        return std::nullopt;
    return sxy / (std::sqrt(sxx) * std::sqrt(syy));
}

CueReading poseDepthConsistency(const QList<LivenessFrame> &frames)
{
    QList<double> offsets, tangents;
    for (const LivenessFrame &frame : frames) {
        if (!frame.noseOffsetRatio || !frame.yaw || !frame.hasReliableLandmarks)
            continue;
        offsets.append(*frame.noseOffsetRatio);
        tangents.append(double(std::tan(*frame.yaw)));
    }
    if (offsets.size() < 4)
        return {};
    const auto [low, high] = std::minmax_element(tangents.begin(), tangents.end());
    const double span = std::abs(std::atan(*high) - std::atan(*low));
    if (!(span > kTwelveDegrees))
        return {};
    const auto r = pearsonCorrelation(offsets, tangents);
    if (!r)
        return {};
    return {clamp01((*r + 1) / 2), clamp01((span - kTwelveDegrees) / kFifteenDegrees)};
}

CueReading blinkDynamics(const QList<LivenessFrame> &frames)
{
    QList<double> ratios;
    for (const LivenessFrame &frame : frames)
        if (frame.leftEyeAspectRatio && frame.rightEyeAspectRatio)
            ratios.append((*frame.leftEyeAspectRatio + *frame.rightEyeAspectRatio) / 2);
    if (ratios.size() < 4)
        return {};
    const double top = *std::max_element(ratios.begin(), ratios.end());
    if (!(top > 0))
        return {};
    const qsizetype i = std::min_element(ratios.begin(), ratios.end()) - ratios.begin();
    const auto openWithin = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = std::max<qsizetype>(from, 0); k <= std::min(to, ratios.size() - 1); ++k)
            if (ratios[k] / top > 0.7)
                return true;
        return false;
    };
    const bool openBefore = openWithin(i - 3, i - 1);
    const bool openAfter = openWithin(i + 1, i + 3);
    if (i > 0 && openBefore && openAfter && ratios[i] / top < 0.65)
        return {1, 1};
    return {};
}

} // namespace LivenessScoring
