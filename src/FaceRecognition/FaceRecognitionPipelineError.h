#pragma once

#include "FaceRecognitionError.h"

class FaceRecognitionPipelineError : public FaceRecognitionError {
public:
    enum class Kind { noFaceDetected, alignmentFailed };

    static FaceRecognitionPipelineError noFaceDetected()
    {
        return {Kind::noFaceDetected, QStringLiteral("No face detected in frame.")};
    }
    static FaceRecognitionPipelineError alignmentFailed()
    {
        return {Kind::alignmentFailed, QStringLiteral("Could not align the detected face.")};
    }

    Kind kind() const { return m_kind; }
    bool operator==(const FaceRecognitionPipelineError &other) const { return m_kind == other.m_kind; }

private:
    FaceRecognitionPipelineError(Kind kind, QString description)
        : FaceRecognitionError(std::move(description)), m_kind(kind) {}

    Kind m_kind;
};
