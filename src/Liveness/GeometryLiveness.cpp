#include "GeometryLiveness.h"

#include "LandmarkGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace GeometryLiveness {

namespace {

using RegionSet = QList<LandmarkRegion>;

// The plane is defined by these points ...
const RegionSet &geometryFitRegions()
{
    static const RegionSet regions{LandmarkRegion::leftEye, LandmarkRegion::rightEye, LandmarkRegion::leftEyebrow,
                                   LandmarkRegion::rightEyebrow, LandmarkRegion::outerLips};
    return regions;
}

// ... and these held-out points show depth by leaving it.
const RegionSet &geometryProbeRegions()
{
    static const RegionSet regions{LandmarkRegion::nose, LandmarkRegion::noseCrest, LandmarkRegion::medianLine};
    return regions;
}

const RegionSet &eyeRegions()
{
    static const RegionSet regions{LandmarkRegion::leftEye, LandmarkRegion::rightEye};
    return regions;
}

struct PairSample {
    double fitResidual = 0;
    double probeResidual = 0;
    double excessRatio = 0;
    double coherence = 0;
    double motionMagnitude = 0;
};

struct PointPairs {
    QList<QPointF> source;
    QList<QPointF> destination;
};

using Correspondences = std::array<PointPairs, 10>;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Regions present in both frames with the same, non-zero number of points, paired by index.
Correspondences correspondingPoints(const QList<LandmarkPoint> &a, const QList<LandmarkPoint> &b)
{
    std::array<QList<LandmarkPoint>, 10> groupedA, groupedB;
    for (const LandmarkPoint &p : a)
        groupedA[size_t(p.region)].append(p);
    for (const LandmarkPoint &p : b)
        groupedB[size_t(p.region)].append(p);
    const auto byIndex = [](const LandmarkPoint &l, const LandmarkPoint &r) {
        return l.indexInRegion < r.indexInRegion;
    };
    Correspondences result;
    for (size_t r = 0; r < result.size(); ++r) {
        QList<LandmarkPoint> &sa = groupedA[r];
        QList<LandmarkPoint> &sb = groupedB[r];
        if (sa.isEmpty() || sa.size() != sb.size())
            continue;
        std::stable_sort(sa.begin(), sa.end(), byIndex);
        std::stable_sort(sb.begin(), sb.end(), byIndex);
        for (qsizetype i = 0; i < sa.size(); ++i) {
            result[r].source.append(sa[i].point);
            result[r].destination.append(sb[i].point);
        }
    }
    return result;
}

PointPairs flatten(const Correspondences &correspondences, const RegionSet &regions)
{
    PointPairs result;
    for (LandmarkRegion region : LandmarkRegions::allCases()) {
        if (!regions.contains(region))
            continue;
        result.source.append(correspondences[size_t(region)].source);
        result.destination.append(correspondences[size_t(region)].destination);
    }
    return result;
}

std::optional<PairSample> pairGeometry(const LivenessFrame &a, const LivenessFrame &b)
{
    if (!a.hasReliableLandmarks || !b.hasReliableLandmarks)
        return std::nullopt;
    if (!b.interocularDistance || !(*b.interocularDistance > 0))
        return std::nullopt;
    const double d = *b.interocularDistance;

    const Correspondences correspondences = correspondingPoints(a.landmarks, b.landmarks);
    const PointPairs fit = flatten(correspondences, geometryFitRegions());
    const PointPairs probe = flatten(correspondences, geometryProbeRegions());
    const PointPairs eyes = flatten(correspondences, eyeRegions());
    if (fit.source.size() < 6 || probe.source.size() < 2)
        return std::nullopt;
    const auto h = LandmarkGeometry::solveRobustHomography(fit.source, fit.destination);
    if (!h)
        return std::nullopt;

    const PointPairs &residualPairs = eyes.source.size() >= 2 ? eyes : fit;
    QList<double> fitResiduals;
    for (qsizetype i = 0; i < residualPairs.source.size(); ++i)
        fitResiduals.append(distance(residualPairs.destination[i], h->project(residualPairs.source[i])) / d);

    QList<double> probeLengths;
    QPointF vectorSum;
    for (qsizetype i = 0; i < probe.source.size(); ++i) {
        const QPointF v = (probe.destination[i] - h->project(probe.source[i])) / d;
        vectorSum += v;
        probeLengths.append(std::hypot(v.x(), v.y()));
    }
    const double count = double(probeLengths.size());
    const QPointF meanVector = vectorSum / count;
    const double meanLength = std::accumulate(probeLengths.begin(), probeLengths.end(), 0.0) / count;

    double motion = 0;
    for (qsizetype i = 0; i < fit.source.size(); ++i)
        motion += distance(fit.source[i], fit.destination[i]);

    PairSample sample;
    sample.fitResidual = LandmarkGeometry::medianValue(fitResiduals);
    sample.probeResidual = LandmarkGeometry::medianValue(probeLengths);
    sample.coherence = meanLength > 1e-8 ? std::hypot(meanVector.x(), meanVector.y()) / meanLength : 0.0;
    sample.motionMagnitude = motion / (d * double(fit.source.size()));
    sample.excessRatio = sample.probeResidual / std::max(sample.fitResidual, 0.002);
    return sample;
}

std::optional<double> yawRangeDegrees(const QList<LivenessFrame> &frames)
{
    QList<double> degrees;
    for (const LivenessFrame &frame : frames)
        if (frame.yaw)
            degrees.append(double(*frame.yaw) * 180.0 / M_PI);
    if (degrees.size() < 3)
        return std::nullopt;
    const auto [low, high] = std::minmax_element(degrees.begin(), degrees.end());
    return *high - *low;
}

QMap<QString, double> diagnosticRatios(const LivenessFrame *frame)
{
    QMap<QString, double> ratios;
    if (!frame)
        return ratios;
    std::array<QList<QPointF>, 10> byRegion;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const LandmarkPoint &p : frame->landmarks) {
        byRegion[size_t(p.region)].append(p.point);
        if (!any) {
            minX = maxX = p.point.x();
            minY = maxY = p.point.y();
            any = true;
        }
        minX = std::min(minX, p.point.x());
        maxX = std::max(maxX, p.point.x());
        minY = std::min(minY, p.point.y());
        maxY = std::max(maxY, p.point.y());
    }
    const double faceWidth = maxX - minX;
    const double faceHeight = maxY - minY;
    const std::optional<double> iod =
        frame->interocularDistance && *frame->interocularDistance > 0 ? frame->interocularDistance : std::nullopt;

