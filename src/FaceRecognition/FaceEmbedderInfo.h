#pragma once

#include <QString>

// What the enrolment store reads of an embedder: the embedding space its samples belong to.
struct FaceEmbedderInfo {
    QString modelIdentifier;
    qint64 embeddingDimension = 0;

    // Any embedder with modelIdentifier() and embeddingDimension().
    template <typename Embedder>
    static FaceEmbedderInfo of(const Embedder &embedder)
    {
        return {embedder.modelIdentifier(), qint64(embedder.embeddingDimension())};
    }
};
