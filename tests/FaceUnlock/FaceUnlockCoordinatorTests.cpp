#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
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

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Phase = UnlockOverlay::Phase;

namespace {

using Script = std::function<std::pair<SeenFace, SeenLiveness>(qint64)>;

Script always(SeenFace face, SeenLiveness liveness = SeenLiveness::plain)
{
    return [face, liveness](qint64) { return std::pair{face, liveness}; };
}

struct CoordinatorFixture : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeCredentialVault vault;
    FakeKeyEventSink keys;
    FakeLockStateSource lockState;
    FakeInputIdleSource idle;
    FakeKeyboardWatcher keyboard;
    FakeScreenCatalog screens;
    FakeUnlockOverlay overlay{scheduler, settings};
    FakeFaceProfileSource profiles;
    FakeFaceScanEngine engine;
    PasswordUnlockController poc{vault, keys, lockState, clock};
    FakeCameraSource *camera = nullptr;
    bool hasScreen = true;
    std::unique_ptr<FaceUnlockCoordinator> coordinator;

    void SetUp() override
    {
        vault.setUnlocked(true);
        // The account's password is not the stored one: a lock screen that stays up refused it.
        poc.setPasswordCheck([](const SecretBuffer &) { return PamConversation::Result{PamConversation::Outcome::rejected, {}}; });
        for (const char *name : {"Ada", "Grace"}) {
            FaceIdentity identity;
            identity.id = QUuid::createUuid();
            identity.name = QString::fromLatin1(name);
            identity.modelIdentifier = engine.model;
            profiles.identities << identity;
        }
        poc.setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); });
        settings.setAutoRetryOnce(false);
    }

    FaceUnlockCoordinator &make()
    {
        camera = new FakeCameraSource(scheduler);
        camera->setDevices(FakeCameraSource::oneBuiltInCamera());
        camera->setImages({QImage(64, 48, QImage::Format_ARGB32)});
        camera->setFrameRate(10);
        auto *manager = new CameraManager(camera, screens, settings);
        FaceUnlockCoordinator::Services services{
            vault, settings, scheduler, lockState, idle, keyboard, overlay, profiles, engine, manager,
            [this] { return hasScreen; }, [](std::function<void()> work) { work(); }};
        coordinator = std::make_unique<FaceUnlockCoordinator>(poc, services);
        // The locker takes the typed password and lets go of the screen once Return is released.
        keys.onEvent = [this](int) {
            if (keys.events().last() == u"return↑")
                lockState.setLockedSilently(false);
        };
        return *coordinator;
    }

    // Moves time in small steps and lets queued results arrive, as the running program would.
    void run(Duration duration)
    {
        for (Duration done{}; done < duration; done += 10ms) {
            clock.advance(10ms);
            QCoreApplication::processEvents();
            clock.runPending();
        }
    }

    int scans() const { return int(overlay.calls.count(u"beginScanning"_s)); }
};

} // namespace

