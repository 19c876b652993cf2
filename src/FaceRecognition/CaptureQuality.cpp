#include "CaptureQuality.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace CaptureQuality {

namespace {
constexpr double blurredSharpness = 15.0;  // a face blurred beyond recognition
constexpr double crispSharpness = 300.0;  // a crisp photograph
constexpr double smallestWidth = 40.0;
constexpr double fullWidth = 160.0;
constexpr double largestTurn = 1.2;  // radians
constexpr int measuredWidth = 96;
} // namespace

double sharpnessFactor(double sharpness)
{
    if (!(sharpness > blurredSharpness))
        return 0;
    const double ramp = std::log(sharpness / blurredSharpness) / std::log(crispSharpness / blurredSharpness);
    return std::min(ramp, 1.0);
}

double sizeFactor(double faceWidth)
{
    return std::clamp((faceWidth - smallestWidth) / (fullWidth - smallestWidth), 0.0, 1.0);
}

double exposureFactor(double meanGrey)
{
    if (meanGrey < 70)
        return std::clamp((meanGrey - 10) / 60, 0.0, 1.0);
    if (meanGrey > 190)
        return std::clamp((250 - meanGrey) / 60, 0.0, 1.0);
    return 1;
}

double frontalityFactor(std::optional<double> yaw, std::optional<double> pitch)
{
    const double turn = std::hypot(yaw.value_or(0), pitch.value_or(0)) / largestTurn;
    return std::clamp(1 - turn * turn, 0.0, 1.0);
}

float score(const Measurements &m)
{
    const double q = sharpnessFactor(m.sharpness) * frontalityFactor(m.yaw, m.pitch)
        * std::sqrt(sizeFactor(m.faceWidth)) * std::sqrt(exposureFactor(m.meanGrey));
    return static_cast<float>(std::clamp(q, 0.0, 1.0));
}

std::optional<Measurements> measure(const cv::Mat &grey, const QRectF &box, std::optional<double> yaw,
                                    std::optional<double> pitch)
{
    const cv::Rect wanted(static_cast<int>(std::floor(box.x())), static_cast<int>(std::floor(box.y())),
                          static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())));
    const cv::Rect inside = wanted & cv::Rect(0, 0, grey.cols, grey.rows);
    if (inside.width < 2 || inside.height < 2)
        return std::nullopt;

    const cv::Mat face = grey(inside);
    const double scale = double(measuredWidth) / inside.width;
    cv::Mat normalised;
    cv::resize(face, normalised,
               cv::Size(measuredWidth, std::max(2, static_cast<int>(std::lround(inside.height * scale)))), 0, 0,
               scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::Mat laplacian;
    cv::Laplacian(normalised, laplacian, CV_32F);
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(laplacian, mean, deviation);

    Measurements m;
    m.sharpness = deviation[0] * deviation[0];
    m.faceWidth = box.width();
    m.meanGrey = cv::mean(face)[0];
    m.yaw = yaw;
    m.pitch = pitch;
    return m;
}

} // namespace CaptureQuality

