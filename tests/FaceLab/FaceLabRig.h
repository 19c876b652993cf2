#pragma once

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
#include "FaceEmbedder.h"
#include "FaceLabController.h"
#include "FaceRecognitionError.h"
#include "FaceRecognitionPipeline.h"
#include "FaceRecognitionPipelineError.h"
#include "FakeCameraSource.h"
#include "FakeSettingsEnvironment.h"

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <memory>

inline const QString labModel = QStringLiteral("arcface-w600k_mbf-v1");
inline const QString otherModel = QStringLiteral("vision-feature-print-v1");

// An embedder that is never asked to embed: the lab's measurement is faked.
class NamedEmbedder : public FaceEmbedder {
public:
    QString name() const override { return QStringLiteral("ArcFace (w600k_mbf)"); }
    QString modelIdentifier() const override { return labModel; }
    int embeddingDimension() const override { return 512; }
    bool requiresAlignment() const override { return true; }
    std::vector<float> embedding(const QImage &) const override { return std::vector<float>(512, 0.0f); }
};

// A unit vector of 512 values with the given weights on the first axes and the rest on axis 511.
inline std::vector<float> unitVector(std::initializer_list<float> weights)
{
    std::vector<float> vector(512, 0.0f);
    float sum = 0;
    int axis = 0;
    for (float weight : weights) {
        vector[axis++] = weight;
        sum += weight * weight;
    }
    vector[511] = std::sqrt(std::max(0.0f, 1.0f - sum));
    return vector;
}

inline FaceIdentity identityWith(const QString &name, const std::vector<float> &embedding, const QString &model = labModel)
{
    FaceIdentity identity;
    identity.name = name;
    identity.modelIdentifier = model;
    identity.samples = {FaceSample{embedding, QStringLiteral("center"), QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC), 0.9f}};
    return identity;
}

// What the fake measurement answers for the next frames.
struct FakeMeasurement {
    enum class Kind { face, noFace, alignmentFailed, detectionFailed };
    Kind kind = Kind::face;
    std::vector<float> embedding = unitVector({1.0f});
    std::optional<float> quality = 0.87f;
    AlignmentTier tier = AlignmentTier::fivePoint;
    std::optional<float> yaw = 0.12f;
    std::optional<float> pitch = -0.05f;
    std::optional<double> deviceOverlap = 0.0;
    int calls = 0;

    FaceFrameMeasurement::MeasuredFace operator()(const CameraFrame &, Instant takenAt)
    {
        ++calls;
        switch (kind) {
        case Kind::noFace: throw FaceRecognitionPipelineError::noFaceDetected();
        case Kind::alignmentFailed: throw FaceRecognitionPipelineError::alignmentFailed();
        case Kind::detectionFailed: throw FaceDetectionError(QStringLiteral("The landmark model is unreadable."));
        case Kind::face: break;
        }
        FaceFrameMeasurement::MeasuredFace measured;
        measured.result.embedding = embedding;
        measured.result.alignedImage = QImage(112, 112, QImage::Format_ARGB32);
        measured.result.alignedImage.fill(Qt::gray);
        measured.result.alignmentTier = tier;
        measured.result.quality = quality;
        measured.result.face.normalizedBoundingBox = QRectF(0.35, 0.3, 0.3, 0.4);
        measured.result.face.yaw = yaw;
        measured.result.face.pitch = pitch;
        measured.result.face.quality = quality;
        measured.liveness.timestamp = takenAt;
        measured.liveness.deviceOverlapFraction = deviceOverlap;
        return measured;
    }
};

// The lab over the settings window's fake application: a fake camera, a faked per-frame step whose
// background work runs when the test says, the real enrolment store, session and liveness analyser.
struct FaceLabRig {
    explicit FaceLabRig(bool fallbackEmbedder = false, const QString &fallbackReason = QStringLiteral("model missing"))
    {
        auto pipeline = std::make_shared<FaceRecognitionPipeline>(
            [fallbackEmbedder, fallbackReason]() -> std::unique_ptr<FaceEmbedder> {
                if (fallbackEmbedder)
                    throw FaceRecognitionError(fallbackReason);
                return std::make_unique<NamedEmbedder>();
            });
        FaceLabController::Services services{
            env.makePreviewCamera(nullptr),
            pipeline,
            env.faces,
            env.credentials,
            env.owner,
            env.clock,
            [this] { env.startFullOnboarding(); },
            [this] { env.startAddIdentity(); },
            [this](const FaceIdentity &identity) { env.startRecapture(identity); },
            [this](const CameraFrame &frame, const FaceRecognitionPipeline &, Instant takenAt) {
                return measurement(frame, takenAt);
            },
            [this](std::function<void()> work) { background.append(std::move(work)); },
        };
        controller = std::make_unique<FaceLabController>(std::move(services));
        source = env.previewSource;
    }

    ~FaceLabRig() { controller.reset(); }

    CameraManager &camera() const { return controller->camera(); }

    // Lets queued main-thread work run (frame changes, finished measurements).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void startCamera()
    {
        controller->start();
        settle();
    }

    // The camera publishes one frame; the lab picks it up on the main thread.
    void publishFrame()
    {
        QImage image(640, 480, QImage::Format_ARGB32);
        image.fill(Qt::darkGray);
        source->publish(image);
        settle();
    }

    // Runs the measurements in flight and lets their outcome be published.
    void finishMeasurements()
    {
        while (!background.isEmpty())
            background.takeFirst()();
        settle();
    }

    void measureOneFrame()
    {
        publishFrame();
        finishMeasurements();
    }

    void unlockSession()
    {
        bool done = false;
        env.credentials.unlockSession(QStringLiteral("test"), nullptr, [&](SecureResult<> result) { done = result.ok(); });
        settle();
        Q_ASSERT(done);
        env.faces.reloadIfUnlocked();
    }

    // The log without the time stamps.
    QStringList messages() const
    {
        QStringList result;
        static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+\\] "));
        for (QString line : controller->logLines())
            result.append(line.remove(stamp));
        return result;
    }
    QString lastMessage() const { return messages().value(messages().size() - 1); }

    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeSettingsEnvironment env{settings};
    FakeMeasurement measurement;
    QList<std::function<void()>> background;
    QPointer<FakeCameraSource> source;
    std::unique_ptr<FaceLabController> controller;
};
