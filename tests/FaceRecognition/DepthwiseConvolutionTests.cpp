#include "DepthwiseConvolution.h"

#include "ConvolutionTestSupport.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <opencv2/dnn/all_layers.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each channel filtered on its own by OpenCV's image filter over the zero-padded plane, sampled
// at the stride, then activated by the per-channel slopes below zero (none: left as is).
cv::Mat reference(const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias,
                  const DepthwiseConvolution::Shape &shape, const cv::Mat &slopes)
{
    const int channels = input.size[1];
    const int height = input.size[2];
    const int width = input.size[3];
    const int outHeight = (height + shape.padTop + shape.padBottom - 3) / shape.stride + 1;
    const int outWidth = (width + shape.padLeft + shape.padRight - 3) / shape.stride + 1;
    const int size[] = {1, channels, outHeight, outWidth};
    cv::Mat output(4, size, CV_32F);
    for (int c = 0; c < channels; ++c) {
        const cv::Mat plane(height, width, CV_32F, const_cast<float *>(input.ptr<float>(0, c)));
        cv::Mat padded;
        cv::copyMakeBorder(plane, padded, shape.padTop, shape.padBottom + 2, shape.padLeft, shape.padRight + 2,
                           cv::BORDER_CONSTANT, 0);
        const cv::Mat kernel(3, 3, CV_32F, const_cast<float *>(weights.ptr<float>(c)));
        cv::Mat filtered;
        cv::filter2D(padded, filtered, CV_32F, kernel, cv::Point(0, 0), 0, cv::BORDER_CONSTANT);
        cv::Mat out(outHeight, outWidth, CV_32F, output.ptr<float>(0, c));
        for (int y = 0; y < outHeight; ++y)
            for (int x = 0; x < outWidth; ++x) {
                float value = filtered.at<float>(y * shape.stride, x * shape.stride)
                    + (bias.empty() ? 0.0f : bias.at<float>(c));
                if (!slopes.empty() && value < 0)
                    value *= slopes.at<float>(c);
                out.at<float>(y, x) = value;
            }
    }
    return output;
}

} // namespace

// At every instruction-set level this processor has, with the fused PReLU or none.
TEST(DepthwiseConvolution, equalsEachChannelFilteredOnItsOwn)
{
    struct Row {
        const char *tag;
        int channels, height, width;
        DepthwiseConvolution::Shape shape;
        bool bias, prelu;
    } rows[] = {
        {"stride 1, padded", 5, 14, 14, {1, 1, 1, 1, 1}, true, true},
        {"stride 1, padded, odd sides past whole vectors", 3, 7, 19, {1, 1, 1, 1, 1}, true, true},
        {"stride 1, padded, one row", 2, 1, 9, {1, 1, 1, 1, 1}, false, true},
        {"stride 1, padded, one column", 2, 9, 1, {1, 1, 1, 1, 1}, true, false},
        {"stride 2, padded, odd side", 3, 15, 11, {2, 1, 1, 1, 1}, true, true},
        {"stride 2, even side", 4, 56, 56, {2, 1, 1, 1, 1}, false, false},
        {"stride 2, padded, odd sides past whole vectors", 3, 7, 35, {2, 1, 1, 1, 1}, true, true},
        {"stride 2, padded, smallest plane", 3, 1, 1, {2, 1, 1, 1, 1}, true, true},
        {"stride 2, padded, one row", 2, 1, 6, {2, 1, 1, 1, 1}, false, true},
        {"no padding", 2, 7, 9, {1, 0, 0, 0, 0}, true, true},
        {"padding on one side only", 3, 8, 8, {2, 0, 0, 1, 1}, false, false},
        {"smallest plane", 6, 1, 1, {1, 1, 1, 1, 1}, true, true},
    };
    const std::vector<CpuLevel> levels = runnableCpuLevels();
    cv::RNG rng(7);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const int inputSize[] = {1, row.channels, row.height, row.width};
        cv::Mat input(4, inputSize, CV_32F);
        rng.fill(input, cv::RNG::UNIFORM, -1, 1);
        const int weightSize[] = {row.channels, 1, 3, 3};
        cv::Mat weights(4, weightSize, CV_32F);
        rng.fill(weights, cv::RNG::UNIFORM, -1, 1);
        cv::Mat bias;
        if (row.bias) {
            bias.create(row.channels, 1, CV_32F);
            rng.fill(bias, cv::RNG::UNIFORM, -1, 1);
        }
        cv::Mat slopes;
        cv::Ptr<cv::dnn::ActivationLayer> activation;
        if (row.prelu) {
            activation = ConvolutionTestSupport::randomPrelu(rng, row.channels, slopes);
            ASSERT_TRUE(activation);
        }
        const cv::Mat expected = reference(input, weights, bias, row.shape, slopes);
        for (const CpuLevel level : levels) {
            SCOPED_TRACE("level " + std::to_string(int(level)));
            EXPECT_TRUE(ConvolutionTestSupport::closeTo(DepthwiseConvolution::apply(input, weights, bias, row.shape, activation, level), expected, 1e-5));
        }
    }
}

