#pragma once

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
#include "FaceDetector.h"
#include "FaceRecognitionPipeline.h"
#include "FaceUnlockCoordinator.h"
#include "FakeCameraSource.h"
#include "FakeCredentialVault.h"
#include "FakeFaceScan.h"
#include "FakeInputIdleSource.h"
#include "FakeKeyEventSink.h"
#include "FakeKeyboardWatcher.h"
#include "FakeLockStateSource.h"
#include "FakeScreenCatalog.h"
#include "FakeUnlockOverlay.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"
#include "PipelineFaceScanEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QUuid>

#include <memory>
#include <optional>

// Face unlock end to end over the real face pipeline: a fake camera plays photos into the real
// coordinator (liveness in light mode), the screen is locked, and a recording key sink receives
// what is typed. Shared by the end-to-end test and benchmark.
namespace EndToEndUnlock {

inline QString facesFolder() { return QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/"); }

inline QStringList photosOf(const QString &person)
{
    QStringList paths;
    for (const QString &name : QDir(facesFolder() + person).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        paths.append(facesFolder() + person + QLatin1Char('/') + name);
    return paths;
}

// The photo on a 640 x 480 frame, as a camera would show the person sitting before it.
inline QImage framed(const QString &path, QPoint offset = {})
{
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(118, 112, 104));
    QPainter(&frame).drawImage(QRect(QPoint(235, 160) + offset, QSize(170, 170)), QImage(path));
    return frame;
}

// A head drifting a few pixels from frame to frame.
inline QList<QImage> drifting(const QString &path)
{
    QList<QImage> frames;
    for (int step = 0; step < 8; ++step)
        frames.append(framed(path, QPoint(2 * step, step)));
    return frames;
}

// An identity enrolled from the given photos, as onboarding stores it.
inline FaceIdentity enrol(const FaceRecognitionPipeline &pipeline, const QString &name, const QStringList &photos)
{
    FaceIdentity identity;
    identity.id = QUuid::createUuid();
    identity.name = name;
    identity.modelIdentifier = pipeline.embedder().modelIdentifier();
    identity.embeddingDimension = pipeline.embedder().embeddingDimension();
    for (const QString &path : photos) {
        const QImage image = framed(path);
        const std::optional<DetectedFace> face = FaceRecognitionPipeline::largestFace(FaceDetector::detectFaces(image));
        if (face)
            identity.samples.append(FaceSample{pipeline.recognize(*face, image).embedding, QStringLiteral("center"), {}, 0.8f});
    }
    return identity;
}

// The real scan engine, counting the frames it measures and adding up their real durations.
class CountingEngine : public FaceScanEngine {
public:
    CountingEngine(FaceRecognitionPipeline &pipeline, ManualClock &clock) : m_engine(pipeline, clock), m_clock(clock) {}

    QString modelIdentifier() const override { return m_engine.modelIdentifier(); }
    std::optional<FaceMeasurement> measureFaceFrame(const CameraFrame &frame, const std::optional<QRectF> &preferNear) override
    {
        if (frames++ == 0)
            firstFrameAt = m_clock.now();
        QElapsedTimer timer;
        timer.start();
        std::optional<FaceMeasurement> measured = m_engine.measureFaceFrame(frame, preferNear);
        unpaidTime += std::chrono::nanoseconds(timer.nsecsElapsed());
        return measured;
    }
    std::optional<FaceMatch> bestMatch(const std::vector<float> &embedding, const QList<FaceIdentity> &identities,
                                       float threshold) override
    {
        return m_engine.bestMatch(embedding, identities, threshold);
    }

    int frames = 0;
    std::optional<Instant> firstFrameAt;
    Duration unpaidTime{};  // measured since the harness last moved the clock on by it

private:
    PipelineFaceScanEngine m_engine;
    ManualClock &m_clock;
};

struct Outcome {
    bool typed = false;
    int frames = 0;           // measured until the password was typed, or in all
    Duration firstFrameToPassword{};  // on the scheduler's clock
};

class Harness {
public:
    Harness(FaceRecognitionPipeline &pipeline, const FaceIdentity &enrolled) : m_engine(pipeline, m_clock)
    {
        vault.setUnlocked(true);
        profiles.identities = {enrolled};
        m_poc.setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); });
        settings.setAutoRetryOnce(false);
        settings.setLivenessChecksEnabled(true);
        settings.setLivenessMode(LivenessMode::light);
    }

    CountingEngine &engine() { return m_engine; }
    // When set, the clock moves on by each measurement's real duration before its result
    // arrives, so that the scan's timing on the clock is this machine's (for the benchmark; tests
    // keep the clock their own).
    bool clockFollowsMeasurement = false;

    // Locks the screen with the camera playing `frames` at 30 a second, and runs the scan until
    // the password is typed or `limit` has passed on the clock.
    Outcome unlock(const QList<QImage> &frames, Duration limit)
    {
        auto *camera = new FakeCameraSource(m_scheduler);
        camera->setDevices(FakeCameraSource::oneBuiltInCamera());
        camera->setImages(frames);
        camera->setFrameRate(30);
        auto *manager = new CameraManager(camera, m_screens, settings);
        FaceUnlockCoordinator::Services services{
            vault, settings, m_scheduler, lockState, m_idle, m_keyboard, m_overlay, profiles, m_engine, manager,
            [] { return true; }, [](std::function<void()> work) { work(); }};
        m_coordinator = std::make_unique<FaceUnlockCoordinator>(m_poc, services);
        // The locker takes the typed password and lets go of the screen once Return is released.
        keys.onEvent = [this](int) {
            if (keys.events().last() == u"return↑")
                lockState.setLockedSilently(false);
        };
        lockState.lock();
        Outcome outcome;
        const Instant end = m_clock.now() + limit;
        while (m_clock.now() < end && keys.typed().isEmpty()) {
            if (clockFollowsMeasurement)
                m_clock.advance(m_engine.unpaidTime);
            m_engine.unpaidTime = {};
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(2));
        }
        outcome.typed = !keys.typed().isEmpty();
        outcome.frames = m_engine.frames;
        if (outcome.typed && m_engine.firstFrameAt)
            outcome.firstFrameToPassword = m_clock.now() - *m_engine.firstFrameAt;
        return outcome;
    }

    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeCredentialVault vault;
    FakeKeyEventSink keys;
    FakeLockStateSource lockState;
    FakeFaceProfileSource profiles;

private:
    ManualClock m_clock;
    Scheduler m_scheduler{m_clock};
    FakeInputIdleSource m_idle;
    FakeKeyboardWatcher m_keyboard;
    FakeScreenCatalog m_screens;
    FakeUnlockOverlay m_overlay{m_scheduler, settings};
    CountingEngine m_engine;
    PasswordUnlockController m_poc{vault, keys, lockState, m_clock};
    std::unique_ptr<FaceUnlockCoordinator> m_coordinator;
};

} // namespace EndToEndUnlock
