#include "LandmarkGeometry.h"

#include <algorithm>
#include <cmath>

namespace LandmarkGeometry {

namespace {

constexpr double kPivotEpsilon = 1e-12;

// Maps p to scale * (p - centre).
struct SimilarityNorm {
    double scale = 1;
    QPointF centre;

    QPointF apply(const QPointF &p) const { return (p - centre) * scale; }
};

std::optional<SimilarityNorm> normalizingTransform(const QList<QPointF> &points)
{
    const std::optional<QPointF> middle = centroid(points);
    if (!middle)
        return std::nullopt;
    const QPointF centre = *middle;
    double distance = 0;
    for (const QPointF &p : points)
        distance += std::hypot(p.x() - centre.x(), p.y() - centre.y());
    const double mean = distance / double(points.size());
    if (!(mean > 1e-8))
        return std::nullopt;
    return SimilarityNorm{1.4142135623730951 / mean, centre};
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

Matrix3 multiply(const Matrix3 &a, const Matrix3 &b)
{
    Matrix3 result{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                result[r][c] += a[r][k] * b[k][c];
    return result;
}

// Pixel-space homography: Tdst^-1 * H * Tsrc.
Homography denormalizeHomography(const Homography &normalized, const SimilarityNorm &source,
                                 const SimilarityNorm &destination)
{
    const double s = source.scale;
    const Matrix3 tSource{{{s, 0, -s * source.centre.x()}, {0, s, -s * source.centre.y()}, {0, 0, 1}}};
    const double inv = 1.0 / destination.scale;
    const Matrix3 tDestinationInverse{
        {{inv, 0, destination.centre.x()}, {0, inv, destination.centre.y()}, {0, 0, 1}}};
    return Homography{multiply(tDestinationInverse, multiply(normalized.h, tSource))};
}

} // namespace

QPointF Homography::project(const QPointF &point) const
{
    const double x = point.x();
    const double y = point.y();
    const double w = h[2][0] * x + h[2][1] * y + h[2][2];
    if (!(std::abs(w) > 1e-12))
        return point;
    return {(h[0][0] * x + h[0][1] * y + h[0][2]) / w, (h[1][0] * x + h[1][1] * y + h[1][2]) / w};
}

QList<QPointF> imagePoints(const FaceLandmarkRegion &region, const QSizeF &imageSize)
{
    QList<QPointF> points = region.pointsInImage(imageSize);
    for (QPointF &p : points)
        p.setY(imageSize.height() - p.y());
    return points;
}

std::optional<QPointF> centroid(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return std::nullopt;
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return sum / double(points.size());
}

std::optional<QPointF> centroid(const FaceLandmarkRegion &region, const QSizeF &imageSize)
{
    return centroid(imagePoints(region, imageSize));
}

namespace {
std::optional<QPointF> eyeCentre(const std::optional<FaceLandmarkRegion> &pupil,
                                 const std::optional<FaceLandmarkRegion> &eye, const QSizeF &imageSize)
{
    if (pupil && pupil->pointCount() > 0)
        return centroid(*pupil, imageSize);
    if (eye && eye->pointCount() > 0)
        return centroid(*eye, imageSize);
    return std::nullopt;
}
} // namespace

std::optional<double> interocularDistance(const FaceLandmarks &landmarks, const QSizeF &imageSize)
{
    const auto left = eyeCentre(landmarks.leftPupil, landmarks.leftEye, imageSize);
    const auto right = eyeCentre(landmarks.rightPupil, landmarks.rightEye, imageSize);
    if (!left || !right)
        return std::nullopt;
    return std::hypot(left->x() - right->x(), left->y() - right->y());
}

std::optional<double> boundingBoxAspectRatio(const FaceLandmarkRegion &region, const QSizeF &imageSize)
{
    const QList<QPointF> points = imagePoints(region, imageSize);
    if (points.size() < 3)
        return std::nullopt;
    double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double width = maxX - minX;
    if (!(width > 0))
        return std::nullopt;
    return (maxY - minY) / width;
}

QList<LandmarkPoint> allPoints(const FaceLandmarks &landmarks, const QSizeF &imageSize)
{
    const std::array<std::pair<LandmarkRegion, const std::optional<FaceLandmarkRegion> *>, 10> regions{{
        {LandmarkRegion::leftEye, &landmarks.leftEye},
        {LandmarkRegion::rightEye, &landmarks.rightEye},
        {LandmarkRegion::leftEyebrow, &landmarks.leftEyebrow},
        {LandmarkRegion::rightEyebrow, &landmarks.rightEyebrow},
        {LandmarkRegion::nose, &landmarks.nose},
        {LandmarkRegion::noseCrest, &landmarks.noseCrest},
        {LandmarkRegion::outerLips, &landmarks.outerLips},
        {LandmarkRegion::innerLips, &landmarks.innerLips},
        {LandmarkRegion::faceContour, &landmarks.faceContour},
        {LandmarkRegion::medianLine, &landmarks.medianLine},
    }};
    QList<LandmarkPoint> result;
    for (const auto &[region, source] : regions) {
        if (!source->has_value())
            continue;
        const QList<QPointF> points = imagePoints(**source, imageSize);
        for (int i = 0; i < points.size(); ++i)
            result.append(LandmarkPoint{points[i], region, i});
    }
    return result;
}

std::optional<QTransform> solveSimilarityTransform(const QList<QPointF> &from, const QList<QPointF> &to)
{
    if (from.size() < 2 || from.size() != to.size())
        return std::nullopt;
    const double n = double(from.size());
    QPointF ms, md;
    for (int i = 0; i < from.size(); ++i) {
        ms += from[i];
        md += to[i];
    }
    ms /= n;
    md /= n;
    double sumSquares = 0, dot = 0, cross = 0;
    for (int i = 0; i < from.size(); ++i) {
        const QPointF s = from[i] - ms;
        const QPointF d = to[i] - md;
        sumSquares += s.x() * s.x() + s.y() * s.y();
        dot += s.x() * d.x() + s.y() * d.y();
        cross += s.x() * d.y() - s.y() * d.x();
    }
    if (!(sumSquares > 0))
        return std::nullopt;
    const double a = dot / sumSquares;
    const double b = cross / sumSquares;
    const double tx = md.x() - (a * ms.x() - b * ms.y());
    const double ty = md.y() - (b * ms.x() + a * ms.y());
    // QTransform maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy).
    return QTransform(a, b, -b, a, tx, ty);
}

std::optional<Homography> solveHomography(const QList<QPointF> &from, const QList<QPointF> &to,
                                          const std::optional<QList<double>> &weights)
{
    if (from.size() < 4 || to.size() != from.size())
        return std::nullopt;
    if (weights && weights->size() != from.size())
        return std::nullopt;
    const auto tSource = normalizingTransform(from);
    const auto tDestination = normalizingTransform(to);
    if (!tSource || !tDestination)
        return std::nullopt;

    QList<QList<double>> m(8, QList<double>(8, 0.0));
    QList<double> v(8, 0.0);
    const auto accumulate = [&](const std::array<double, 8> &row, double value) {
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k)
                m[j][k] += row[j] * row[k];
            v[j] += row[j] * value;
        }
    };
    for (int i = 0; i < from.size(); ++i) {
        double weight = 1;
        if (weights) {
            weight = (*weights)[i];
            if (!(weight > 0))
                continue;
        }
        const QPointF s = tSource->apply(from[i]);
        const QPointF d = tDestination->apply(to[i]);
        const double u = s.x(), vv = s.y(), x = d.x(), y = d.y();
        const double r = std::sqrt(weight);
        accumulate({r * u, r * vv, r, 0, 0, 0, -r * x * u, -r * x * vv}, r * x);
        accumulate({0, 0, 0, r * u, r * vv, r, -r * y * u, -r * y * vv}, r * y);
    }
    const auto solution = solveLinearSystem(std::move(m), std::move(v));
    if (!solution)
        return std::nullopt;
    const QList<double> &p = *solution;
    const Homography normalized{{{{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {p[6], p[7], 1.0}}}};
    return denormalizeHomography(normalized, *tSource, *tDestination);
}

std::optional<Homography> solveRobustHomography(const QList<QPointF> &from, const QList<QPointF> &to)
{
    auto current = solveHomography(from, to);
    if (!current)
        return std::nullopt;
    const int count = int(std::min(from.size(), to.size()));
    for (int pass = 0; pass < 2; ++pass) {
        QList<double> residuals;
        residuals.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QPointF projected = current->project(from[i]);
            residuals.append(std::hypot(to[i].x() - projected.x(), to[i].y() - projected.y()));
        }
        // Tukey's biweight constant times the normal consistency factor of the median.
        const double scale = std::max(medianValue(residuals), 0.0001) * 6.945981;
        QList<double> weights;
        weights.reserve(count);
        int positive = 0;
        for (double r : residuals) {
            const double u = r / scale;
            const double w = u >= 1 ? 0.0 : (1 - u * u) * (1 - u * u);
            weights.append(w);
            if (w > 0)
                ++positive;
        }
        if (positive < 6)
            weights = QList<double>(from.size(), 1.0);
        if (const auto refit = solveHomography(from, to, weights))
            current = refit;
    }
    return current;
}

double medianValue(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[mid];
    return (values[mid - 1] + values[mid]) / 2;
}

std::optional<QList<double>> solveLinearSystem(QList<QList<double>> a, QList<double> b)
{
    const qsizetype n = a.size();
    if (b.size() != n)
        return std::nullopt;
    for (const QList<double> &row : a)
        if (row.size() != n)
            return std::nullopt;
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype pivot = i;
        double largest = std::abs(a[i][i]);
        for (qsizetype j = i + 1; j < n; ++j) {
            if (std::abs(a[j][i]) > largest) {
                largest = std::abs(a[j][i]);
                pivot = j;
            }
        }
        if (!(largest >= kPivotEpsilon))
            return std::nullopt;
        if (pivot != i) {
            std::swap(a[pivot], a[i]);
            std::swap(b[pivot], b[i]);
        }
        for (qsizetype j = i + 1; j < n; ++j) {
            const double f = a[j][i] / a[i][i];
            for (qsizetype k = i; k < n; ++k)
                a[j][k] -= f * a[i][k];
            b[j] -= f * b[i];
        }
    }
    QList<double> x(n, 0.0);
    for (qsizetype i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (qsizetype k = i + 1; k < n; ++k)
            sum -= a[i][k] * x[k];
        if (!(std::abs(a[i][i]) > kPivotEpsilon))
            return std::nullopt;
        x[i] = sum / a[i][i];
    }
    return x;
}

} // namespace LandmarkGeometry
