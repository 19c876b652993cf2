#include "ArcFaceEmbedder.h"
#include "CaptureQuality.h"
#include "ConvolutionLayers.h"
#include "FaceAligner.h"
#include "FaceDetector.h"
#include "FaceLandmarkDetector.h"
#include "FaceRecognitionError.h"
#include "FaceRecognitionPipeline.h"
#include "LandmarkGeometry.h"
#include "OpenCvImage.h"

#include <QDir>
#include <QPainter>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const QString faces = QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/");
const QStringList people = {QStringLiteral("John_Salley"), QStringLiteral("John_Savage"), QStringLiteral("John_Schneider")};
const QRect placedCrop(245, 165, 150, 150);

QStringList photosOf(const QString &person)
{
    QStringList paths;
    for (const QString &name : QDir(faces + person).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        paths.append(faces + person + QLatin1Char('/') + name);
    return paths;
}

// A 150 x 150 face crop centred on a grey 640 x 480 frame, as the camera would show it.
QImage framed(const QString &path)
{
    const QImage crop(path);
    EXPECT_EQ(crop.size(), placedCrop.size()) << qPrintable(path);
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    QPainter(&frame).drawImage(placedCrop.topLeft(), crop);
    return frame;
}

// A face crop drawn `side` pixels square at the centre of a grey 640 x 480 frame.
QImage framedAtSide(const QImage &crop, int side)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(320 - side / 2, 240 - side / 2, side, side), crop);
    return frame;
}

