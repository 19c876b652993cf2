#include "RectangleDetector.h"

#include "CannyEdges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace RectangleDetector {

namespace {

struct Candidate {
    std::array<cv::Point2d, 4> corners;
    cv::Rect2d bounds;
    float confidence = 0;
};

double length(const cv::Point2d &a, const cv::Point2d &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// NaN when a side has no length or a corner is not finite.
double cornerAngleDegrees(const cv::Point2d &previous, const cv::Point2d &corner, const cv::Point2d &next)
{
    const cv::Point2d u = previous - corner;
    const cv::Point2d v = next - corner;
    const double cosine = (u.x * v.x + u.y * v.y) / (std::hypot(u.x, u.y) * std::hypot(v.x, v.y));
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
}

// Share of points along the outline that lie on an edge pixel.
float edgeSupport(const std::array<cv::Point2d, 4> &corners, const cv::Mat &edgeBand)
{
    int samples = 0;
    int onEdge = 0;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = corners[i];
        const cv::Point2d b = corners[(i + 1) % 4];
        const int steps = std::max(1, int(std::ceil(length(a, b))));
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps;
            const int x = int(std::lround(a.x + (b.x - a.x) * t));
            const int y = int(std::lround(a.y + (b.y - a.y) * t));
            ++samples;
            if (x >= 0 && y >= 0 && x < edgeBand.cols && y < edgeBand.rows && edgeBand.at<uchar>(y, x) != 0)
                ++onEdge;
        }
    }
    return samples > 0 ? float(onEdge) / float(samples) : 0.0f;
}

double overlapOverUnion(const cv::Rect2d &a, const cv::Rect2d &b)
{
    const double shared = (a & b).area();
    const double joined = a.area() + b.area() - shared;
    return joined > 0 ? shared / joined : 0.0;
}

std::optional<Candidate> qualify(const std::vector<cv::Point> &contour, const cv::Mat &edgeBand,
                                 const RectangleDetectionRequest &request, double imageShortSide)
{
    // The outline's corners lie on the contour, so its perimeter (at least four times its shorter
    // side) is no longer than the contour: short contours, most of a busy scene's, end here.
    const double contourLength = cv::arcLength(contour, true);
    if (contourLength < 4 * request.minimumSize * imageShortSide)
        return std::nullopt;
    std::vector<cv::Point> polygon;
    cv::approxPolyDP(contour, polygon, 0.02 * contourLength, true);
    if (polygon.size() != 4 || !cv::isContourConvex(polygon))
        return std::nullopt;
    Candidate candidate;
    for (size_t i = 0; i < 4; ++i)
        candidate.corners[i] = cv::Point2d(polygon[i]);
    const auto &c = candidate.corners;

    const double sideA = (length(c[0], c[1]) + length(c[2], c[3])) / 2;
    const double sideB = (length(c[1], c[2]) + length(c[3], c[0])) / 2;
    const double shorter = std::min(sideA, sideB);
    const double longer = std::max(sideA, sideB);
    if (!(longer > 0) || shorter < request.minimumSize * imageShortSide)
        return std::nullopt;
    const double aspect = shorter / longer;
    if (aspect < request.minimumAspectRatio || aspect > request.maximumAspectRatio)
        return std::nullopt;
    if (!cornersAreSquare(c, request.quadratureTolerance))
        return std::nullopt;
    candidate.confidence = edgeSupport(candidate.corners, edgeBand);
    if (candidate.confidence < request.minimumConfidence)
        return std::nullopt;
    candidate.bounds = cv::Rect2d(cv::boundingRect(polygon));
    return candidate;
}

} // namespace

bool cornersAreSquare(const std::array<cv::Point2d, 4> &corners, double toleranceDegrees)
{
    for (size_t i = 0; i < 4; ++i) {
        const double angle = cornerAngleDegrees(corners[(i + 3) % 4], corners[i], corners[(i + 1) % 4]);
        // Written so that a NaN angle or tolerance fails the test.
        if (!(std::abs(angle - 90.0) <= toleranceDegrees))
            return false;
    }
    return true;
}

std::optional<QList<RectangleObservation>> detectRectangles(const cv::Mat &image,
                                                            const RectangleDetectionRequest &request)
{
    if (image.empty() || image.depth() != CV_8U)
        return std::nullopt;
    cv::Mat grey;
    switch (image.channels()) {
    case 1:
        grey = image;
        break;
    case 3:
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        return std::nullopt;
    }

    cv::Mat blurred, edges, contourSource, edgeBand;
    cv::GaussianBlur(grey, blurred, cv::Size(5, 5), 0);
    CannyEdges::detect(blurred, edges, 30, 90);
    // Closing small gaps keeps a bezel's outline one closed contour.
    cv::dilate(edges, contourSource, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::dilate(edges, edgeBand, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(contourSource, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);

    const double shortSide = std::min(image.cols, image.rows);
    std::vector<Candidate> candidates;
    for (const auto &contour : contours)
        if (const auto candidate = qualify(contour, edgeBand, request, shortSide))
            candidates.push_back(*candidate);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &l, const Candidate &r) {
        return l.confidence != r.confidence ? l.confidence > r.confidence : l.bounds.area() > r.bounds.area();
    });

    // The two sides of one thick edge give the same rectangle twice: keep the better one.
    QList<RectangleObservation> observations;
    std::vector<cv::Rect2d> kept;
    const double width = image.cols;
    const double height = image.rows;
    for (const Candidate &candidate : candidates) {
        if (int(observations.size()) >= request.maximumObservations)
            break;
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const cv::Rect2d &r) {
            return overlapOverUnion(r, candidate.bounds) > 0.85;
        });
        if (duplicate)
            continue;
        kept.push_back(candidate.bounds);
        const cv::Rect2d &b = candidate.bounds;
        observations.append(RectangleObservation{
            QRectF(b.x / width, 1.0 - (b.y + b.height) / height, b.width / width, b.height / height),
            candidate.confidence});
    }
    return observations;
}

} // namespace RectangleDetector
