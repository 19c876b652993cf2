#include "ScreenLocker.h"
#include "CameraManager.h"
#include "EnrollmentProfileSource.h"
#include "FaceRecognitionPipeline.h"
#include "FaceUnlockCoordinator.h"
#include "FakeInputIdleSource.h"
#include "FakeKeyboardWatcher.h"
#include "FakeLogind.h"
#include "FakeUnlockOverlay.h"
#include "OnboardingRig.h"
#include "PasswordUnlockController.h"
#include "PamAccountPasswordVerifier.h"
#include "PipelineEnrollmentFrameAnalyzer.h"
#include "PipelineFaceScanEngine.h"
#include "PosedPhotos.h"
#include "SecureCredentialVault.h"
#include "TestWait.h"
#include "X11ScreenLockerProbe.h"
#include "XTestKeyEventSink.h"

#include <QProcess>

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using PosedPhotos::Warp;

// A new user's road on real programs, run by run-main-road.sh (a private Xvfb and bus, PAM through
// libpam-wrapper): the first-run capture over posed photos of one person through the real face
// models and head pose, a name and the account password checked with PAM; then i3lock locks the
// screen, face unlock arms, another photo of the same person unlocks it, and a photo of another
// person never does.

namespace {

bool underMainRoadSession()
{
    return qEnvironmentVariable("BRIMLET_MAIN_ROAD") == u"1";
}

// John Savage in each of the nine poses, in the capture's order. The upper corners lie just
// outside the first windows: the capture widens them when a pose stalls, as it does for a person.
const Warp poses[EnrollmentPoses::count] = {
    {u"John_Savage/000264_01099001.jpg"_s, false, -20, 1.8, false},  // center
    {u"John_Savage/000264_01099001.jpg"_s, false, 10, 0.6, false},   // left
    {u"John_Savage/000277_01099000.jpg"_s, true, 15, 2.3, true},     // top left
    {u"John_Savage/000277_01099000.jpg"_s, false, 20, 2.3, true},    // top
    {u"John_Savage/000277_01099000.jpg"_s, false, -15, 2.3, true},   // top right
    {u"John_Savage/000264_01099001.jpg"_s, false, -20, 0.6, true},   // right
    {u"John_Savage/000277_01099000.jpg"_s, false, 0, 1.8, false},    // bottom right
    {u"John_Savage/000264_01099001.jpg"_s, false, -10, 1.8, false},  // bottom
    {u"John_Savage/000264_01099001.jpg"_s, false, 10, 1.8, true},    // bottom left
};

// A head drifting a few pixels, as before a real camera.
QList<QImage> drifting(const QString &photo)
{
    const QImage face(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/") + photo);
    QList<QImage> frames;
    for (int step = 0; step < 8; ++step) {
        QImage frame(640, 480, QImage::Format_ARGB32);
        frame.fill(QColor(96, 104, 112));
        QPainter(&frame).drawImage(QRect(170 + 2 * step, 90 + step, 300, 300), face);
        frames << frame;
    }
    return frames;
}

} // namespace

TEST(MainRoad, aNewUserEnrolsThenTheirFaceUnlocksI3lockAndAStrangersNever)
{
    if (!underMainRoadSession())
        GTEST_SKIP() << "needs the session of run-main-road.sh";
    FaceRecognitionPipeline pipeline;
    ASSERT_FALSE(pipeline.usingFallbackEmbedder()) << qPrintable(pipeline.fallbackReason())
                                                    << " (scripts/setup fetches the model)";

    // The first run, from an empty home: camera, capture, name, password.
    OnboardingRig rig;
    PamAccountPasswordVerifier accountPassword;
    const OnboardingController::Services fakes = rig.services();
    OnboardingController::Services services{
        fakes.settings, fakes.scheduler, fakes.store, fakes.credentials, fakes.screens, fakes.keys, accountPassword,
        fakes.permissionHelp, fakes.presenter, fakes.sweep, fakes.makeCamera,
        [] {
            return std::make_unique<PipelineEnrollmentFrameAnalyzer>(std::make_unique<FaceRecognitionPipeline>());
        },
        fakes.runInBackground, fakes.minimumFaceWidth, fakes.quitApplication};
    OnboardingController controller(services, OnboardingController::Variant::firstRun,
                                    OnboardingController::EnrollmentTarget::newIdentity());
    controller.navigator().setStep(OnboardingStep::selectCamera);
    controller.advance();
    rig.clock.runPending();
    ASSERT_TRUE(controller.camera()->isRunning());
    rig.clock.advance(1500ms);
    for (int index = 0; index < EnrollmentPoses::count; ++index) {
        SCOPED_TRACE(qPrintable(EnrollmentPoses::caseName(*EnrollmentPoses::fromIndex(index))));
        ASSERT_EQ(controller.capture().currentPoseIndex(), index);
        const QImage frame = PosedPhotos::posedFrame(poses[index]);
        // Frames 100 ms apart, for up to half a minute of the capture's clock.
        for (int i = 0; i < 300 && controller.capture().currentPoseIndex() == index; ++i) {
            rig.camera->publish(frame);
            OnboardingRig::settle();
            rig.clock.advance(100ms);
        }
        EXPECT_GT(controller.capture().currentPoseIndex(), index)
            << "yaw " << controller.capture().currentYaw().value_or(99) << " pitch "
            << controller.capture().currentPitch().value_or(99);
    }
    ASSERT_TRUE(controller.capture().enrollmentComplete());
    EXPECT_EQ(controller.capture().collectedSamples().size(), 4u + 8u * 2u);

    controller.navigator().setStep(OnboardingStep::name);
    controller.capture().setPendingName(u"John"_s);
    controller.confirmName();
    ASSERT_EQ(controller.step(), OnboardingStep::password);
    const QByteArray password = qgetenv("BRIMLET_ACCOUNT_PASSWORD");
    for (const QByteArray &typed : {QByteArrayLiteral("not my password"), password}) {
        std::optional<bool> stored;
        controller.password().finish(SecretBuffer(typed.constData(), size_t(typed.size())),
                                     [&](bool ok) { stored = ok; });
        ASSERT_TRUE(waitUntil([&] { return stored.has_value(); }, 20000));
        EXPECT_EQ(*stored, typed == password) << "the account's password is checked with PAM";
    }
    ASSERT_EQ(controller.step(), OnboardingStep::complete);
    ASSERT_EQ(rig.store.identities().size(), 1);
    EXPECT_EQ(rig.store.identities().first().name, u"John"_s);

    // The lock screen: i3lock on the real display, Brimlet's coordinator over what was stored.
    // i3lock checks the test password through the PAM wrapper: the test's own exception.
    ScreenLockers::acceptTestPamWrapper(qEnvironmentVariable("BRIMLET_PAM_WRAPPER"),
                                        qEnvironmentVariable("PAM_WRAPPER_SERVICE_DIR"));
    FakeLogind logind;
    ASSERT_TRUE(logind.registered());
    const std::unique_ptr<X11ScreenLockerProbe> probe = X11ScreenLockerProbe::create();
    ASSERT_TRUE(probe);
    Scheduler &scheduler = Scheduler::shared();
    LogindLockStateSource lockState(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), probe.get(),
                                    scheduler);
    // The test password uses keys of the keyboard map only: nothing is remapped while typing.
    XTestKeyEventSink keys;
    SecureCredentialVault vault(rig.credentials, rig.secrets);
    EnrollmentProfileSource profiles(rig.store, rig.faceFiles);
    PipelineFaceScanEngine engine(pipeline, SystemClock::shared());
    PasswordUnlockController poc(vault, keys, lockState, SystemClock::shared());
    poc.setPasswordCheck(PasswordUnlockController::accountPasswordCheck());
    rig.settings.setShowUnlockAnimation(false);
    rig.settings.setUnlockTriggers({UnlockTrigger::onLock});
    rig.settings.setAutoRetryOnce(false);
    rig.settings.setLivenessChecksEnabled(true);
    rig.settings.setLivenessMode(LivenessMode::light);
    rig.settings.setIsFaceUnlockEnabled(true);
    FakeInputIdleSource idle;
    FakeKeyboardWatcher keyboard;
    FakeUnlockOverlay overlay(scheduler, rig.settings);
    auto *camera = new FakeCameraSource(scheduler);
    camera->setDevices(FakeCameraSource::oneBuiltInCamera());
    camera->setFrameRate(15);
    FaceUnlockCoordinator coordinator(
        poc, FaceUnlockCoordinator::Services{vault, rig.settings, scheduler, lockState, idle, keyboard, overlay,
                                             profiles, engine, new CameraManager(camera, rig.screens, rig.settings),
                                             [] { return true; }});

