// face-eval IMAGE...          one JSON line per image: the faces found, their box, quality and pose
// face-eval --pairs IMAGE...  embeds each image's dominant face, then one line per pair of images
//                             with the cosine similarity of their embeddings
// Each image is first framed as the camera frames the pipeline sees: scaled down to a longer side
// of 640 pixels while it is read (a JPEG is decoded at reduced size, so camera photos of any size
// work), and a smaller image centred on a grey 640 x 480 frame. Boxes are in that frame.
// An image that cannot be read or searched gives a line {"image": ..., "error": ...} and the
// others are still done; the exit status is then 1.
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
#include <variant>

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

void printError(const QString &path, const QString &error)
{
    printLine(json{{"image", path.toStdString()}, {"error", error.toStdString()}});
}

// The image framed for the pipeline, or the reason it cannot be read.
std::variant<QImage, QString> load(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Scaled while decoding: a JPEG is decoded at an eighth, a quarter or half of its size, so the
    // full-size picture of a large photo is never held; other formats are scaled as they are read.
    const QSize stored = reader.size();
    if (stored.isValid() && std::max(stored.width(), stored.height()) > 640)
        reader.setScaledSize(stored.scaled(640, 640, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("cannot read the image: ") + reader.errorString();
    image = image.convertToFormat(QImage::Format_RGB32);
    if (std::max(image.width(), image.height()) > 640)
        image = image.scaled(640, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
    int status = 0;
    for (const QString &path : paths) {
        const std::variant<QImage, QString> loaded = load(path);
        if (const QString *error = std::get_if<QString>(&loaded)) {
            printError(path, *error);
            status = 1;
            continue;
        }
        const QImage &image = std::get<QImage>(loaded);
        QList<DetectedFace> found;
        try {
            found = FaceDetector::detectFaces(image);
        } catch (const FaceRecognitionError &error) {
            printError(path, error.description());
            status = 1;
            continue;
        }
        json faces = json::array();
        for (const DetectedFace &face : found) {
            const std::optional<AlignedFace> aligned = FaceAligner::align(face, image);
            const QRectF &box = face.boundingBox;
            faces.push_back(json{{"box", {box.x(), box.y(), box.width(), box.height()}},
                                 {"quality", optionalNumber(face.quality)},
                                 {"yaw", optionalNumber(face.yaw)},
                                 {"roll", optionalNumber(face.roll)},
                                 {"pitch", optionalNumber(face.pitch)},
                                 {"tier", aligned ? json(AlignmentTiers::valueOf(aligned->tier).toStdString())
                                                  : json(nullptr)}});
        }
        printLine(json{{"image", path.toStdString()},
                       {"model", pipeline.embedder().modelIdentifier().toStdString()},
                       {"faces", faces}});
    }
    return status;
}

int comparePairs(const QStringList &paths, const FaceRecognitionPipeline &pipeline)
{
    int status = 0;
    QList<std::pair<QString, std::vector<float>>> embedded;
    for (const QString &path : paths) {
        const std::variant<QImage, QString> loaded = load(path);
        if (const QString *error = std::get_if<QString>(&loaded)) {
            printError(path, *error);
            status = 1;
            continue;
        }
        const QImage &image = std::get<QImage>(loaded);
        try {
            const std::optional<DetectedFace> face =
                FaceRecognitionPipeline::selectDominantFace(FaceDetector::detectFaces(image));
            if (!face) {
                printError(path, QStringLiteral("no face"));
                continue;
            }
            const FaceRecognitionResult result = pipeline.recognize(*face, image);
            embedded.append({path, FaceEmbedding::l2Normalized(result.embedding)});
        } catch (const FaceDetectionError &error) {
            printError(path, error.description());
            status = 1;
        } catch (const FaceRecognitionError &error) {
            printError(path, error.description());
        }
    }
    for (qsizetype i = 0; i < embedded.size(); ++i) {
        for (qsizetype j = i + 1; j < embedded.size(); ++j) {
            printLine(json{{"a", embedded[i].first.toStdString()},
                           {"b", embedded[j].first.toStdString()},
                           {"similarity", FaceRecognitionPipeline::cosine(embedded[i].second, embedded[j].second)}});
        }
    }
    return status;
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
