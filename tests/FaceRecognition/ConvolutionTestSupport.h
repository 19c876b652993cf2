#pragma once

#include "CpuDispatch.h"
#include "RunnableCpuLevels.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn/all_layers.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace ConvolutionTestSupport {

// A PReLU over `channels` with random slopes (some above one, some negative), which go into
// `slopes` for the reference.
inline cv::Ptr<cv::dnn::ActivationLayer> randomPrelu(cv::RNG &rng, int channels, cv::Mat &slopes)
{
    slopes.create(channels, 1, CV_32F);
    rng.fill(slopes, cv::RNG::UNIFORM, -0.5, 1.5);
    cv::dnn::LayerParams params;
    params.blobs.push_back(slopes);
    return cv::dnn::ChannelsPReLULayer::create(params).dynamicCast<cv::dnn::ActivationLayer>();
}

// A convolution's parameters as the model file gives them: eight outputs, no bias, every weight 0.5.
inline cv::dnn::LayerParams convolutionParams(int kernel, int stride, int pad, int group, int inChannelsPerGroup)
{
    cv::dnn::LayerParams params;
    params.type = "Convolution";
    params.set("kernel_size", kernel);
    params.set("stride", stride);
    params.set("pad", pad);
    params.set("group", group);
    params.set("num_output", 8);
    params.set("bias_term", false);
    const int weightSize[] = {8, inChannelsPerGroup, kernel, kernel};
    params.blobs.push_back(cv::Mat(4, weightSize, CV_32F, cv::Scalar(0.5)));
    return params;
}

// A kernel's output against its reference: the same shape, every value within `tolerance`.
inline ::testing::AssertionResult closeTo(const cv::Mat &got, const cv::Mat &expected, double tolerance)
{
    if (got.dims != expected.dims)
        return ::testing::AssertionFailure() << got.dims << " dimensions, expected " << expected.dims;
    for (int d = 0; d < got.dims; ++d)
        if (got.size[d] != expected.size[d])
            return ::testing::AssertionFailure() << "dimension " << d << " is " << got.size[d] << ", expected "
                                                 << expected.size[d];
    const double difference = cv::norm(got, expected, cv::NORM_INF);
    if (difference >= tolerance)
        return ::testing::AssertionFailure() << "values differ by up to " << difference;
    return ::testing::AssertionSuccess();
}

} // namespace ConvolutionTestSupport
