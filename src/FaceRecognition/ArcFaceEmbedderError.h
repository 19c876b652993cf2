#pragma once

#include "FaceRecognitionError.h"

// Failures of the ArcFace embedder, each with its user-facing description.
class ArcFaceEmbedderError : public FaceRecognitionError {
public:
    enum class Kind { modelLoadFailed, unexpectedInputSize, unexpectedOutput, modelNotFound, pixelBufferCreationFailed };

    static ArcFaceEmbedderError modelLoadFailed(const QString &reason);
    static ArcFaceEmbedderError unexpectedInputSize(int width, int height, int expectedSide);
    static ArcFaceEmbedderError unexpectedOutput(const QString &detail);
    static ArcFaceEmbedderError modelNotFound();
    static ArcFaceEmbedderError pixelBufferCreationFailed();

    Kind kind() const { return m_kind; }

private:
    ArcFaceEmbedderError(Kind kind, QString description)
        : FaceRecognitionError(std::move(description)), m_kind(kind) {}

    Kind m_kind;
};