// A larger photo scaled into a 640-pixel frame.
QImage scene(const QString &name)
{
    return QImage(faces + QStringLiteral("scenes/") + name)
        .convertToFormat(QImage::Format_RGB32)
        .scaled(640, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage blurred(const QImage &image, double sigma)
{
    QImage storage;
    const cv::Mat bgra = OpenCvImage::bgraView(image, storage);
    cv::Mat out;
    cv::GaussianBlur(bgra, out, cv::Size(0, 0), sigma);
    return OpenCvImage::toImage(out);
}

DetectedFace onlyFace(const QImage &image)
{
    const QList<DetectedFace> found = FaceDetector::detectFaces(image);
    EXPECT_EQ(found.size(), 1);
    return found.value(0);
}

} // namespace

TEST(FaceModels, findsOneFaceInEveryFixtureAndNoneInTheDogs)
{
    for (const QString &person : people) {
        for (const QString &path : photosOf(person)) {
            SCOPED_TRACE(path.toStdString());
            const QList<DetectedFace> found = FaceDetector::detectFaces(framed(path));
            ASSERT_EQ(found.size(), 1);
            const DetectedFace &face = found.first();
            EXPECT_TRUE(QRectF(placedCrop).adjusted(-10, -10, 10, 10).contains(face.boundingBox));
            EXPECT_GT(face.boundingBox.width(), 90);
            ASSERT_TRUE(face.landmarks && face.yaw && face.pitch && face.roll && face.quality);
            // The fixtures look roughly at the camera.
            EXPECT_LT(std::abs(*face.yaw), 0.6f);
            EXPECT_LT(std::abs(*face.pitch), 0.4f);
            EXPECT_EQ(FaceAligner::align(face, framed(path))->tier, AlignmentTier::fivePoint);
        }
    }
    const QList<DetectedFace> person = FaceDetector::detectFaces(scene(QStringLiteral("Tom_Cruise_avp_2014_4.jpg")));
    EXPECT_EQ(person.size(), 1);
    EXPECT_TRUE(FaceDetector::detectFaces(scene(QStringLiteral("dogs.jpg"))).isEmpty());
}

// Looking only near the previous frame's face finds the same face as the whole frame's scan
// (within the landmarks' jitter) after the head moved or came closer or went back a little; near
// a place without a face it finds nothing. A face much smaller than before may be missed there
// (the whole frame is scanned then) but is never another face.
TEST(FaceModels, searchNearThePreviousFaceFindsWhatTheWholeScanFinds)
{
    struct Row {
        const char *tag;
        int dx, dy;    // where the face was in the previous frame, relative to now
        double scale;  // its size then, relative to now
        bool found;
    } rows[] = {
        {"still", 0, 0, 1.0, true},
        {"moved right", 24, 0, 1.0, true},
        {"moved up and left", -20, 16, 1.0, true},
        {"came 15 % closer", 0, 0, 0.87, true},
        {"went 15 % back", 0, 0, 1.15, true},
        {"somewhere else", -200, 0, 1.0, false},
        {"twice as large before", 0, 0, 2.0, false},
        {"half as large before", 0, 0, 0.5, false},
    };
    for (const QString &person : people) {
        for (const QString &path : photosOf(person)) {
            const QImage image = framed(path);
            const DetectedFace whole = onlyFace(image);
            for (const Row &row : rows) {
                SCOPED_TRACE(path.toStdString() + " " + row.tag);
                QRectF previous(QPointF(), whole.boundingBox.size() * row.scale);
                previous.moveCenter(whole.boundingBox.center() + QPointF(row.dx, row.dy));
                const QList<DetectedFace> near =
                    FaceDetector::detectFacesNear(image, DetectedFace::normalizedBox(previous, image.size()));
                if (!row.found) {
                    EXPECT_TRUE(near.isEmpty());
                    continue;
                }
                ASSERT_EQ(near.size(), 1);
                const DetectedFace &face = near.first();
                EXPECT_LT(QLineF(face.boundingBox.center(), whole.boundingBox.center()).length(), 4.0);
                EXPECT_NEAR(face.boundingBox.width() / whole.boundingBox.width(), 1.0, 0.05);
                ASSERT_TRUE(face.yaw && face.quality);
                // The whole scan's own yaw moves by up to 0.16 when the photo shifts by a few pixels.
                EXPECT_NEAR(*face.yaw, *whole.yaw, 0.16);
                EXPECT_NEAR(*face.quality, *whole.quality, 0.05);
            }
        }
    }
    // No face near anything in the dogs' photo.
    const QImage dogs = scene(QStringLiteral("dogs.jpg"));
    for (const QRectF &previous : {QRectF(100, 100, 150, 150), QRectF(300, 200, 200, 200)}) {
        EXPECT_TRUE(FaceDetector::detectFacesNear(dogs, DetectedFace::normalizedBox(previous, dogs.size())).isEmpty());
    }
}

// A face grown step by step through the frame: its width is its real width (within the
// landmarks' own jitter), not the detector's window, and each minimum width the user can choose
// (the Recognition page's 0.15, 0.19 and 0.23, the default 0.21, and 0.18 before the settings
// load) takes exactly the faces at least that wide.
TEST(FaceModels, faceWidthFollowsTheFaceAndDecidesEveryMinimumWidth)
{
    const float offeredWidths[] = {0.15f, 0.18f, 0.19f, 0.21f, 0.23f};
    const float widthBefore = FaceRecognitionPipeline::minimumProminentFaceWidth();
    for (const QString &person : people) {
        const QString path = photosOf(person).first();
        SCOPED_TRACE(path.toStdString());
        const QImage crop(path);
        // The real width: the face's width drawn at its own size, as a share of the crop.
        const double share = onlyFace(framedAtSide(crop, crop.width())).boundingBox.width() / crop.width();
        EXPECT_GT(share, 0.7);
        EXPECT_LT(share, 0.95);
        for (int side = 104; side <= 250; side += 3) {
            SCOPED_TRACE(side);
            const double realWidth = share * side / 640;
            const QList<DetectedFace> faces = FaceDetector::detectFaces(framedAtSide(crop, side));
            EXPECT_LE(faces.size(), 1);
            if (faces.isEmpty()) {
                EXPECT_LT(realWidth, 0.15 * 0.97) << "a face wide enough for the smallest setting was missed";
            } else {
                EXPECT_NEAR(faces.first().normalizedBoundingBox.width() / realWidth, 1.0, 0.04);
            }
            for (const float minimum : offeredWidths) {
                // Faces within 4 % of the limit may fall either way.
                if (std::abs(realWidth - minimum) < 0.04 * minimum)
                    continue;
                SCOPED_TRACE(minimum);
                FaceRecognitionPipeline::setMinimumProminentFaceWidth(minimum);
                EXPECT_EQ(FaceRecognitionPipeline::selectDominantFace(faces).has_value(), realWidth >= minimum)
                    << "real width " << realWidth;
            }
        }
    }
    FaceRecognitionPipeline::setMinimumProminentFaceWidth(widthBefore);
}

TEST(FaceModels, turningTheHeadChangesTheSignOfTheYaw)
{
    // A mirrored photo is the same face turned the other way.
    for (const QString &path : {photosOf(QStringLiteral("John_Savage"))[1], photosOf(QStringLiteral("John_Schneider"))[2]}) {
        SCOPED_TRACE(path.toStdString());
        const QImage image = framed(path);
        const DetectedFace face = onlyFace(image);
        const DetectedFace mirrored = onlyFace(image.mirrored(true, false));
        ASSERT_TRUE(face.yaw && mirrored.yaw);
        EXPECT_GT(std::abs(*face.yaw), 0.15f);
        EXPECT_LT(*face.yaw * *mirrored.yaw, 0.0f);
        EXPECT_NEAR(*face.yaw, -*mirrored.yaw, 0.1f);
        // Nose offset and yaw agree, as the liveness check expects of a real head.
        const QSizeF size(image.size());
        const QPointF nose = *LandmarkGeometry::centroid(*face.landmarks->nose, size);
        const QPointF left = *LandmarkGeometry::centroid(*face.landmarks->leftPupil, size);
        const QPointF right = *LandmarkGeometry::centroid(*face.landmarks->rightPupil, size);
        EXPECT_GT((nose.x() - (left.x() + right.x()) / 2) * *face.yaw, 0.0);
    }
}

TEST(FaceModels, alignmentPutsTheEyesOnTheReferencePoints)
{
    const QList<QPointF> reference = FaceAligner::referencePoints();
    for (const QString &person : people) {
        const QString path = photosOf(person).first();
        SCOPED_TRACE(path.toStdString());
        QImage image = framed(path);
        const DetectedFace face = onlyFace(image);
        const auto eyes = FaceAligner::eyePoints(*face.landmarks, image.size());
        ASSERT_TRUE(eyes);
        // Mark the detected eye centres, then find the marks in the aligned face.
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 255));
        painter.drawEllipse((*eyes)[0], 2.5, 2.5);
        painter.setBrush(QColor(0, 255, 0));
        painter.drawEllipse((*eyes)[1], 2.5, 2.5);
        painter.end();
        const std::optional<AlignedFace> aligned = FaceAligner::align(face, image);
        ASSERT_TRUE(aligned);
        EXPECT_EQ(aligned->tier, AlignmentTier::fivePoint);
        for (int eye = 0; eye < 2; ++eye) {
            const QColor mark = eye == 0 ? QColor(255, 0, 255) : QColor(0, 255, 0);
            QPointF sum;
            int count = 0;
            for (int y = 0; y < 112; ++y)
                for (int x = 0; x < 112; ++x) {
                    const QColor c(aligned->image.pixel(x, y));
                    if (std::abs(c.red() - mark.red()) + std::abs(c.green() - mark.green()) + std::abs(c.blue() - mark.blue()) < 60) {
                        sum += QPointF(x + 0.5, y + 0.5);
                        ++count;
                    }
                }
            ASSERT_GT(count, 0);
            EXPECT_LT(QLineF(sum / count, reference[eye]).length(), 4.0) << "eye " << eye;
        }
    }
}

