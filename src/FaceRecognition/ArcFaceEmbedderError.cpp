#include "ArcFaceEmbedderError.h"

ArcFaceEmbedderError ArcFaceEmbedderError::modelLoadFailed(const QString &reason)
{
    return {Kind::modelLoadFailed, QStringLiteral("Failed to load the ArcFace Core ML model: ") + reason};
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
            QStringLiteral("ArcFace.mlpackage/mlmodelc not found in the app bundle. Run tools/convert_arcface.py, "
                           "then add brimLet/Models/ArcFace.mlpackage to the Xcode project.")};
}

ArcFaceEmbedderError ArcFaceEmbedderError::pixelBufferCreationFailed()
{
    return {Kind::pixelBufferCreationFailed, QStringLiteral("Couldn't prepare the aligned face image for Core ML.")};
}
