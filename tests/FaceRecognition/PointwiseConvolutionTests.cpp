#include "PointwiseConvolution.h"

#include "ConvolutionTestSupport.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn/all_layers.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every output value summed in double over the input channels, then activated by the per-channel
// slopes below zero (none: left as is).
cv::Mat reference(const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias, const cv::Mat &slopes)
{
    const int batches = input.size[0], channels = input.size[1], height = input.size[2], width = input.size[3];
    const int outChannels = weights.size[0];
    const int size[] = {batches, outChannels, height, width};
    cv::Mat output(4, size, CV_32F);
    const int pixels = height * width;
    for (int n = 0; n < batches; ++n)
        for (int k = 0; k < outChannels; ++k)
            for (int p = 0; p < pixels; ++p) {
                double sum = bias.empty() ? 0.0 : bias.at<float>(k);
                for (int c = 0; c < channels; ++c)
                    sum += double(weights.ptr<float>(k)[c]) * input.ptr<float>(n, c)[p];
                if (!slopes.empty() && sum < 0)
                    sum *= slopes.at<float>(k);
                output.ptr<float>(n, k)[p] = float(sum);
            }
    return output;
}

} // namespace

// At every instruction-set level this processor has: tiles cut by output channels and pixels
// that are not whole vectors or whole tiles, planes smaller than a vector, the fused PReLU.
TEST(PointwiseConvolution, equalsTheSumOverInputChannelsAtEachPixel)
{
    struct Row {
        const char *tag;
        int batches, channels, outChannels, height, width;
        bool bias, prelu;
    } rows[] = {
        {"the model's first expansion", 1, 64, 128, 56, 56, true, true},
        {"output channels not a whole block", 1, 7, 37, 5, 3, true, true},
        {"fewer output channels than a tile has rows", 1, 19, 3, 7, 7, true, true},
        {"pixels one past whole vectors", 1, 33, 16, 7, 7, false, true},
        {"one pixel", 1, 512, 512, 1, 1, false, false},
        {"one pixel, channels not whole vectors", 1, 35, 7, 1, 1, true, true},
        {"two pixels", 1, 17, 9, 1, 2, true, true},
        {"three pixels", 1, 5, 13, 3, 1, true, false},
        {"one input channel", 1, 1, 4, 9, 11, true, true},
        {"two images", 2, 12, 20, 6, 6, true, true},
    };
    const std::vector<CpuLevel> levels = runnableCpuLevels();
    cv::RNG rng(11);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const int inputSize[] = {row.batches, row.channels, row.height, row.width};
        cv::Mat input(4, inputSize, CV_32F);
        rng.fill(input, cv::RNG::UNIFORM, -1, 1);
        const int weightSize[] = {row.outChannels, row.channels, 1, 1};
        cv::Mat weights(4, weightSize, CV_32F);
        rng.fill(weights, cv::RNG::UNIFORM, -1, 1);
        cv::Mat bias;
        if (row.bias) {
            bias.create(row.outChannels, 1, CV_32F);
            rng.fill(bias, cv::RNG::UNIFORM, -1, 1);
        }
        cv::Mat slopes;
        cv::Ptr<cv::dnn::ActivationLayer> activation;
        if (row.prelu) {
            activation = ConvolutionTestSupport::randomPrelu(rng, row.outChannels, slopes);
            ASSERT_TRUE(activation);
        }
        const cv::Mat expected = reference(input, weights, bias, slopes);
        for (const CpuLevel level : levels) {
            SCOPED_TRACE("level " + std::to_string(int(level)));
            EXPECT_TRUE(ConvolutionTestSupport::closeTo(PointwiseConvolution::apply(input, weights, bias, activation, level), expected, 1e-4));
        }
    }
}

// Only plain 1 x 1 convolutions are taken; OpenCV keeps strided, padded and grouped ones.
TEST(PointwiseConvolution, takesOnlyPlainOneByOneConvolutions)
{
    struct Row {
        const char *tag;
        int kernel, stride, pad, group, inChannels;
        bool taken;
    } rows[] = {
        {"plain", 1, 1, 0, 1, 8, true},
        {"strided", 1, 2, 0, 1, 8, false},
        {"padded", 1, 1, 1, 1, 8, false},
        {"grouped", 1, 1, 0, 2, 4, false},
        {"3 x 3", 3, 1, 1, 1, 8, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        cv::dnn::LayerParams params =
            ConvolutionTestSupport::convolutionParams(row.kernel, row.stride, row.pad, row.group, row.inChannels);
        const cv::Ptr<cv::dnn::BaseConvolutionLayer> own = cv::dnn::ConvolutionLayer::create(params);
        EXPECT_EQ(bool(PointwiseConvolution::makeLayer(params, *own)), row.taken);
    }
}