TEST(FaceModels, qualitySeparatesASharpFrontalFaceFromBlurredAndTurnedOnes)
{
    const QImage frontal = framed(photosOf(QStringLiteral("John_Salley"))[0]);
    const DetectedFace face = onlyFace(frontal);
    const float sharp = *face.quality;
    EXPECT_GT(sharp, 0.6f);
    // The same face out of focus (heavy blur also hides it from the detector: measured in place).
    for (double sigma : {2.0, 3.0}) {
        SCOPED_TRACE(sigma);
        const auto m = CaptureQuality::measure(OpenCvImage::grey(blurred(frontal, sigma)), face.boundingBox,
                                               face.yaw, face.pitch);
        ASSERT_TRUE(m);
        EXPECT_LT(CaptureQuality::score(*m), sharp - 0.2f);
        if (sigma == 3.0) {
            EXPECT_LT(CaptureQuality::score(*m), 0.32f);  // the enrolment floor
        }
    }
    const DetectedFace turned = onlyFace(framed(photosOf(QStringLiteral("John_Savage"))[2]));
    EXPECT_GT(std::abs(*turned.yaw), 0.3f);
    // Measured over the face alone (no background in its box) the turned photo is sharper than
    // over the detector's box, so the gap is smaller than it was: about 0.19.
    EXPECT_LT(*turned.quality, sharp - 0.15f);
}

TEST(FaceModels, missingLandmarkModelIsADetectionError)
{
    const auto detector = FaceLandmarkDetector::makeDlib(QStringLiteral("/nonexistent/shape_predictor.dat"));
    const QImage image = framed(photosOf(QStringLiteral("John_Salley"))[0]);
    try {
        FaceDetector::detectFaces(image, *detector);
        FAIL() << "detected without a landmark model";
    } catch (const FaceDetectionError &error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("/nonexistent/shape_predictor.dat")));
    }
}

namespace {
QStringList loggedWarnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        loggedWarnings.append(message);
}
} // namespace

