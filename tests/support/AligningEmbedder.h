#pragma once

#include "FaceEmbedder.h"
#include "FaceRecognitionError.h"

// An embedder that, like the face model, takes only the aligned 112 x 112 face, without a model
// file: a pipeline that hands it anything else fails.
class AligningEmbedder : public FaceEmbedder {
public:
    QString name() const override { return QStringLiteral("aligning stand-in"); }
    QString modelIdentifier() const override { return QStringLiteral("aligning-stand-in"); }
    int embeddingDimension() const override { return 3; }
    bool requiresAlignment() const override { return true; }
    std::vector<float> embedding(const QImage &image) const override
    {
        if (image.size() != QSize(112, 112))
            throw FaceRecognitionError(QStringLiteral("not aligned"));
        return {1, 0, 0};
    }
};