    if (iod)
        ratios.insert(QStringLiteral("interocular"), *iod);
    if (iod && faceWidth > 0)
        ratios.insert(QStringLiteral("eye / faceW"), *iod / faceWidth);

    const auto leftEye = LandmarkGeometry::centroid(byRegion[size_t(LandmarkRegion::leftEye)]);
    const auto rightEye = LandmarkGeometry::centroid(byRegion[size_t(LandmarkRegion::rightEye)]);
    const auto nose = LandmarkGeometry::centroid(byRegion[size_t(LandmarkRegion::nose)]);
    if (!leftEye || !rightEye || !nose || !(faceHeight > 0))
        return ratios;
    const QPointF eyeMidpoint = (*leftEye + *rightEye) / 2.0;
    ratios.insert(QStringLiteral("nose-eye / faceH"), distance(*nose, eyeMidpoint) / faceHeight);

    const QList<QPointF> &lips = byRegion[size_t(LandmarkRegion::outerLips)];
    const auto mouth = LandmarkGeometry::centroid(lips);
    if (!mouth)
        return ratios;
    const double noseMouth = distance(*nose, *mouth);
    ratios.insert(QStringLiteral("nose-mouth / faceH"), noseMouth / faceHeight);
    if (faceWidth > 0) {
        const auto [low, high] = std::minmax_element(lips.begin(), lips.end(),
                                                     [](const QPointF &l, const QPointF &r) { return l.x() < r.x(); });
        ratios.insert(QStringLiteral("mouthW / faceW"), (high->x() - low->x()) / faceWidth);
    }
    if (iod && noseMouth > 0)
        ratios.insert(QStringLiteral("eye / nose-mouth"), *iod / noseMouth);
    return ratios;
}

