#pragma once

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
#include "EnrollmentSweep.h"
#include "FaceEnrollmentStore.h"
#include "FakeAccountPasswordVerifier.h"
#include "FakeCameraSource.h"
#include "FakeKeyEventSink.h"
#include "FakeOwnerAuthenticator.h"
#include "FakeScreenCatalog.h"
#include "FakeSecretStore.h"
#include "FakeUrlOpener.h"
#include "ManualClock.h"
#include "OnboardingController.h"
#include "OnboardingPresenter.h"
#include "PermissionHelp.h"
#include "Scheduler.h"
#include "SecureCredentialManager.h"
#include "SecureFaceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

// Records what flows ask of the overlay.
class RecordingPresenter : public OnboardingPresenter {
public:
    void presentOnboarding(OnboardingFlow *flow) override { presented.append(flow); }
    void dismissOnboarding(const OnboardingFlow *flow) override { dismissed.append(flow); }
    QList<const OnboardingFlow *> presented;
    QList<const OnboardingFlow *> dismissed;
};

class RecordingSweep : public EnrollmentSweep {
public:
    void presentIntroOnce() override { ++introCount; }
    void presentGuidance(OnboardingController *) override { ++guidanceCount; }
    void dismiss() override { ++dismissCount; }
    int introCount = 0;
    int guidanceCount = 0;
    int dismissCount = 0;
};

// Answers every frame with the outcome the test sets.
class ScriptedAnalyzer : public EnrollmentFrameAnalyzer {
public:
    EnrollFrameOutcome analyze(const QImage &, float widthFloor) override
    {
        ++calls;
        lastFloor = widthFloor;
        return next;
    }
    FaceEmbedderInfo embedderInfo() const override { return {QStringLiteral("test-model"), 2}; }
    EnrollFrameOutcome next;
    int calls = 0;
    float lastFloor = 0;
};

inline EnrollFrameOutcome readyFace(float yaw, float pitch, std::optional<float> quality = 0.9f,
                                    AlignmentTier tier = AlignmentTier::fivePoint, float marker = 1.0f)
{
    EnrollFrameOutcome outcome;
    outcome.kind = EnrollFrameOutcome::Kind::ready;
    outcome.embedding = {marker, 0.5f};
    outcome.alignmentTier = tier;
    outcome.quality = quality;
    outcome.yaw = yaw;
    outcome.pitch = pitch;
    return outcome;
}

// A flow over fakes and the manual clock, with the real settings model, enrolment store and
// session (over an in-memory keyring and a passing owner check).
struct OnboardingRig {
    OnboardingRig()
        : faceFiles(directory.path())
        , credentials(secrets, owner, faceFiles, clock)
        , store(credentials, faceFiles, clock)
        , help(urls, directory.path() + QStringLiteral("/help"))
    {
        cameras = FakeCameraSource::oneBuiltInCamera();
    }

    OnboardingController::Services services()
    {
        return OnboardingController::Services{
            *settingsInUse,
            scheduler,
            store,
            credentials,
            screens,
            keys,
            verifier,
            help,
            presenter,
            &sweep,
            [this] {
                auto *source = new FakeCameraSource(scheduler);
                source->setDevices(cameras);
                source->setAuthorizationStatus(cameraStatus);
                camera = source;
                return new CameraManager(source, screens, *settingsInUse);
            },
            [this] {
                auto made = std::make_unique<ScriptedAnalyzer>();
                analyzer = made.get();
                return made;
            },
            [](std::function<void()> work) { work(); },
            [this] { return minimumFaceWidth; },
            [this] { ++quitCount; },
        };
    }

    std::unique_ptr<OnboardingController> make(
        OnboardingController::Variant variant = OnboardingController::Variant::firstRun,
        OnboardingController::EnrollmentTarget target = OnboardingController::EnrollmentTarget::newIdentity())
    {
        return std::make_unique<OnboardingController>(services(), variant, target);
    }

    // One camera frame whose analysis gives the outcome, once that has come home.
    void feed(const EnrollFrameOutcome &outcome)
    {
        analyzer->next = outcome;
        camera->publish(QImage(64, 48, QImage::Format_ARGB32));
        settle();
    }

    // Lets what the background work handed back arrive: it comes through the event loop, also from
    // work run at once, one hop a turn; a few turns carry a chain of them (the owner's check, the
    // keyring, the sealing).
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // A first run on the capture, its camera running and the start delay over.
    std::unique_ptr<OnboardingController> capturing(
        OnboardingController::Variant variant = OnboardingController::Variant::firstRun)
    {
        auto controller = make(variant);
        if (variant != OnboardingController::Variant::enrollmentOnly) {
            controller->navigator().setStep(OnboardingStep::selectCamera);
            controller->advance();
        }
        clock.runPending();
        clock.advance(std::chrono::milliseconds(1500));
        return controller;
    }

    // Holds one pose until it is complete: frames 100 ms apart.
    void holdUntilPoseDone(OnboardingController &controller, const EnrollFrameOutcome &outcome)
    {
        const int pose = controller.capture().currentPoseIndex();
        for (int i = 0; i < 100 && controller.capture().currentPoseIndex() == pose; ++i) {
            feed(outcome);
            clock.advance(std::chrono::milliseconds(100));
        }
    }

    void unlockSession()
    {
        credentials.setCachedKey(SecretBuffer::random(32));
        store.reloadIfUnlocked();
    }

    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    // Settings read from a file the test wrote (useSettingsFile), in place of `settings`.
    std::unique_ptr<DefaultsStore> fileDefaults;
    std::unique_ptr<BrimletSettings> fileSettings;
    BrimletSettings *settingsInUse = &settings;

    BrimletSettings &useSettingsFile(const QByteArray &bytes)
    {
        const QString path = directory.filePath(QStringLiteral("config/defaults.json"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        fileDefaults = std::make_unique<DefaultsStore>(path);
        fileSettings = std::make_unique<BrimletSettings>(*fileDefaults);
        settingsInUse = fileSettings.get();
        return *fileSettings;
    }
    QTemporaryDir directory;
    FakeSecretStore secrets;
    FakeOwnerAuthenticator owner;
    SecureFaceStore faceFiles;
    SecureCredentialManager credentials;
    FaceEnrollmentStore store;
    FakeScreenCatalog screens;
    FakeKeyEventSink keys;
    FakeAccountPasswordVerifier verifier;
    FakeUrlOpener urls;
    PermissionHelp help;
    RecordingPresenter presenter;
    RecordingSweep sweep;
    QList<CameraSourceDevice> cameras;
    CameraAuthorizationStatus cameraStatus = CameraAuthorizationStatus::authorized;
    float minimumFaceWidth = 0.21f;
    FakeCameraSource *camera = nullptr;
    ScriptedAnalyzer *analyzer = nullptr;
    int quitCount = 0;
};

// A frontal face and one inside each turned pose's windows.
inline EnrollFrameOutcome faceFor(EnrollmentPose pose, float marker = 1.0f)
{
    static const std::pair<float, float> angles[EnrollmentPoses::count] = {
        {0.0f, 0.0f}, {0.35f, 0.0f}, {0.35f, -0.25f}, {0.0f, -0.25f}, {-0.35f, -0.25f},
        {-0.35f, 0.0f}, {-0.35f, 0.25f}, {0.0f, 0.25f}, {0.35f, 0.25f},
    };
    const auto [yaw, pitch] = angles[static_cast<int>(pose)];
    return readyFace(yaw, pitch, 0.9f, AlignmentTier::fivePoint, marker);
}
