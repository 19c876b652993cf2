#include "PointwiseConvolution.h"

#include "ChannelActivation.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>
#include <opencv2/dnn/layer.hpp>

#include <cblas.h>

#include <algorithm>

namespace PointwiseConvolution {

namespace {

void convolve(const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias, const ChannelActivation &activation,
              cv::Mat &output)
{
    CV_Assert(input.dims == 4 && input.type() == CV_32F && input.isContinuous());
    CV_Assert(weights.type() == CV_32F && weights.isContinuous() && weights.size[0] > 0
              && int(weights.total()) == weights.size[0] * input.size[1]);
    CV_Assert(bias.empty() || (bias.type() == CV_32F && bias.isContinuous() && int(bias.total()) == weights.size[0]));
    const int batches = input.size[0];
    const int channels = input.size[1];
    const int outChannels = weights.size[0];
    const int pixels = input.size[2] * input.size[3];
    const int size[] = {batches, outChannels, input.size[2], input.size[3]};
    output.create(4, size, CV_32F);
    const float *w = weights.ptr<float>();
    const float *b = bias.empty() ? nullptr : bias.ptr<float>();
    // Whole blocks of output channels per thread of OpenCV's; OpenBLAS's own threads stay idle
    // (see makeLayer).
    const int block = 16;
    const int blocks = (outChannels + block - 1) / block;
    for (int n = 0; n < batches; ++n) {
        const float *in = input.ptr<float>(n);
        float *out = output.ptr<float>(n);
        cv::parallel_for_(
            cv::Range(0, blocks),
            [&](const cv::Range &range) {
                const int first = range.start * block;
                const int last = std::min(outChannels, range.end * block);
                cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, last - first, pixels, channels, 1.0f,
                            w + size_t(first) * channels, channels, in, pixels, 0.0f, out + size_t(first) * pixels,
                            pixels);
                for (int c = first; c < last; ++c)
                    activation.apply(out + size_t(c) * pixels, pixels, c, b ? b[c] : 0.0f);
            },
            cv::getNumThreads());
    }
}

class Layer final : public OwnConvolutionLayer {
public:
    using OwnConvolutionLayer::OwnConvolutionLayer;

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int, std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &) const override
    {
        const cv::dnn::MatShape &in = inputs.at(0);
        outputs.assign(1, cv::dnn::MatShape{in[0], blobs.at(0).size[0], in[2], in[3]});
        return false;
    }

protected:
    void convolve(const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias, const ChannelActivation &activation,
                  cv::Mat &output) const override
    {
        PointwiseConvolution::convolve(input, weights, bias, activation, output);
    }
};

} // namespace

cv::Mat apply(const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias)
{
    cv::Mat output;
    convolve(input, weights, bias, ChannelActivation(), output);
    return output;
}

cv::Ptr<cv::dnn::Layer> makeLayer(const cv::dnn::LayerParams &params, const cv::dnn::BaseConvolutionLayer &own)
{
    const cv::Mat weights = params.blobs.empty() ? cv::Mat() : params.blobs[0];
    const bool pointwise = weights.dims == 4 && weights.type() == CV_32F && weights.isContinuous()
        && weights.size[2] == 1 && weights.size[3] == 1 && params.get<int>("group", 1) == 1
        && params.blobs.size() <= 2
        && (params.blobs.size() < 2
            || (params.blobs[1].type() == CV_32F && int(params.blobs[1].total()) == weights.size[0]))
        && own.kernel_size == std::vector<size_t>{1, 1} && own.strides == std::vector<size_t>{1, 1}
        && own.dilations == std::vector<size_t>{1, 1} && own.pads_begin == std::vector<size_t>{0, 0}
        && own.pads_end == std::vector<size_t>{0, 0} && own.padMode.empty();
    if (!pointwise)
        return {};
    // Products this small gain nothing from OpenBLAS's threads, whose waiting spins would add to
    // the scan's CPU time; the work is spread by OpenCV instead. Nothing else in the program
    // multiplies large matrices.
    static const bool oneThread = [] {
        openblas_set_num_threads(1);
        return true;
    }();
    (void)oneThread;
    return cv::makePtr<Layer>(params);
}

} // namespace PointwiseConvolution