// Other kernels without padding (the model's last layer covers the whole 7 x 7 plane), summed in
// double as the reference.
TEST(DepthwiseConvolution, unpaddedEqualsEachChannelsWindowSums)
{
    struct Row {
        const char *tag;
        int channels, height, width, kernelHeight, kernelWidth, stride;
        bool prelu;
    } rows[] = {
        {"the whole plane", 5, 7, 7, 7, 7, 1, true},
        {"5 x 3, stride 1", 2, 9, 6, 5, 3, 1, false},
        {"3 x 3, stride 3", 3, 10, 8, 3, 3, 3, true},
        {"1 x 1", 2, 2, 3, 1, 1, 1, false},
    };
    cv::RNG rng(3);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const int inputSize[] = {1, row.channels, row.height, row.width};
        cv::Mat input(4, inputSize, CV_32F);
        rng.fill(input, cv::RNG::UNIFORM, -1, 1);
        const int weightSize[] = {row.channels, 1, row.kernelHeight, row.kernelWidth};
        cv::Mat weights(4, weightSize, CV_32F);
        rng.fill(weights, cv::RNG::UNIFORM, -1, 1);
        cv::Mat bias(row.channels, 1, CV_32F);
        rng.fill(bias, cv::RNG::UNIFORM, -1, 1);
        cv::Mat slopes;
        cv::Ptr<cv::dnn::ActivationLayer> activation;
        if (row.prelu) {
            activation = ConvolutionTestSupport::randomPrelu(rng, row.channels, slopes);
        }
        const int outHeight = (row.height - row.kernelHeight) / row.stride + 1;
        const int outWidth = (row.width - row.kernelWidth) / row.stride + 1;
        const cv::Mat got = DepthwiseConvolution::applyUnpadded(input, weights, bias, row.stride, activation);
        ASSERT_EQ(got.dims, 4);
        ASSERT_EQ(got.size[1], row.channels);
        ASSERT_EQ(got.size[2], outHeight);
        ASSERT_EQ(got.size[3], outWidth);
        for (int c = 0; c < row.channels; ++c)
            for (int y = 0; y < outHeight; ++y)
                for (int x = 0; x < outWidth; ++x) {
                    double sum = bias.at<float>(c);
                    for (int dy = 0; dy < row.kernelHeight; ++dy)
                        for (int dx = 0; dx < row.kernelWidth; ++dx)
                            sum += double(weights.ptr<float>(c)[dy * row.kernelWidth + dx])
                                * input.ptr<float>(0, c)[(y * row.stride + dy) * row.width + x * row.stride + dx];
                    if (row.prelu && sum < 0)
                        sum *= slopes.at<float>(c);
                    EXPECT_NEAR(got.ptr<float>(0, c)[y * outWidth + x], sum, 1e-5) << "channel " << c << " at " << x << ", " << y;
                }
    }
}

// 3 x 3 ones of stride 1 or 2 with any padding, and other kernels without padding, are taken;
// OpenCV keeps padded other kernels and grouped ones that are not depthwise.
TEST(DepthwiseConvolution, takesThreeByThreeAndUnpaddedDepthwiseConvolutions)
{
    struct Row {
        const char *tag;
        int kernel, stride, pad, group;
        bool taken;
    } rows[] = {
        {"3 x 3, padded", 3, 1, 1, 8, true},
        {"3 x 3, stride 2", 3, 2, 1, 8, true},
        {"7 x 7, unpadded", 7, 1, 0, 8, true},
        {"5 x 5, padded", 5, 1, 2, 8, false},
        {"3 x 3, two groups", 3, 1, 1, 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        cv::dnn::LayerParams params =
            ConvolutionTestSupport::convolutionParams(row.kernel, row.stride, row.pad, row.group, 8 / row.group);
        const cv::Ptr<cv::dnn::BaseConvolutionLayer> own = cv::dnn::ConvolutionLayer::create(params);
        EXPECT_EQ(bool(DepthwiseConvolution::makeLayer(params, *own)), row.taken);
    }
}
