#pragma once

#include <QImage>
#include <QString>

#include <vector>

// Turns one face image into an embedding. Implementations keep no mutable state visible to the
// caller and may be called from any thread.
class FaceEmbedder {
public:
    virtual ~FaceEmbedder() = default;

    virtual QString name() const = 0;             // for display
    virtual QString modelIdentifier() const = 0;  // the embedding space, stored with identities
    virtual int embeddingDimension() const = 0;   // the declared length, stored with identities
    // True when embedding() must be given the 112 x 112 image of FaceAligner.
    virtual bool requiresAlignment() const = 0;
    // Throws a FaceRecognitionError (the embedder's own error type) on failure.
    virtual std::vector<float> embedding(const QImage &image) const = 0;
};