    QProcessEnvironment lockerEnvironment = QProcessEnvironment::systemEnvironment();
    lockerEnvironment.insert(u"LD_PRELOAD"_s, qEnvironmentVariable("BRIMLET_PAM_WRAPPER"));
    struct Visit {
        const char *tag;
        QString photo;
        bool unlocks;
    } visits[] = {
        {"another person", u"John_Schneider/000307_00925823.jpg"_s, false},
        {"the enrolled person, on a photo the capture never saw", u"John_Savage/000289_01099139.jpg"_s, true},
    };
    for (const Visit &visit : visits) {
        SCOPED_TRACE(visit.tag);
        camera->setImages(drifting(visit.photo));
        overlay.calls.clear();
        QProcess i3lock;
        i3lock.setProcessEnvironment(lockerEnvironment);
        i3lock.start(u"i3lock"_s, {u"-n"_s});
        ASSERT_TRUE(i3lock.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return lockState.isScreenLocked(); })) << "the lock is seen without logind's hint";
        const bool unlocked = waitUntil([&] { return i3lock.state() == QProcess::NotRunning; }, 20000);
        EXPECT_EQ(unlocked, visit.unlocks) << qPrintable(coordinator.statusMessage()) << " / "
                                           << qPrintable(coordinator.lastOutcome()) << " / "
                                           << qPrintable(poc.statusMessage());
        if (visit.unlocks) {
            EXPECT_EQ(i3lock.exitCode(), 0);
            EXPECT_TRUE(waitUntil([&] { return poc.statusMessage().startsWith(u"Injected stored password + Return at "_s); }))
                << qPrintable(poc.statusMessage());
        } else {
            EXPECT_EQ(poc.statusMessage(), u"Idle"_s) << "nothing was typed for a stranger";
            i3lock.kill();
            i3lock.waitForFinished();
        }
        ASSERT_TRUE(waitUntil([&] { return !lockState.isScreenLocked(); }));
        // Face unlock has seen the session unlocked and disarmed before the next lock.
        EXPECT_TRUE(waitUntil([&] { return overlay.calls.contains(u"disarm"_s); }));
    }

    // The account's password changes: i3lock stays up past its check after the stored one, and the
    // account's own check through PAM refuses it too, so it is remembered as refused.
    QFile passdb(QFileInfo(qEnvironmentVariable("PAM_WRAPPER_SERVICE_DIR")).dir().filePath(u"passdb"_s));
    ASSERT_TRUE(passdb.open(QIODevice::ReadWrite));
    const QByteArray entries = passdb.readAll();
    passdb.resize(0);
    passdb.write(QByteArray(entries).replace(":" + password + ":", ":brimlet-road-changed:"));
    passdb.close();
    camera->setImages(drifting(u"John_Savage/000289_01099139.jpg"_s));
    QProcess i3lock;
    i3lock.setProcessEnvironment(lockerEnvironment);
    i3lock.start(u"i3lock"_s, {u"-n"_s});
    ASSERT_TRUE(i3lock.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return lockState.isScreenLocked(); }));
    EXPECT_TRUE(waitUntil([&] { return poc.storedPasswordRefused(); }, 60000)) << qPrintable(poc.statusMessage());
    EXPECT_EQ(i3lock.state(), QProcess::Running);
    EXPECT_TRUE(poc.statusMessage().contains(u"which the account's password check refuses too"_s))
        << qPrintable(poc.statusMessage());
    i3lock.kill();
    i3lock.waitForFinished();
    passdb.open(QIODevice::WriteOnly | QIODevice::Truncate);
    passdb.write(entries);
}
