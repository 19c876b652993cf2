#pragma once

#include <opencv2/dnn/all_layers.hpp>

// The activation that follows one of the program's own convolutions, run on each output channel's
// plane as it is made. A per-channel PReLU (the face model's) is done here in the same pass as
// the bias; any other activation is OpenCV's own.
class ChannelActivation {
public:
    ChannelActivation() = default;
    // `layer` may be null: then only the bias is added.
    explicit ChannelActivation(const cv::Ptr<cv::dnn::ActivationLayer> &layer);

    // plane[i] = activation(plane[i] + bias) for the given output channel.
    void apply(float *plane, int length, int channel, float bias) const;

private:
    cv::Ptr<cv::dnn::ActivationLayer> m_layer;
    const float *m_slopes = nullptr;  // into m_layer's weights
    int m_slopeCount = 0;
};
