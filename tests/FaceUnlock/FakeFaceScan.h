#pragma once

#include "FaceProfileSource.h"
#include "FaceScanEngine.h"

#include <atomic>
#include <functional>

// The enrolment store as the scan reads it.
class FakeFaceProfileSource : public FaceProfileSource {
public:
    void reloadIfUnlocked() override { ++reloadCount; }
    bool isLocked() const override { return locked; }
    QString loadFailure() const override { return failure; }
    QList<FaceIdentity> activeIdentities() const override { return identities; }
    bool hasLegacyEnrollment() const override { return legacy; }

    bool locked = false;
    QString failure;
    QList<FaceIdentity> identities;
    bool legacy = false;
    int reloadCount = 0;
};

// What the camera sees, frame by frame. An embedding's first value names the face: 1 and 2 are
// the enrolled identities' faces, 0 a stranger's.
enum class SeenFace { none, first, second, stranger };
enum class SeenLiveness { plain, glare, eyesOpen, eyesClosed };

class FakeFaceScanEngine : public FaceScanEngine {
public:
    QString modelIdentifier() const override { return model; }
    std::optional<FaceMeasurement> measureFaceFrame(const CameraFrame &frame, const std::optional<QRectF> &) override
    {
        ++measureCount;
        const auto [face, liveness] = script(frame.id);
        if (face == SeenFace::none)
            return std::nullopt;
        FaceMeasurement measurement;
        measurement.embedding = {face == SeenFace::first ? 1.0f : face == SeenFace::second ? 2.0f : 0.0f};
        measurement.normalizedBoundingBox = QRectF(0.3, 0.3, 0.4, 0.4);
        if (liveness == SeenLiveness::glare)
            measurement.liveness.glare = GlareSample{130, 0.08f, 1.0f};
        if (liveness == SeenLiveness::eyesOpen || liveness == SeenLiveness::eyesClosed) {
            const double ratio = liveness == SeenLiveness::eyesOpen ? 0.30 : 0.08;
            measurement.liveness.leftEyeAspectRatio = ratio;
            measurement.liveness.rightEyeAspectRatio = ratio;
        }
        return measurement;
    }
    std::optional<FaceMatch> bestMatch(const std::vector<float> &embedding, const QList<FaceIdentity> &identities,
                                       float threshold) override
    {
        lastThreshold = threshold;
        const int index = int(embedding.at(0)) - 1;
        if (index < 0 || index >= identities.size())
            return std::nullopt;
        return FaceMatch{identities[index].id, identities[index].name, 0.8126f};
    }

    QString model = QStringLiteral("arcface-test");
    std::function<std::pair<SeenFace, SeenLiveness>(qint64 frameID)> script = [](qint64) {
        return std::pair{SeenFace::first, SeenLiveness::plain};
    };
    std::atomic<int> measureCount = 0;
    float lastThreshold = 0;
};
