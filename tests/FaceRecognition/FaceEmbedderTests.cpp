#include "ArcFaceEmbedder.h"
#include "ArcFaceEmbedderError.h"
#include "FaceEmbedderError.h"
#include "GradientHistogramEmbedder.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace {

QString modelFixture(const char *name)
{
    return QStringLiteral(BRIMLET_TEST_FIXTURES "/models/") + QString::fromUtf8(name);
}

// A resource folder holding the given fixtures under the given resource names.
struct ModelFolder {
    QTemporaryDir dir;
    ModelFolder(std::initializer_list<std::pair<const char *, const char *>> files)
    {
        for (const auto &[fixture, resourceName] : files)
            QFile::copy(modelFixture(fixture), dir.filePath(QString::fromUtf8(resourceName)));
    }
    QStringList folders() const { return {dir.path()}; }
};

// A few shapes in distinct colours: a stand-in for a face crop.
QImage face(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 170, 150));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 40, 30));
    painter.drawEllipse(QRectF(width * 0.2, height * 0.3, width * 0.2, height * 0.1));
    painter.drawEllipse(QRectF(width * 0.6, height * 0.3, width * 0.15, height * 0.12));
    painter.setBrush(QColor(150, 40, 60));
    painter.drawRect(QRectF(width * 0.3, height * 0.7, width * 0.45, height * 0.08));
    return image;
}

float sumOfSquares(const std::vector<float> &v)
{
    return std::inner_product(v.begin(), v.end(), v.begin(), 0.0f);
}

} // namespace