TEST_F(CoordinatorFixture, eachOutcomeSetsItsTextsAndTellsTheOverlay)
{
    const QString failurePrefix = u"Injection failed: Keyring item not found."_s;
    struct Row {
        const char *tag;
        bool animated;
        bool liveness;
        Script script;
        bool readFails;
        QString status;
        QString lastOutcome;  // null: none written
        QStringList overlayCalls;
        bool typed;
    } rows[] = {
        {"live match", true, true, always(SeenFace::first), false, u"Recognized — unlocking…"_s,
         u"Matched Ada at 0.813, liveness clear."_s,
         // The locker took the password and went: the next pass finds the screen unlocked.
         {u"arm"_s, u"beginScanning"_s, u"finish(success)"_s, u"disarm"_s}, true},
        {"match without liveness, not animated", false, false, always(SeenFace::second), false,
         u"Recognized — unlocking…"_s, u"Matched Grace at 0.813, liveness off."_s, {u"disarm"_s}, true},
        {"stranger", true, true, always(SeenFace::stranger), false,
         u"Face not recognized — press Space, Return or Escape to try again."_s, QString(),
         {u"arm"_s, u"beginScanning"_s, u"finish(failure)"_s}, false},
        {"stranger, not animated", false, true, always(SeenFace::stranger), false, u"Face not recognized."_s,
         QString(), {}, false},
        {"photo on a screen", true, true, always(SeenFace::first, SeenLiveness::glare), false,
         u"Couldn't confirm a live face — press Space, Return or Escape to try again."_s,
         u"Screen glare detected — this looks like a photo on a display."_s,
         {u"arm"_s, u"beginScanning"_s, u"finish(failure)"_s}, false},
        {"nobody", true, true, always(SeenFace::none), false, u"No face detected — press Space, Return or Escape to try again."_s,
         QString(), {u"arm"_s, u"beginScanning"_s}, false},
        {"nobody, not animated", false, true, always(SeenFace::none), false, u"No face detected."_s, QString(), {},
         false},
        {"password cannot be read", true, true, always(SeenFace::first), true,
         u"Face recognized, but the screen did not unlock: "_s + failurePrefix,
         u"Face matched, but password entry failed: "_s + failurePrefix,
         {u"arm"_s, u"beginScanning"_s, u"finish(failure)"_s}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        settings.setShowUnlockAnimation(row.animated);
        settings.setLivenessChecksEnabled(row.liveness);
        engine.script = row.script;
        vault.setReadError(row.readFails ? std::optional(u"Keyring item not found."_s) : std::nullopt);
        overlay.calls.clear();
        keys = FakeKeyEventSink();
        make();
        lockState.lock();
        run(8s);
        EXPECT_EQ(coordinator->statusMessage(), row.status);
        EXPECT_EQ(coordinator->lastOutcome(), row.lastOutcome);
        EXPECT_EQ(coordinator->lastOutcome().isNull(), row.lastOutcome.isNull());
        EXPECT_EQ(overlay.calls, row.overlayCalls);
        EXPECT_EQ(keys.typed(), row.typed ? u"hunter2"_s : QString());
        EXPECT_FALSE(coordinator->camera()->isRunning());
        lockState.unlock();
        run(1s);
        overlay.setPhaseForTest(Phase::closed);
    }
}

TEST_F(CoordinatorFixture, armingFollowsTheTriggerAndTheAnimationSetting)
{
    struct Row {
        const char *tag;
        bool animated;
        UnlockTriggerSet triggers;
        bool viaWake;
        QStringList overlayCalls;
        bool scanned;
        // A locker covers the notch, so an armed notch cannot be clicked: it scans at once.
        bool underLocker = false;
    } rows[] = {
        {"lock selected, animated", true, {UnlockTrigger::onLock}, false, {u"arm"_s, u"beginScanning"_s}, true},
        {"lock not selected, animated: armed only", true, {UnlockTrigger::onWake}, false, {u"arm"_s}, false},
        {"lock not selected, animated, under a locker: scans", true, {UnlockTrigger::onWake}, false,
         {u"arm"_s, u"beginScanning"_s}, true, true},
        {"lock not selected, not animated: nothing", false, {UnlockTrigger::onWake}, false, {}, false},
        {"lock not selected, not animated, under a locker: nothing", false, {UnlockTrigger::onWake}, false, {}, false,
         true},
        {"lock selected, not animated: scans", false, {UnlockTrigger::onLock}, false, {}, true},
        {"wake selected", true, {UnlockTrigger::onWake}, true, {u"arm"_s, u"beginScanning"_s}, true},
        {"wake not selected, space only", true, {UnlockTrigger::onSpace}, true, {u"arm"_s}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        lockState.setLocker(row.underLocker ? std::optional(ScreenLocker{u"test-locker"_s}) : std::nullopt);
        settings.setShowUnlockAnimation(row.animated);
        settings.setUnlockTriggers(row.triggers);
        engine.script = always(SeenFace::none);
        engine.measureCount = 0;
        overlay.calls.clear();
        make();
        if (row.viaWake) {
            lockState.setLockedSilently(true);
            Q_EMIT lockState.didWake();
        } else {
            lockState.lock();
        }
        run(1s);
        EXPECT_EQ(overlay.calls, row.overlayCalls);
        EXPECT_EQ(engine.measureCount > 0, row.scanned);
        lockState.unlock();
        run(10s);
    }
}

TEST_F(CoordinatorFixture, activatingTheArmedNotchStartsAScan)
{
    // A lock the session manager reports while no locker covers the notch: it waits for a click.
    settings.setUnlockTriggers({UnlockTrigger::onWake});
    lockState.setLocker(std::nullopt);
    make();
    lockState.lock();
    run(1s);
    ASSERT_EQ(overlay.calls, QStringList{u"arm"_s});
    // The key sink readies its keyboard when face unlock arms, before any typing.
    EXPECT_EQ(keys.prepareCount(), 1);
    lockState.setLocker(ScreenLocker{u"test-locker"_s});
    overlay.activate();
    run(2s);
    EXPECT_EQ(scans(), 1);
    EXPECT_EQ(keys.typed(), u"hunter2"_s);
}

TEST_F(CoordinatorFixture, nothingArmsWithoutAScreenASessionKeyOrAPassword)
{
    struct Row {
        const char *tag;
        bool screen, sessionUnlocked, password;
        QString status;
    } rows[] = {
        {"no notch screen", false, true, true, u"Idle"_s},
        {"session key not cached", true, false, true,
         u"Face unlock is on, but the session is locked — authenticate once from Password settings first."_s},
        {"no stored password", true, true, false, u"Face unlock is on, but no password is stored yet."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        hasScreen = row.screen;
        vault.setUnlocked(row.sessionUnlocked);
        vault.setHasPassword(row.password);
        overlay.calls.clear();
        make();
        lockState.lock();
        run(1s);
        EXPECT_EQ(coordinator->statusMessage(), row.status);
        EXPECT_TRUE(overlay.calls.isEmpty());
        // A key press is ignored without a word.
        keyboard.press(WatchedKey::space);
        run(1s);
        EXPECT_EQ(coordinator->statusMessage(), row.status);
        EXPECT_TRUE(overlay.calls.isEmpty());
        lockState.unlock();
        run(1s);
    }
}

TEST_F(CoordinatorFixture, readinessChecksReportTheFirstProblemInOrder)
{
    const auto modelFor = [this](const QString &model) {
        for (FaceIdentity &identity : profiles.identities)
            identity.modelIdentifier = model;
    };
    struct Row {
        const char *tag;
        std::function<void()> breakIt;
        QString text;
    } rows[] = {
        {"input cannot be posted", [&] { keys.setMayPostInput(false); },
         u"Typing is unavailable, so your saved account password cannot be entered: Brimlet types through the XTEST "
         "extension of an X11 session, and this session offers none."_s},
        {"older model", [&] { modelFor(u"older"_s); },
         u"The enrolled face profile uses an older recognition model. Re-enroll your face from the Face tab."_s},
        {"nobody enrolled", [&] { profiles.identities.clear(); },
         u"No active face profile is enrolled. Open the Face tab and set up Face Unlock."_s},
        {"older profile on disk", [&] { profiles.legacy = true; },
         u"A profile from an older version or app identity is still on disk. The old encrypted profile cannot be read "
         "with Brimlet’s new key; set up the password and enroll your face again."_s},
        {"profile unreadable", [&] { profiles.failure = u"Decryption failed."_s; },
         u"The enrolled face profile could not be decrypted: Decryption failed."_s},
        {"profile locked", [&] { profiles.locked = true; },
         u"The encrypted face profile is locked. Authenticate on the Password tab first."_s},
    };
    settings.setUnlockTriggers({UnlockTrigger::onWake});
    lockState.setLocker(std::nullopt);
    make();
    lockState.lock();
    run(1s);
    // Each row adds a problem that is checked before the previous ones.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        row.breakIt();
        overlay.activate();
        run(100ms);
        EXPECT_EQ(coordinator->statusMessage(), row.text);
        EXPECT_EQ(coordinator->lastOutcome(), row.text);
        EXPECT_EQ(scans(), 0);
        EXPECT_FALSE(coordinator->camera()->isRunning());
    }
}

TEST_F(CoordinatorFixture, aWakeSoonAfterArmingDoesNotRearm)
{
    settings.setUnlockTriggers({UnlockTrigger::onWake});
    engine.script = always(SeenFace::none);
    lockState.setLocker(std::nullopt);
    make();
    lockState.lock();  // armed without a scan at 0.5 s
    run(1s);
    Q_EMIT lockState.didWake();
    run(1s);
    EXPECT_EQ(overlay.calls, QStringList{u"arm"_s});
    Q_EMIT lockState.didWake();  // 2 s or more after arming
    run(1s);
    EXPECT_EQ(overlay.calls, (QStringList{u"arm"_s, u"arm"_s, u"beginScanning"_s}));
}

TEST_F(CoordinatorFixture, asleepNothingChangesNotEvenTheKeyMonitor)
{
    make();
    lockState.setLockedSilently(true);
    Q_EMIT lockState.willSleep();
    run(1s);
    EXPECT_TRUE(overlay.calls.isEmpty());
    EXPECT_EQ(keyboard.openAttempts(), 0);
    Q_EMIT lockState.didWake();
    run(1s);
    EXPECT_TRUE(keyboard.isStarted());
    EXPECT_EQ(scans(), 1);
}

TEST_F(CoordinatorFixture, aKeyPressOnTheLockScreenScansAgain)
{
    settings.setUnlockTriggers({UnlockTrigger::onLock});
    engine.script = always(SeenFace::stranger);
    make();
    lockState.lock();
    run(8s);
    ASSERT_EQ(scans(), 1);
    ASSERT_TRUE(keyboard.isStarted());
    overlay.disarm();  // the notch is no longer armed: the press arms it with a scan
    keyboard.press(WatchedKey::escape);
    run(1s);
    EXPECT_EQ(scans(), 2);
    EXPECT_EQ(overlay.calls.count(u"arm"_s), 2);
}

TEST_F(CoordinatorFixture, wrongFaceGraceRestartsAfterAnEmptyFrame)
{
    settings.setShowUnlockAnimation(false);
    settings.setFaceDetectionSeconds(10);
    // Frames arrive every 100 ms from 0.6 s after the lock; frame 11 shows nobody.
    engine.script = [](qint64 id) {
        return std::pair{id == 11 ? SeenFace::none : SeenFace::stranger, SeenLiveness::plain};
    };
    make();
    lockState.lock();
    run(3500ms);
    EXPECT_EQ(coordinator->statusMessage(), u"Looking for your face…"_s);
    run(1000ms);
    EXPECT_EQ(coordinator->statusMessage(), u"Face not recognized."_s);
}

TEST_F(CoordinatorFixture, eachFrameIsMeasuredOnceAsSoonAsTheCameraHasIt)
{
    settings.setShowUnlockAnimation(false);
    settings.setFaceDetectionSeconds(10);
    QHash<qint64, Instant> measuredAt;
    QList<qint64> measuredTwice;
    engine.script = [&](qint64 id) {
        if (measuredAt.contains(id))
            measuredTwice << id;
        measuredAt.insert(id, clock.now());
        return std::pair{SeenFace::stranger, SeenLiveness::plain};
    };
    make();
    camera->setFrameRate(30);  // frames between the scan's own steps
    QHash<qint64, Instant> deliveredAt;
    QObject::connect(coordinator->camera(), &CameraManager::currentFrameChanged, [&] {
        if (const auto &frame = coordinator->camera()->currentFrame())
            deliveredAt.insert(frame->id, clock.now());
    });
    lockState.lock();
    run(1500ms);
    ASSERT_GT(measuredAt.size(), 20);
    EXPECT_TRUE(measuredTwice.isEmpty());
    for (auto it = measuredAt.cbegin(); it != measuredAt.cend(); ++it)
        EXPECT_EQ(it.value(), deliveredAt.value(it.key())) << "frame " << it.key() << " waited";
    // While the scan runs no frame goes unmeasured.
    const qint64 first = *std::min_element(measuredAt.keyBegin(), measuredAt.keyEnd());
    const qint64 last = *std::max_element(measuredAt.keyBegin(), measuredAt.keyEnd());
    EXPECT_EQ(measuredAt.size(), last - first + 1);
}

TEST_F(CoordinatorFixture, aMatchWaitingForLivenessEndsAsNoFace)
{
    settings.setLivenessMode(LivenessMode::heavy);  // needs a cue that a still face never gives
    make();
    lockState.lock();
    run(8s);
    EXPECT_EQ(coordinator->statusMessage(), u"No face detected — press Space, Return or Escape to try again."_s);
    EXPECT_TRUE(keys.typed().isEmpty());
}

TEST_F(CoordinatorFixture, livenessSeenOnOneFaceDoesNotCarryToAnother)
{
    settings.setLivenessMode(LivenessMode::heavy);
    const auto blinkingStranger = [](qint64 id, SeenFace later) {
        if (id <= 4)
            return std::pair{SeenFace::stranger, id == 3 ? SeenLiveness::eyesClosed : SeenLiveness::eyesOpen};
        return std::pair{later, SeenLiveness::eyesOpen};
    };
    struct Row {
        const char *tag;
        Script script;
    } rows[] = {
        {"stranger blinks, then an enrolled face", [=](qint64 id) { return blinkingStranger(id, SeenFace::first); }},
        {"stranger blinks, an empty frame, then an enrolled face",
         [=](qint64 id) { return id == 5 ? std::pair{SeenFace::none, SeenLiveness::plain} : blinkingStranger(id, SeenFace::first); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        engine.script = row.script;
        make();
        lockState.lock();
        run(8s);
        EXPECT_TRUE(keys.typed().isEmpty());
        EXPECT_EQ(coordinator->statusMessage(), u"No face detected — press Space, Return or Escape to try again."_s);
        lockState.unlock();
        run(8s);
    }
    // The same face blinking does unlock.
    engine.script = [](qint64 id) {
        return std::pair{SeenFace::first, id == 3 ? SeenLiveness::eyesClosed : SeenLiveness::eyesOpen};
    };
    make();
    lockState.lock();
    run(3s);
    EXPECT_EQ(keys.typed(), u"hunter2"_s);
    EXPECT_EQ(coordinator->lastOutcome(), u"Matched Ada at 0.813, live via Blink."_s);
}

TEST_F(CoordinatorFixture, animatedRetryStartsOnceTheOverlayHasClosed)
{
    settings.setAutoRetryOnce(true);
    engine.script = always(SeenFace::stranger);
    make();
    lockState.lock();
    // The wrong face ends the first window about 2.6 s after the lock; the failure shows for 5 s.
    run(3s);
    ASSERT_EQ(overlay.calls.last(), u"finish(failure)"_s);
    run(5s);  // the retry is due, but the overlay is still collapsing
    EXPECT_EQ(scans(), 1);
    EXPECT_NE(overlay.phase(), Phase::closed);
    run(1s);
    EXPECT_EQ(scans(), 2) << "the retry starts as soon as the overlay is closed";
    run(20s);
    EXPECT_EQ(scans(), 2) << "one retry per lock";
}

TEST_F(CoordinatorFixture, theSwitchFollowsTheStoredSettingBothWays)
{
    settings.setIsFaceUnlockEnabled(false);
    make();
    int changes = 0;
    QObject::connect(coordinator.get(), &FaceUnlockCoordinator::isEnabledChanged, [&] { ++changes; });
    settings.setIsFaceUnlockEnabled(true);
    EXPECT_TRUE(coordinator->isEnabled());
    lockState.lock();
    run(1s);
    EXPECT_EQ(scans(), 1) << "armed on the next lock without a restart";
    settings.setIsFaceUnlockEnabled(false);
    EXPECT_FALSE(coordinator->isEnabled());
    EXPECT_EQ(changes, 2);
}

TEST_F(CoordinatorFixture, aManualScanDropsThePendingRetry)
{
    settings.setAutoRetryOnce(true);
    engine.script = always(SeenFace::stranger);
    make();
    lockState.lock();
    run(3s);
    ASSERT_EQ(overlay.calls.last(), u"finish(failure)"_s) << "a retry is now pending";
    overlay.activate();  // the user starts a scan from the notch before the retry is due
    run(1s);
    ASSERT_EQ(scans(), 2);
    run(30s);
    EXPECT_EQ(scans(), 2) << "the earlier scan's retry does not follow the user's";
}

TEST_F(CoordinatorFixture, retryDelaysWithoutAnimationAndForAnEmptyWindow)
{
    struct Row {
        const char *tag;
        bool animated;
        Script script;
        Duration windowEnd;  // after the lock
        Duration retryDelay;
    } rows[] = {
        {"not animated", false, always(SeenFace::stranger), 2600ms, 1s},
        {"empty window, animated", true, always(SeenFace::none), 5500ms, 700ms},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        settings.setAutoRetryOnce(true);
        settings.setShowUnlockAnimation(row.animated);
        engine.script = row.script;
        make();
        lockState.lock();
        run(row.windowEnd + 100ms);
        ASSERT_NE(coordinator->statusMessage(), u"Looking for your face…"_s);
        run(row.retryDelay - 200ms);
        EXPECT_NE(coordinator->statusMessage(), u"Looking for your face…"_s);
        run(300ms);
        EXPECT_EQ(coordinator->statusMessage(), u"Looking for your face…"_s);
        lockState.unlock();
        run(8s);
    }
}

TEST_F(CoordinatorFixture, aNewerCycleSupersedesTheRunningOne)
{
    engine.script = always(SeenFace::stranger);
    make();
    lockState.lock();
    run(1s);
    const qint64 generation = coordinator->scanGeneration();
    overlay.setPhaseForTest(Phase::closed);
    overlay.activate();  // a second cycle while the first window runs
    EXPECT_EQ(coordinator->scanGeneration(), generation + 1);
    run(1500ms);
    EXPECT_EQ(coordinator->statusMessage(), u"Looking for your face…"_s)
        << "the first cycle's wrong-face time ended nothing";
    EXPECT_TRUE(coordinator->camera()->isRunning());
}

TEST_F(CoordinatorFixture, switchingOffOrUnlockingDisarmsAtOnce)
{
    enum class How { switchOff, storedSettingOff, unlock };
    struct Row {
        const char *tag;
        How how;
    } rows[] = {{"switched off", How::switchOff},
                // Another page or the setup's Skip writes only the stored setting.
                {"stored setting switched off", How::storedSettingOff},
                {"session unlocked", How::unlock}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        engine.script = always(SeenFace::none);
        settings.setIsFaceUnlockEnabled(true);
        overlay.calls.clear();
        make();
        lockState.lock();
        run(1s);
        ASSERT_TRUE(coordinator->camera()->isRunning());
        ASSERT_TRUE(keyboard.isStarted());
        if (row.how == How::switchOff) {
            coordinator->setIsEnabled(false);
            EXPECT_FALSE(settings.isFaceUnlockEnabled());
        } else if (row.how == How::storedSettingOff) {
            settings.setIsFaceUnlockEnabled(false);
            EXPECT_FALSE(coordinator->isEnabled());
        } else {
            lockState.unlock();
            run(400ms);
        }
        EXPECT_FALSE(coordinator->camera()->isRunning());
        EXPECT_FALSE(keyboard.isStarted());
        EXPECT_EQ(overlay.calls.last(), u"disarm"_s);
        EXPECT_FALSE(overlay.isArmed());
        lockState.unlock();
        run(1s);
    }
}

TEST_F(CoordinatorFixture, aSessionFoundUnlockedEndsTheWindowAndTypesNothing)
{
    settings.setShowUnlockAnimation(false);
    engine.script = always(SeenFace::none);
    make();
    lockState.lock();
    run(1s);
    lockState.setLockedSilently(false);  // the unlock notification never came
    run(100ms);
    EXPECT_EQ(coordinator->statusMessage(), u"No face detected."_s);
    EXPECT_TRUE(keys.events().isEmpty());
}

TEST_F(CoordinatorFixture, keyPressesAndTriggersWhileTypingAreIgnored)
{
    // Without the animation nothing shows a scan, so only the typing itself can hold presses off.
    settings.setShowUnlockAnimation(false);
    settings.setUnlockTriggers({UnlockTrigger::onLock, UnlockTrigger::onWake});
    std::vector<std::function<void()>> typings;
    poc.setTypingEnvironment([](Duration) {}, [&](std::function<void()> work) { typings.push_back(std::move(work)); },
                             [](std::function<void()> look) { look(); });
    make();
    // The locker refuses the password and stays: the screen is still locked when typing is over.
    keys.onEvent = nullptr;
    lockState.lock();
    run(3s);
    ASSERT_EQ(typings.size(), 1u) << "the face matched and typing started";
    ASSERT_TRUE(keyboard.isStarted());
    const qint64 generation = coordinator->scanGeneration();
    const int measured = engine.measureCount;

    keyboard.press(WatchedKey::space);
    run(1s);
    Q_EMIT lockState.didWake();
    run(1s);
    EXPECT_EQ(coordinator->scanGeneration(), generation);
    EXPECT_EQ(engine.measureCount, measured);
    EXPECT_EQ(typings.size(), 1u);

    typings.front()();
    run(100ms);
    EXPECT_EQ(keys.typed(), u"hunter2"_s);
    EXPECT_EQ(coordinator->statusMessage(),
              u"Face recognized, but the screen did not unlock: Injection failed: test-locker stayed locked: it did "
              "not accept the stored password, which the account's password check refuses too. Brimlet will not type "
              "it again until you store your current password on the Password page."_s);
    // The refused password is not typed again: neither a press nor a wake scans...
    run(1s);
    keyboard.press(WatchedKey::space);
    run(1s);
    Q_EMIT lockState.didWake();
    run(1s);
    EXPECT_EQ(coordinator->scanGeneration(), generation);
    EXPECT_EQ(coordinator->statusMessage(), PasswordUnlockController::refusedPasswordText());
    EXPECT_EQ(typings.size(), 1u);
    // ...until a password is stored anew; then a press scans again.
    vault.setPassword("hunter2");
    keyboard.press(WatchedKey::space);
    run(100ms);
    EXPECT_EQ(coordinator->scanGeneration(), generation + 1);
}

TEST_F(CoordinatorFixture, aPasswordStoredAfterARefusalIsTriedOnTheNextLockOnceTheKeyringAnswers)
{
    settings.setShowUnlockAnimation(false);
    settings.setUnlockTriggers({UnlockTrigger::onLock});
    std::vector<std::function<void()>> looks;
    poc.setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); },
                             [&](std::function<void()> look) { looks.push_back(std::move(look)); });
    make();
    const auto acceptingLocker = std::move(keys.onEvent);
    keys.onEvent = nullptr;
    lockState.lock();
    run(3s);
    ASSERT_TRUE(poc.storedPasswordRefused());
    lockState.unlock();
    run(1s);

    // The new password is stored; the keyring is slow to say so.
    vault.setPassword("hunter3");
    poc.refreshCredentialStatus();
    keys.onEvent = acceptingLocker;
    const int mainThreadReads = vault.mainThreadStampReads();
    const qint64 generation = coordinator->scanGeneration();
    lockState.lock();
    run(1s);
    EXPECT_EQ(coordinator->scanGeneration(), generation) << "the last known answer holds until the keyring answers";
    EXPECT_EQ(coordinator->statusMessage(), PasswordUnlockController::refusedPasswordText());
    EXPECT_EQ(vault.mainThreadStampReads(), mainThreadReads) << "the main thread never waits for the keyring";
    ASSERT_FALSE(looks.empty());

    for (std::vector<std::function<void()>> pending = std::exchange(looks, {}); const auto &look : pending)
        look();
    run(3s);
    EXPECT_FALSE(poc.storedPasswordRefused());
    EXPECT_EQ(keys.typed(), u"hunter2hunter3"_s) << "this lock, not the next, tried the new password";
    EXPECT_FALSE(lockState.isScreenLocked());
}

TEST_F(CoordinatorFixture, theTypedKeysWakeNothing)
{
    settings.setShowUnlockAnimation(false);
    settings.setUnlockTriggers({UnlockTrigger::onLock});
    make();
    keys.onEvent = nullptr;
    lockState.lock();
    for (int step = 0; step < 300 && keys.typed().isEmpty(); ++step)
        run(10ms);
    ASSERT_EQ(keys.typed(), u"hunter2"_s);
    run(10ms);
    ASSERT_FALSE(poc.isTyping());
    const qint64 wakes = coordinator->lockMonitor().wakeEventCount();
    // The typed keys are the latest input the lock monitor's poll sees.
    idle.setSeconds(0.0);
    run(400ms);
    EXPECT_EQ(coordinator->lockMonitor().wakeEventCount(), wakes);
    // A key of the user's, later, is a wake.
    idle.setSeconds(10.0);
    run(2s);
    idle.setSeconds(0.1);
    run(700ms);
    EXPECT_EQ(coordinator->lockMonitor().wakeEventCount(), wakes + 1);
}

TEST_F(CoordinatorFixture, theRetryHintNamesTheKeysOnlyWhereTheyAreWatched)
{
    settings.setShowUnlockAnimation(true);
    engine.script = always(SeenFace::none);
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        keyboard.setAccess(readable ? InputAccess::granted : InputAccess::denied);
        make();
        lockState.lock();
        run(8s);
        EXPECT_EQ(coordinator->statusMessage(), readable ? u"No face detected — press Space, Return or Escape to try again."_s
                                                         : u"No face detected — hover the notch to try again."_s);
        lockState.unlock();
        run(1s);
        overlay.setPhaseForTest(Phase::closed);
    }
}