// Every frame fails while the model is missing, a frame without a face too (it is not "no face"),
// and the log says why once, not once per frame.
TEST(FaceModels, missingLandmarkModelFailsEveryFrameAndIsLoggedOnce)
{
    const auto detector = FaceLandmarkDetector::makeDlib(QStringLiteral("/nonexistent/shape_predictor.dat"));
    QImage empty(640, 480, QImage::Format_RGB32);
    empty.fill(QColor(128, 128, 128));
    const QImage frames[] = {empty, framed(photosOf(QStringLiteral("John_Savage"))[0]), empty, empty};
    loggedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    int failures = 0;
    for (const QImage &frame : frames) {
        try {
            FaceDetector::detectFaces(frame, *detector);
        } catch (const FaceDetectionError &) {
            ++failures;
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(failures, 4);
    ASSERT_EQ(loggedWarnings.size(), 1) << qPrintable(loggedWarnings.join(QLatin1Char('\n')));
    EXPECT_TRUE(loggedWarnings.first().contains(QStringLiteral("/nonexistent/shape_predictor.dat")));
}

// Every same-person pair scores above every different-person pair, and the acceptance rule at
// the default threshold takes a held-out photo for its own person only.
TEST(FaceModels, realModelTellsThePeopleApart)
{
    const FaceRecognitionPipeline pipeline;
    ASSERT_FALSE(pipeline.usingFallbackEmbedder()) << qPrintable(pipeline.fallbackReason())
                                                    << " (scripts/setup fetches the model)";
    QMap<QString, QList<std::vector<float>>> embeddings;
    for (const QString &person : people) {
        for (const QString &path : photosOf(person)) {
            const QImage image = framed(path);
            const FaceRecognitionResult result = pipeline.recognize(onlyFace(image), image);
            EXPECT_EQ(result.alignmentTier, AlignmentTier::fivePoint);
            embeddings[person].append(result.embedding);
        }
    }

    float lowestSame = 1;
    float highestDifferent = -1;
    for (const QString &a : people) {
        for (const QString &b : people) {
            for (qsizetype i = 0; i < embeddings[a].size(); ++i) {
                for (qsizetype j = 0; j < embeddings[b].size(); ++j) {
                    if (a == b && i == j)
                        continue;
                    const float s = FaceRecognitionPipeline::cosine(embeddings[a][i], embeddings[b][j]);
                    if (a == b)
                        lowestSame = std::min(lowestSame, s);
                    else
                        highestDifferent = std::max(highestDifferent, s);
                }
            }
        }
    }
    EXPECT_GT(lowestSame, highestDifferent);
    RecordProperty("lowestSamePerson", std::to_string(lowestSame));
    RecordProperty("highestDifferentPerson", std::to_string(highestDifferent));

    // Enrol the first three photos of each person; the fourth comes to the door.
    QList<FaceIdentity> identities;
    for (const QString &person : people) {
        FaceIdentity identity;
        identity.id = QUuid::createUuid();
        identity.name = person;
        identity.modelIdentifier = pipeline.embedder().modelIdentifier();
        identity.embeddingDimension = pipeline.embedder().embeddingDimension();
        for (int i = 0; i < 3; ++i)
            identity.samples.append(FaceSample{embeddings[person][i], QStringLiteral("center"), {}, 0.8f});
        identities.append(identity);
    }
    for (const QString &person : people) {
        SCOPED_TRACE(person.toStdString());
        const std::vector<float> &visitor = embeddings[person][3];
        const std::optional<ScoredIdentity> match = pipeline.bestMatch(pipeline.score(visitor, identities), 0.66f);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->identity.name, person);
        for (const FaceIdentity &other : identities) {
            if (other.name != person) {
                EXPECT_FALSE(pipeline.bestMatch(pipeline.score(visitor, {other}), 0.66f)) << qPrintable(other.name);
            }
        }
    }
}

// The embedding network gives the same output with the program's own convolutions as with
// OpenCV's own, for every fixture face.
TEST(FaceModels, ownConvolutionsLeaveTheEmbeddingNetworkUnchanged)
{
    const ArcFaceEmbedder embedder;
    const std::string model = embedder.modelPath().toStdString();
    ConvolutionLayers::stopUsingForNetworks();
    cv::dnn::Net own = cv::dnn::readNetFromONNX(model);
    ConvolutionLayers::useForNetworks();
    cv::dnn::Net ours = cv::dnn::readNetFromONNX(model);
    for (const QString &person : people) {
        for (const QString &path : photosOf(person)) {
            SCOPED_TRACE(path.toStdString());
            const QImage image = framed(path);
            const std::optional<AlignedFace> aligned = FaceAligner::align(onlyFace(image), image);
            ASSERT_TRUE(aligned);
            QImage storage;
            cv::Mat bgr;
            cv::cvtColor(OpenCvImage::bgraView(aligned->image, storage), bgr, cv::COLOR_BGRA2BGR);
            const cv::Mat blob = cv::dnn::blobFromImage(bgr, 1.0 / 128.0, cv::Size(112, 112), cv::Scalar(127, 127, 127), true);
            own.setInput(blob);
            const cv::Mat expected = own.forward().clone();
            ours.setInput(blob);
            const cv::Mat got = ours.forward().clone();
            ASSERT_EQ(got.total(), expected.total());
            EXPECT_LT(cv::norm(got, expected, cv::NORM_INF), 1e-4 * cv::norm(expected, cv::NORM_INF));
        }
    }
}
