#pragma once

#include <opencv2/core/mat.hpp>

// A 3 x 3 depthwise convolution (one filter per channel) for OpenCV's DNN module, whose own takes
// about a third of the face embedding's time on one core for a tenth of its arithmetic.
namespace DepthwiseConvolution {

struct Shape {
    int stride = 1;
    int padTop = 1, padLeft = 1, padBottom = 1, padRight = 1;
};

// `input` N x C x H x W floats; `weights` C x 1 x 3 x 3; `bias` C floats or empty. Returns
// N x C x OH x OW with OH = (H + padTop + padBottom - 3) / stride + 1, likewise OW.
cv::Mat apply(const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias, const Shape &shape);

// Makes networks loaded from now on use it for their 3 x 3 depthwise convolutions (every other
// convolution stays OpenCV's). Process-wide and idempotent; thread-safe.
void useForNetworks();
// Networks loaded from now on use OpenCV's own again (to compare the two).
void stopUsingForNetworks();

} // namespace DepthwiseConvolution
