// face-eval IMAGE...          one JSON line per image: the faces found, their box, quality and pose
// face-eval --pairs IMAGE...  embeds each image's dominant face, then one line per pair of images
//                             with the cosine similarity of their embeddings
// Each image is first framed as the camera frames the pipeline sees: scaled down to a longer side
// of 640 pixels, and a smaller image centred on a grey 640 x 480 frame. Boxes are in that frame.
#include "AlignmentTier.h"
#include "FaceAligner.h"
#include "FaceDetector.h"
#include "FaceEmbedding.h"
#include "FaceRecognitionError.h"
#include "FaceRecognitionPipeline.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using json = nlohmann::ordered_json;

json optionalNumber(const std::optional<float> &value)
{
    return value ? json(*value) : json(nullptr);
}

void printLine(const json &line)
{
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

std::optional<QImage> load(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "face-eval: cannot read %s: %s\n", qPrintable(path), qPrintable(reader.errorString()));
        return std::nullopt;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    if (std::max(image.width(), image.height()) > 640)
        return image.scaled(640, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.width() >= 640 || image.height() >= 480)
        return image;
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    QPainter painter(&frame);
    painter.drawImage((640 - image.width()) / 2, (480 - image.height()) / 2, image);
    painter.end();
    return frame;
}

int describe(const QStringList &paths, const FaceRecognitionPipeline &pipeline)
{
    for (const QString &path : paths) {
        const std::optional<QImage> image = load(path);
        if (!image)
            return 2;
        json faces = json::array();
        for (const DetectedFace &face : FaceDetector::detectFaces(*image)) {
            const std::optional<AlignedFace> aligned = FaceAligner::align(face, *image);
            const QRectF &box = face.boundingBox;
            faces.push_back(json{{"box", {box.x(), box.y(), box.width(), box.height()}},
                                 {"quality", optionalNumber(face.quality)},
                                 {"yaw", optionalNumber(face.yaw)},
                                 {"roll", optionalNumber(face.roll)},
                                 {"pitch", optionalNumber(face.pitch)},
                                 {"tier", aligned ? json(AlignmentTiers::rawValue(aligned->tier).toStdString())
                                                  : json(nullptr)}});
        }
        printLine(json{{"image", path.toStdString()},
                       {"model", pipeline.embedder().modelIdentifier().toStdString()},
                       {"faces", faces}});
    }
    return 0;
}

int comparePairs(const QStringList &paths, const FaceRecognitionPipeline &pipeline)
{
    QList<std::pair<QString, std::vector<float>>> embedded;
    for (const QString &path : paths) {
        const std::optional<QImage> image = load(path);
        if (!image)
            return 2;
        const std::optional<DetectedFace> face =
            FaceRecognitionPipeline::selectDominantFace(FaceDetector::detectFaces(*image));
        if (!face) {
            printLine(json{{"image", path.toStdString()}, {"error", "no face"}});
            continue;
        }
        try {
            const FaceRecognitionResult result = pipeline.recognize(*face, *image);
            embedded.append({path, FaceEmbedding::l2Normalized(result.embedding)});
        } catch (const FaceRecognitionError &error) {
            printLine(json{{"image", path.toStdString()}, {"error", error.description().toStdString()}});
        }
    }
    for (qsizetype i = 0; i < embedded.size(); ++i) {
        for (qsizetype j = i + 1; j < embedded.size(); ++j) {
            printLine(json{{"a", embedded[i].first.toStdString()},
                           {"b", embedded[j].first.toStdString()},
                           {"similarity", FaceRecognitionPipeline::cosine(embedded[i].second, embedded[j].second)}});
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool pairs = !arguments.isEmpty() && arguments.first() == QStringLiteral("--pairs");
    if (pairs)
        arguments.removeFirst();
    if (arguments.isEmpty() || arguments.first().startsWith(QStringLiteral("-"))) {
        std::fprintf(stderr, "usage: face-eval [--pairs] IMAGE...\n");
        return 2;
    }

    // Photos are not camera frames at arm's length: any face may be the dominant one.
    FaceRecognitionPipeline::setMinimumProminentFaceWidth(0.0f);
    const FaceRecognitionPipeline pipeline;
    if (pipeline.usingFallbackEmbedder())
        std::fprintf(stderr, "face-eval: using the fallback embedder: %s\n", qPrintable(pipeline.fallbackReason()));
    try {
        return pairs ? comparePairs(arguments, pipeline) : describe(arguments, pipeline);
    } catch (const FaceRecognitionError &error) {
        std::fprintf(stderr, "face-eval: %s\n", error.what());
        return 1;
    }
}
