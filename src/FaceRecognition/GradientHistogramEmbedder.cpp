#include "GradientHistogramEmbedder.h"

#include "FaceEmbedderError.h"
#include "OpenCvImage.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>

namespace {
constexpr int side = 128;
constexpr int cellSide = 8;
constexpr int cells = side / cellSide;  // per row and per column
constexpr int bins = 8;
} // namespace

std::vector<float> GradientHistogramEmbedder::embedding(const QImage &image) const
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        throw FaceEmbedderError::noObservation();
    const cv::Mat grey = OpenCvImage::grey(image);
    if (grey.empty())
        throw FaceEmbedderError::noObservation();
    cv::Mat resized;
    cv::resize(grey, resized, cv::Size(side, side), 0, 0, cv::INTER_AREA);
    cv::Mat pixels;
    resized.convertTo(pixels, CV_32F, 1.0 / 255.0);
    cv::Mat dx;
    cv::Mat dy;
    cv::Sobel(pixels, dx, CV_32F, 1, 0, 1);
    cv::Sobel(pixels, dy, CV_32F, 0, 1, 1);

    std::vector<float> histograms(static_cast<size_t>(cells * cells * bins), 0.0f);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float gx = dx.at<float>(y, x);
            const float gy = dy.at<float>(y, x);
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            if (magnitude <= 0)
                continue;
            double angle = std::atan2(gy, gx);
            if (angle < 0)
                angle += std::numbers::pi;
            const int bin = std::min(bins - 1, static_cast<int>(angle / std::numbers::pi * bins));
            const int cell = (y / cellSide) * cells + x / cellSide;
            histograms[static_cast<size_t>(cell * bins + bin)] += magnitude;
        }
    }

    std::vector<float> descriptor(histograms.size());
    for (int cy = 0; cy < cells; ++cy) {
        for (int cx = 0; cx < cells; ++cx) {
            float energy = 0;
            for (int by = cy; by < std::min(cells, cy + 2); ++by) {
                for (int bx = cx; bx < std::min(cells, cx + 2); ++bx) {
                    for (int b = 0; b < bins; ++b) {
                        const float v = histograms[static_cast<size_t>((by * cells + bx) * bins + b)];
                        energy += v * v;
                    }
                }
            }
            const float norm = std::sqrt(energy) + 1e-3f;
            for (int b = 0; b < bins; ++b) {
                const size_t i = static_cast<size_t>((cy * cells + cx) * bins + b);
                descriptor[i] = histograms[i] / norm;
            }
        }
    }
    return descriptor;
}
