#include "ArcFaceEmbedder.h"

#include "ArcFaceEmbedderError.h"
#include "ConvolutionLayers.h"
#include "FaceEmbedding.h"
#include "InstallLayout.h"
#include "OpenCvImage.h"

#include <QDir>
#include <QFileInfo>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <mutex>

struct ArcFaceEmbedder::Model {
    cv::dnn::Net net;
    std::mutex mutex;  // one forward pass at a time on the shared network
};

ArcFaceEmbedder::ArcFaceEmbedder()
    : ArcFaceEmbedder(defaultModelFolders())
{
}

ArcFaceEmbedder::ArcFaceEmbedder(const QStringList &modelFolders)
{
    for (const QString &resourceName : {QStringLiteral("ArcFace"), QStringLiteral("w600k_mbf")}) {
        for (const QString &folder : modelFolders) {
            const QFileInfo candidate(QDir(folder).filePath(resourceName + QStringLiteral(".onnx")));
            if (candidate.isFile()) {
                m_modelPath = candidate.absoluteFilePath();
                break;
            }
        }
        if (!m_modelPath.isEmpty())
            break;
    }
    if (m_modelPath.isEmpty())
        throw ArcFaceEmbedderError::modelNotFound();

    auto model = std::make_unique<Model>();
    ConvolutionLayers::useForNetworks();
    try {
        model->net = cv::dnn::readNetFromONNX(m_modelPath.toStdString());
    } catch (const cv::Exception &error) {
        throw ArcFaceEmbedderError::modelLoadFailed(QString::fromStdString(error.msg));
    }
    if (model->net.empty())
        throw ArcFaceEmbedderError::modelLoadFailed(QStringLiteral("the network is empty"));
    model->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    model->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    m_model = std::move(model);
}

ArcFaceEmbedder::~ArcFaceEmbedder() = default;

QStringList ArcFaceEmbedder::defaultModelFolders()
{
    return InstallLayout::forRunningProgram().modelFolders();
}

std::vector<float> ArcFaceEmbedder::embedding(const QImage &image) const
{
    if (image.width() != inputSide || image.height() != inputSide)
        throw ArcFaceEmbedderError::unexpectedInputSize(image.width(), image.height(), inputSide);

    // The input buffer: 8-bit BGRA, as drawn; then the model's own conversion to scaled RGB planes.
    QImage storage;
    const cv::Mat bgra = OpenCvImage::bgraView(image, storage);
    if (bgra.empty())
        throw ArcFaceEmbedderError::pixelBufferCreationFailed();
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    const cv::Mat blob = cv::dnn::blobFromImage(bgr, 1.0 / 128.0, cv::Size(inputSide, inputSide),
                                                cv::Scalar(127, 127, 127), /*swapRB*/ true, /*crop*/ false, CV_32F);

    cv::Mat output;
    {
        std::lock_guard lock(m_model->mutex);
        try {
            m_model->net.setInput(blob);
            output = m_model->net.forward().clone();
        } catch (const cv::Exception &error) {
            throw ModelEvaluationError(QStringLiteral("The face model could not be evaluated: ")
                                       + QString::fromStdString(error.msg));
        }
    }
    if (output.empty() || output.depth() != CV_32F)
        throw ArcFaceEmbedderError::unexpectedOutput(QStringLiteral("no 'embedding' output found"));
    const size_t count = output.total();
    if (count != static_cast<size_t>(outputLength))
        throw ArcFaceEmbedderError::unexpectedOutput(QStringLiteral("expected %1 floats, got %2").arg(outputLength).arg(count));
    const float *values = output.ptr<float>();
    return FaceEmbedding::l2Normalized(std::vector<float>(values, values + count));
}
