#include "ChannelActivation.h"

#include <gtest/gtest.h>

#include <vector>

// Bias then activation on one channel's plane: the face model's per-channel PReLU takes the fused
// pass, any other activation OpenCV's own, none only the bias.
TEST(ChannelActivation, addsTheBiasThenActivatesEachChannel)
{
    cv::dnn::LayerParams prelu;
    prelu.blobs.push_back(cv::Mat({3, 1}, {0.5f, 0.25f, -2.0f}));
    cv::dnn::LayerParams leaky;
    leaky.set("negative_slope", 0.1f);
    struct Row {
        const char *tag;
        cv::Ptr<cv::dnn::ActivationLayer> layer;
        float negativeSlope[3];
    } rows[] = {
        {"per-channel PReLU", cv::dnn::ChannelsPReLULayer::create(prelu).dynamicCast<cv::dnn::ActivationLayer>(),
         {0.5f, 0.25f, -2.0f}},
        {"leaky ReLU (OpenCV's)", cv::dnn::ReLULayer::create(leaky), {0.1f, 0.1f, 0.1f}},
        {"none", nullptr, {1.0f, 1.0f, 1.0f}},
    };
    // Odd lengths leave a remainder after any vector width.
    const std::vector<float> values = {-3.0f, -1.0f, -0.5f, 0.0f, 0.25f, 1.0f, 2.5f, -7.0f, 4.0f, -0.125f, 9.0f, -2.0f,
                                       0.5f, 3.0f, -4.5f, 6.0f, -0.75f, 1.5f, -9.0f};
    const float bias = 0.5f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ASSERT_TRUE(row.layer || std::string(row.tag) == "none");
        const ChannelActivation activation(row.layer);
        for (int channel = 0; channel < 3; ++channel) {
            std::vector<float> plane = values;
            activation.apply(plane.data(), int(plane.size()), channel, bias);
            for (size_t i = 0; i < values.size(); ++i) {
                const float x = values[i] + bias;
                EXPECT_FLOAT_EQ(plane[i], x > 0 ? x : x * row.negativeSlope[channel]) << "channel " << channel << ", value " << i;
            }
        }
    }
}