TEST(ArcFaceEmbedder, findsItsModelByResourceNameOrFails)
{
    struct Row {
        const char *tag;
        std::initializer_list<std::pair<const char *, const char *>> files;
        std::optional<ArcFaceEmbedderError::Kind> failure;
        const char *loaded;
    } rows[] = {
        {"ArcFace", {{"tiny-embedder-512.onnx", "ArcFace.onnx"}}, std::nullopt, "ArcFace.onnx"},
        {"only the second name", {{"tiny-embedder-512.onnx", "w600k_mbf.onnx"}}, std::nullopt, "w600k_mbf.onnx"},
        {"both: the first name wins", {{"tiny-embedder-512.onnx", "ArcFace.onnx"}, {"corrupt.onnx", "w600k_mbf.onnx"}},
         std::nullopt, "ArcFace.onnx"},
        {"neither", {{"tiny-embedder-512.onnx", "other.onnx"}}, ArcFaceEmbedderError::Kind::modelNotFound, ""},
        {"unreadable", {{"corrupt.onnx", "ArcFace.onnx"}}, ArcFaceEmbedderError::Kind::modelLoadFailed, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ModelFolder folder(row.files);
        try {
            const ArcFaceEmbedder embedder(folder.folders());
            EXPECT_FALSE(row.failure);
            EXPECT_TRUE(embedder.modelPath().endsWith(QString::fromUtf8(row.loaded)));
        } catch (const ArcFaceEmbedderError &error) {
            ASSERT_TRUE(row.failure) << error.what();
            EXPECT_EQ(error.kind(), *row.failure);
            if (error.kind() == ArcFaceEmbedderError::Kind::modelLoadFailed) {
                EXPECT_TRUE(error.description().startsWith(QStringLiteral("Failed to load the ArcFace model: ")));
            }
        }
    }
}

TEST(ArcFaceEmbedder, givesFiveHundredTwelveNormalisedValuesForAnAlignedFace)
{
    ModelFolder folder({{"tiny-embedder-512.onnx", "ArcFace.onnx"}});
    const ArcFaceEmbedder embedder(folder.folders());
    EXPECT_EQ(embedder.name(), QStringLiteral("ArcFace (w600k_mbf)"));
    EXPECT_EQ(embedder.modelIdentifier(), QStringLiteral("arcface-w600k_mbf-v1"));
    EXPECT_EQ(embedder.embeddingDimension(), 512);
    EXPECT_TRUE(embedder.requiresAlignment());

    const std::vector<float> embedding = embedder.embedding(face(112, 112));
    ASSERT_EQ(embedding.size(), 512u);
    EXPECT_NEAR(sumOfSquares(embedding), 1.0f, 1e-5f);
    // The model sees RGB planes: swapping red and blue changes the embedding.
    const std::vector<float> swapped = embedder.embedding(face(112, 112).rgbSwapped());
    EXPECT_NE(embedding, swapped);
    EXPECT_EQ(embedding, embedder.embedding(face(112, 112)));
}

// The same floats, bit for bit, as OpenCV's colour conversion then blobFromImage with the model's
// mean, scale and channel order.
TEST(ArcFaceEmbedder, networkInputEqualsOpenCvsConversionOfTheImage)
{
    cv::Mat bgra(112, 112, CV_8UC4);
    cv::randu(bgra, 0, 256);
    bgra.at<cv::Vec4b>(0, 0) = cv::Vec4b(0, 127, 255, 0);
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    const cv::Mat expected = cv::dnn::blobFromImage(bgr, 1.0 / 128.0, cv::Size(112, 112), cv::Scalar(127, 127, 127),
                                                    /*swapRB*/ true, /*crop*/ false, CV_32F);
    const cv::Mat got = ArcFaceEmbedder::networkInput(bgra);
    ASSERT_EQ(got.dims, 4);
    for (int d = 0; d < 4; ++d)
        ASSERT_EQ(got.size[d], expected.size[d]) << "dimension " << d;
    ASSERT_EQ(got.type(), CV_32F);
    EXPECT_EQ(std::memcmp(got.ptr(), expected.ptr(), got.total() * sizeof(float)), 0);
}

TEST(ArcFaceEmbedder, rejectsUnalignedImagesAndOutputsOfAnotherLength)
{
    ModelFolder folder({{"tiny-embedder-512.onnx", "ArcFace.onnx"}});
    const ArcFaceEmbedder embedder(folder.folders());
    try {
        embedder.embedding(face(113, 112));
        FAIL() << "an unaligned image was embedded";
    } catch (const ArcFaceEmbedderError &error) {
        EXPECT_EQ(error.kind(), ArcFaceEmbedderError::Kind::unexpectedInputSize);
        EXPECT_EQ(error.description(), QStringLiteral("ArcFaceEmbedder expects a 112x112 aligned image, got 113x112. "
                                                      "Run the face through FaceAligner first."));
    }

    ModelFolder shortModel({{"tiny-embedder-128.onnx", "ArcFace.onnx"}});
    const ArcFaceEmbedder shortEmbedder(shortModel.folders());
    try {
        shortEmbedder.embedding(face(112, 112));
        FAIL() << "a 128-value output was accepted";
    } catch (const ArcFaceEmbedderError &error) {
        EXPECT_EQ(error.kind(), ArcFaceEmbedderError::Kind::unexpectedOutput);
        EXPECT_EQ(error.description(), QStringLiteral("ArcFace model produced an unexpected output: expected 512 floats, got 128"));
    }
}

TEST(GradientHistogramEmbedder, describesAnyCropDeterministically)
{
    const GradientHistogramEmbedder embedder(QStringLiteral("Vision Feature Print"),
                                              QStringLiteral("vision-feature-print-v1"), 2048, false);
    const std::vector<float> a = embedder.embedding(face(150, 170));
    ASSERT_EQ(a.size(), 2048u);
    EXPECT_EQ(a, embedder.embedding(face(150, 170)));
    EXPECT_GT(sumOfSquares(a), 0.0f);
    // Contrast cancels out; a different picture does not.
    QImage dimmer = face(150, 170);
    for (int y = 0; y < dimmer.height(); ++y)
        for (int x = 0; x < dimmer.width(); ++x) {
            const QColor c(dimmer.pixel(x, y));
            dimmer.setPixel(x, y, qRgb(c.red() / 2, c.green() / 2, c.blue() / 2));
        }
    const std::vector<float> b = embedder.embedding(dimmer);
    const std::vector<float> c = embedder.embedding(face(150, 170).mirrored(true, false));
    const auto cosine = [](const std::vector<float> &x, const std::vector<float> &y) {
        return std::inner_product(x.begin(), x.end(), y.begin(), 0.0f) / std::sqrt(sumOfSquares(x) * sumOfSquares(y));
    };
    EXPECT_GT(cosine(a, b), 0.95f);
    EXPECT_LT(cosine(a, c), cosine(a, b));

    try {
        embedder.embedding(QImage());
        FAIL() << "an empty image was described";
    } catch (const FaceEmbedderError &error) {
        EXPECT_EQ(error.kind(), FaceEmbedderError::Kind::noObservation);
        EXPECT_EQ(error.description(), QStringLiteral("The built-in descriptor produced no feature print for this image."));
    }
}
