#include "ArcFaceEmbedderError.h"

ArcFaceEmbedderError ArcFaceEmbedderError::modelLoadFailed(const QString &reason)
{
    return {Kind::modelLoadFailed, QStringLiteral("Failed to load the ArcFace model: ") + reason};
}

ArcFaceEmbedderError ArcFaceEmbedderError::unexpectedInputSize(int width, int height, int expectedSide)
{
    return {Kind::unexpectedInputSize,
            QStringLiteral("ArcFaceEmbedder expects a %1x%1 aligned image, got %2x%3. Run the face through "
                           "FaceAligner first.")
                .arg(expectedSide)
                .arg(width)
                .arg(height)};
}

ArcFaceEmbedderError ArcFaceEmbedderError::unexpectedOutput(const QString &detail)
{
    return {Kind::unexpectedOutput, QStringLiteral("ArcFace model produced an unexpected output: ") + detail};
}

ArcFaceEmbedderError ArcFaceEmbedderError::modelNotFound()
{
    return {Kind::modelNotFound,
            QStringLiteral("ArcFace.onnx not found in the installed share/brimlet/models or in the build folder's "
                           "models. Run scripts/fetch-model (scripts/setup runs it), then build or install again.")};
}

ArcFaceEmbedderError ArcFaceEmbedderError::pixelBufferCreationFailed()
{
    return {Kind::pixelBufferCreationFailed, QStringLiteral("Couldn't prepare the aligned face image for the ArcFace model.")};
}