double rampFactor(double value, double floor, double ceiling)
{
    const double span = ceiling - floor;
    return clamp01((value - floor) / (span > 0.01 ? span : 0.01));
}

} // namespace

QList<FramePair> pairIndices(int count)
{
    QList<FramePair> pairs;
    if (count < 2)
        return pairs;
    for (int i = 0; i + 1 < count; ++i)
        pairs.append({i, i + 1, 1});
    if (count >= 5) {
        const int half = count / 2;
        for (int j = 0; j <= count - half - 1; ++j)
            pairs.append({j, j + half, 2});
    }
    if (count >= 3)
        pairs.append({0, count - 1, 3});
    return pairs;
}

std::pair<float, float> planarScores(double excessRatio, double coherence, int pairsAnalyzed,
                                     const GeometryTuning &tuning)
{
    const double cf = rampFactor(coherence, tuning.coherenceFloor, 1.0);
    const double ef = rampFactor(excessRatio, tuning.excessRatioFloor, tuning.excessRatioCeiling);
    const double nf = clamp01(double(pairsAnalyzed) / 6.0);
    return {float((0.35 + 0.65 * cf) * ef), float((0.5 + 0.5 * cf) * nf)};
}

std::optional<double> weightedMedian(const QList<double> &values, const QList<double> &weights)
{
    if (values.isEmpty() || values.size() != weights.size())
        return std::nullopt;
    QList<std::pair<double, double>> pairs;
    for (qsizetype i = 0; i < values.size(); ++i)
        pairs.append({values[i], weights[i]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (!(total > 0))
        return LandmarkGeometry::medianValue(values);
    double running = 0;
    for (const auto &[value, weight] : pairs) {
        running += weight;
        if (running >= total / 2)
            return value;
    }
    return pairs.last().first;
}

GeometryLivenessResult evaluate(const QList<LivenessFrame> &frames, const GeometryTuning &tuning)
{
    GeometryLivenessResult result;
    const LivenessFrame *newest = frames.isEmpty() ? nullptr : &frames.last();
    result.validLandmarkCount = newest ? int(newest->landmarks.size()) : 0;
    result.diagnosticRatios = diagnosticRatios(newest);
    const int n = int(frames.size());
    if (n < 3)
        return result;

    bool yawPasses = false;
    if (const auto yawRange = yawRangeDegrees(frames)) {
        result.diagnosticRatios.insert(QStringLiteral("yaw range (deg)"), *yawRange);
        yawPasses = *yawRange >= tuning.minimumYawRangeDegrees;
    }

    QList<double> fitResiduals, probeResiduals, excessRatios, coherences, motions, weights;
    for (const FramePair &pair : pairIndices(n)) {
        const auto sample = pairGeometry(frames[pair.from], frames[pair.to]);
        if (!sample) {
            ++result.rejectedPairCount;
            continue;
        }
        if (sample->motionMagnitude < tuning.minimumMotion)
            continue;
        fitResiduals.append(sample->fitResidual);
        probeResiduals.append(sample->probeResidual);
        excessRatios.append(sample->excessRatio);
        coherences.append(sample->coherence);
        motions.append(sample->motionMagnitude);
        weights.append(pair.weight);
        ++result.pairsAnalyzed;
    }
    if (!fitResiduals.isEmpty()) {
        result.medianFitResidual = LandmarkGeometry::medianValue(fitResiduals);
        result.medianProbeResidual = LandmarkGeometry::medianValue(probeResiduals);
        result.excessRatio = weightedMedian(excessRatios, weights);
        result.coherence = weightedMedian(coherences, weights);
        result.motionMagnitude = std::accumulate(motions.begin(), motions.end(), 0.0) / double(motions.size());
    }
    if (yawPasses && result.excessRatio && result.coherence && result.pairsAnalyzed >= 2) {
        const auto [level, confidence] =
            planarScores(*result.excessRatio, *result.coherence, result.pairsAnalyzed, tuning);
        result.planarResidualScore = level;
        result.planarConfidence = confidence;
    }
    return result;
}

} // namespace GeometryLiveness
