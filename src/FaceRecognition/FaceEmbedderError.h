#pragma once

#include "FaceRecognitionError.h"

// Failures of the feature-print embedder, each with its user-facing description.
class FaceEmbedderError : public FaceRecognitionError {
public:
    enum class Kind { noObservation, unsupportedElementType };

    static FaceEmbedderError noObservation()
    {
        return {Kind::noObservation, QStringLiteral("The built-in descriptor produced no feature print for this image.")};
    }
    static FaceEmbedderError unsupportedElementType()
    {
        return {Kind::unsupportedElementType, QStringLiteral("Feature print used an unexpected element type.")};
    }

    Kind kind() const { return m_kind; }

private:
    FaceEmbedderError(Kind kind, QString description)
        : FaceRecognitionError(std::move(description)), m_kind(kind) {}

    Kind m_kind;
};
