#pragma once

#include "FaceEmbedder.h"

// The fallback embedder, used when the ArcFace model cannot be loaded: a generic image descriptor
// of the padded face crop (any size). The crop is turned grey and resized to 128 x 128; its
// gradients are binned by orientation (8 unsigned bins over 180 degrees, weighted by magnitude)
// in each cell of a 16 x 16 grid of 8 x 8 pixels, and every cell's histogram is divided by the
// L2 norm of the 2 x 2 block of cells it starts (clipped at the image's edge) so that lighting and
// contrast cancel out: 16 x 16 x 8 = 2048 values, deterministic, not normalised as a whole.
class GradientHistogramEmbedder final : public FaceEmbedder {
public:
    GradientHistogramEmbedder(QString name, QString modelIdentifier, int embeddingDimension, bool requiresAlignment)
        : m_name(std::move(name)), m_modelIdentifier(std::move(modelIdentifier)),
          m_embeddingDimension(embeddingDimension), m_requiresAlignment(requiresAlignment)
    {
    }

    QString name() const override { return m_name; }
    QString modelIdentifier() const override { return m_modelIdentifier; }
    int embeddingDimension() const override { return m_embeddingDimension; }
    bool requiresAlignment() const override { return m_requiresAlignment; }
    // Throws FaceEmbedderError::noObservation for an empty image.
    std::vector<float> embedding(const QImage &image) const override;

    static constexpr int descriptorLength = 2048;

private:
    QString m_name;
    QString m_modelIdentifier;
    int m_embeddingDimension;
    bool m_requiresAlignment;
};
