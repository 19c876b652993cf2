#include "FaceLabRig.h"

#include "FaceEnrollmentStore.h"
#include "SecretItems.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

TEST(FaceLabController, startsWithFixedDefaultsAndNamesTheEmbedderFirst)
{
    struct Row {
        const char *tag;
        bool fallback;
        QString reason;
        QString firstLine;
    };
    const Row rows[] = {
        {"ArcFace", false, {}, u"Using ArcFace (w600k_mbf)."_s},
        {"fallback with a reason", true, u"model missing"_s,
         u"ArcFace unavailable (model missing) — using Vision Feature Print instead."_s},
        {"fallback without a reason", true, {}, u"ArcFace unavailable (unknown reason) — using Vision Feature Print instead."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FaceLabRig rig(row.fallback, row.reason);
        const FaceLabController &lab = *rig.controller;
        EXPECT_EQ(lab.livenessMode(), LivenessMode::heavy);
        EXPECT_EQ(lab.enabledLivenessCues().size(), 5u);
        EXPECT_EQ(lab.threshold(), 0.6);
        EXPECT_TRUE(lab.enrollName().isEmpty());
        EXPECT_FALSE(lab.camera().isRunning());
        EXPECT_EQ(lab.currentLiveness(), LivenessSnapshot::empty());
        ASSERT_EQ(lab.logLines().size(), 1);
        EXPECT_TRUE(QRegularExpression(u"^\\[\\d{1,2}:\\d{2}:\\d{2}.*\\] "_s).match(lab.logLines().first()).hasMatch())
            << qPrintable(lab.logLines().first());
        EXPECT_EQ(rig.messages().first(), row.firstLine);
    }
}

TEST(FaceLabController, measuresOneFrameAtATimeAndDropsFramesThatArriveMeanwhile)
{
    FaceLabRig rig;
    rig.startCamera();
    EXPECT_EQ(rig.lastMessage(), u"Camera started."_s);

    rig.publishFrame();
    EXPECT_TRUE(rig.controller->isProcessingFrame());
    ASSERT_EQ(rig.background.size(), 1);
    // Two more frames while the first is measured: neither is measured nor kept for later.
    rig.publishFrame();
    rig.publishFrame();
    EXPECT_EQ(rig.background.size(), 1);

    rig.finishMeasurements();
    EXPECT_FALSE(rig.controller->isProcessingFrame());
    EXPECT_EQ(rig.measurement.calls, 1);
    EXPECT_EQ(rig.controller->detectedFaces().size(), 1);
    ASSERT_TRUE(rig.controller->currentResult());
    EXPECT_EQ(rig.controller->currentLiveness().frameCount, 1);
    EXPECT_TRUE(rig.controller->lastLivenessFrame());
    // Nothing waits: only the next published frame is measured.
    EXPECT_TRUE(rig.background.isEmpty());
    rig.measureOneFrame();
    EXPECT_EQ(rig.measurement.calls, 2);
    EXPECT_EQ(rig.controller->currentLiveness().frameCount, 2);
}

TEST(FaceLabController, failedFramesClearTheFaceAndLogOnlyRealErrors)
{
    struct Row {
        const char *tag;
        FakeMeasurement::Kind kind;
        std::optional<QString> logged;
    };
    const Row rows[] = {
        {"no face", FakeMeasurement::Kind::noFace, std::nullopt},
        {"alignment", FakeMeasurement::Kind::alignmentFailed, u"Detection error: Could not align the detected face."_s},
        {"detector", FakeMeasurement::Kind::detectionFailed, u"Detection error: The landmark model is unreadable."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FaceLabRig rig;
        rig.startCamera();
        rig.measureOneFrame();
        const LivenessSnapshot liveness = rig.controller->currentLiveness();
        const auto livenessFrame = rig.controller->lastLivenessFrame();
        const qsizetype linesBefore = rig.controller->logLines().size();

        rig.measurement.kind = row.kind;
        rig.measureOneFrame();
        EXPECT_TRUE(rig.controller->detectedFaces().isEmpty());
        EXPECT_FALSE(rig.controller->currentResult());
        // The liveness readouts keep the last face's values; the analyser was not fed.
        EXPECT_EQ(rig.controller->currentLiveness(), liveness);
        EXPECT_EQ(rig.controller->lastLivenessFrame(), livenessFrame);
        if (row.logged) {
            EXPECT_EQ(rig.controller->logLines().size(), linesBefore + 1);
            EXPECT_EQ(rig.lastMessage(), *row.logged);
        } else {
            EXPECT_EQ(rig.controller->logLines().size(), linesBefore);
        }
        EXPECT_FALSE(rig.controller->isProcessingFrame());
    }
}

TEST(FaceLabController, stopAndResetClearWhatTheyOwnAndSayTheirLine)
{
    FaceLabRig rig;
    rig.startCamera();
    rig.measureOneFrame();
    rig.controller->setLivenessCue(LivenessCue::blink, false);
    rig.controller->setThreshold(0.4);

    rig.controller->resetLivenessCues();
    EXPECT_EQ(rig.lastMessage(), u"Liveness cues reset."_s);
    EXPECT_EQ(rig.controller->currentLiveness(), LivenessSnapshot::empty());
    EXPECT_TRUE(rig.controller->currentResult());  // the face stays
    EXPECT_TRUE(rig.camera().isRunning());

    rig.measureOneFrame();
    EXPECT_EQ(rig.controller->currentLiveness().frameCount, 1);  // a new window

    rig.controller->stop();
    EXPECT_EQ(rig.lastMessage(), u"Camera stopped."_s);
    EXPECT_FALSE(rig.camera().isRunning());
    EXPECT_TRUE(rig.controller->detectedFaces().isEmpty());
    EXPECT_FALSE(rig.controller->currentResult());
    EXPECT_FALSE(rig.controller->lastLivenessFrame());
    EXPECT_EQ(rig.controller->currentLiveness(), LivenessSnapshot::empty());
    EXPECT_EQ(rig.controller->currentGeometry(), GeometryLivenessResult::empty());
    // The switches and the threshold survive.
    EXPECT_FALSE(rig.controller->enabledLivenessCues().contains(LivenessCue::blink));
    EXPECT_EQ(rig.controller->threshold(), 0.4);

    // Already stopped: the same clearing and line again.
    const qsizetype lines = rig.controller->logLines().size();
    rig.controller->stop();
    EXPECT_EQ(rig.controller->logLines().size(), lines + 1);
    EXPECT_EQ(rig.lastMessage(), u"Camera stopped."_s);
}

TEST(FaceLabController, aMeasurementFinishingAfterStopShowsNothing)
{
    FaceLabRig rig;
    rig.startCamera();
    rig.publishFrame();
    ASSERT_EQ(rig.background.size(), 1);
    rig.controller->stop();
    rig.finishMeasurements();
    EXPECT_TRUE(rig.controller->detectedFaces().isEmpty());
    EXPECT_FALSE(rig.controller->currentResult());
    EXPECT_FALSE(rig.controller->lastLivenessFrame());
    EXPECT_EQ(rig.controller->currentLiveness(), LivenessSnapshot::empty());
    EXPECT_FALSE(rig.controller->isProcessingFrame());
    // Restarted, the next frame is measured as usual.
    rig.startCamera();
    rig.measureOneFrame();
    EXPECT_TRUE(rig.controller->currentResult());
}

TEST(FaceLabController, aCameraThatCannotStartLogsItsMessage)
{
    FaceLabRig rig;
    rig.source->setAuthorizationStatus(CameraAuthorizationStatus::denied);
    rig.startCamera();
    EXPECT_FALSE(rig.camera().isRunning());
    EXPECT_FALSE(rig.camera().errorMessage().isEmpty());
    EXPECT_EQ(rig.lastMessage(), rig.camera().errorMessage());
}

TEST(FaceLabController, destroyingTheLabStopsItsCamera)
{
    FaceLabRig rig;
    rig.startCamera();
    ASSERT_TRUE(rig.source->isSessionRunning());
    QPointer<FakeCameraSource> source = rig.source;
    rig.controller.reset();
    EXPECT_TRUE(!source || !source->isSessionRunning());
}

TEST(FaceLabController, cueSwitchesAndModeApplyFromTheNextFrameWithoutResetting)
{
    FaceLabRig rig;
    rig.startCamera();
    // A device held up: the deny cue fires after its frames and stays fired.
    rig.measurement.deviceOverlap = 0.9;
    for (int i = 0; i < 3; ++i) {
        rig.measureOneFrame();
        rig.env.clock.advance(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(rig.controller->currentLiveness().decision, LivenessDecision::denied(LivenessCue::deviceDetected));

    rig.controller->setLivenessCue(LivenessCue::deviceDetected, false);
    // Nothing changes until the analyser sees the next frame.
    EXPECT_EQ(rig.controller->currentLiveness().decision, LivenessDecision::denied(LivenessCue::deviceDetected));
    rig.measureOneFrame();
    EXPECT_FALSE(rig.controller->currentLiveness().decision.isDenied());
    EXPECT_EQ(rig.controller->currentLiveness().frameCount, 4);  // the window was kept

    rig.controller->setLivenessCue(LivenessCue::deviceDetected, true);
    rig.measureOneFrame();
    EXPECT_EQ(rig.controller->currentLiveness().decision, LivenessDecision::denied(LivenessCue::deviceDetected));

    rig.controller->setLivenessMode(LivenessMode::light);
    EXPECT_EQ(rig.controller->currentLiveness().mode, LivenessMode::heavy);
    rig.measureOneFrame();
    EXPECT_EQ(rig.controller->currentLiveness().mode, LivenessMode::light);
}

TEST(FaceLabController, theLogKeepsTheLastTwoHundredLines)
{
    FaceLabRig rig;
    for (int i = 1; i <= 250; ++i)
        rig.controller->log(QString::number(i));
    const QStringList messages = rig.messages();
    ASSERT_EQ(messages.size(), FaceLabController::maximumLogLines);
    EXPECT_EQ(messages.first(), u"51"_s);
    EXPECT_EQ(messages.last(), u"250"_s);
    rig.controller->log(u"  kept as it stands  "_s);
    EXPECT_EQ(rig.messages().size(), 200);
    EXPECT_EQ(rig.lastMessage(), u"  kept as it stands  "_s);
}

TEST(FaceLabController, unlockingReloadsTheStoreOrPublishesWhyNot)
{
    FaceLabRig rig;
    ASSERT_TRUE(rig.env.faces.isLocked());
    rig.env.owner.fail(OwnerAuthenticationError::userCancelled());
    rig.controller->unlockSession();
    ASSERT_TRUE(rig.controller->sessionError());
    EXPECT_FALSE(rig.controller->sessionErrorNeedsReset());
    EXPECT_NE(rig.lastMessage(), u"Session unlocked."_s);
    EXPECT_TRUE(rig.env.faces.isLocked());

    // The next attempt clears the error first; this one succeeds.
    rig.env.owner.succeed();
    rig.env.owner.setHolding(true);
    rig.controller->unlockSession();
    EXPECT_FALSE(rig.controller->sessionError());
    rig.env.owner.answer({true, std::nullopt});
    FaceLabRig::settle();
    EXPECT_EQ(rig.lastMessage(), u"Session unlocked."_s);
    EXPECT_FALSE(rig.env.faces.isLocked());
    EXPECT_EQ(rig.env.owner.reasons().last(), u"Authenticate to use Face Lab"_s);

    // Already unlocked: no prompt, the store is reloaded and the line logged again.
    const int prompts = rig.env.owner.promptCount();
    rig.controller->unlockSession();
    EXPECT_EQ(rig.env.owner.promptCount(), prompts);
    EXPECT_EQ(rig.lastMessage(), u"Session unlocked."_s);
}

TEST(FaceLabController, resetIsOfferedOnlyForUnusableDataAndProvesTheOwnerBeforeDeleting)
{
    FaceLabRig rig;
    rig.unlockSession();
    ASSERT_TRUE(rig.env.faces.addSample(u"Ada"_s, unitVector({1.0f}), {labModel, 512}, std::nullopt, 0.9f).ok());
    // The stored key turns unreadable while the profile sealed under it stays: only a reset gets past.
    rig.env.credentials.setCachedKey(std::nullopt);
    rig.env.secrets.put(SecretItems::service, SecureCredentialManager::sessionKeyAccount, QByteArray("short"));
    rig.env.faces.reloadIfUnlocked();

    // A cancelled prompt is no reason to wipe anything.
    rig.env.owner.fail(OwnerAuthenticationError::userCancelled());
    rig.controller->unlockSession();
    ASSERT_TRUE(rig.controller->sessionError());
    EXPECT_FALSE(rig.controller->sessionErrorNeedsReset());
    rig.controller->requestReset();
    EXPECT_FALSE(rig.controller->isResetConfirmationShown());

    rig.env.owner.succeed();
    rig.controller->unlockSession();
    FaceLabRig::settle();
    ASSERT_TRUE(rig.controller->sessionErrorNeedsReset()) << qPrintable(rig.controller->sessionErrorText());

    rig.controller->requestReset();
    ASSERT_TRUE(rig.controller->isResetConfirmationShown());
    rig.controller->cancelReset();
    EXPECT_FALSE(rig.controller->isResetConfirmationShown());
    EXPECT_TRUE(rig.env.credentials.hasSessionEncryptedData());

    // Confirmed, but the owner check fails: nothing is deleted.
    rig.controller->requestReset();
    rig.env.owner.fail(OwnerAuthenticationError::failed());
    const int prompts = rig.env.owner.promptCount();
    rig.controller->confirmReset();
    EXPECT_EQ(rig.env.owner.promptCount(), prompts + 1);
    EXPECT_EQ(rig.env.owner.reasons().last(), FaceLabController::resetReason());
    EXPECT_TRUE(rig.env.credentials.hasSessionEncryptedData());
    EXPECT_TRUE(rig.controller->sessionErrorNeedsReset());

    // Confirmed and proven: everything goes, then a fresh session is opened.
    rig.controller->requestReset();
    rig.env.owner.succeed();
    rig.controller->confirmReset();
    FaceLabRig::settle();
    EXPECT_FALSE(rig.controller->sessionError());
    EXPECT_FALSE(rig.env.faces.isLocked());
    EXPECT_TRUE(rig.env.faces.identities().isEmpty());
    EXPECT_EQ(rig.lastMessage(), u"Session unlocked."_s);
}

TEST(FaceLabController, captureRefusesOrReportsEachOutcome)
{
    struct Row {
        const char *tag;
        bool face;
        QString name;
        std::optional<float> quality;
        AlignmentTier tier;
        bool unlocked;
        QString logged;
        QString storedName;
    };
    const Row rows[] = {
        {"no face", false, u"Ada"_s, 0.87f, AlignmentTier::fivePoint, true, u"No face detected — can't capture a sample."_s, {}},
        {"blank name", true, u"   \n"_s, 0.87f, AlignmentTier::fivePoint, true, u"Enter a name before capturing a sample."_s, {}},
        {"trimmed name", true, u"  Ada\n"_s, 0.87f, AlignmentTier::fivePoint, true,
         u"Captured sample for \"Ada\" (512-dim, 5-point, quality 87%)."_s, u"Ada"_s},
        {"no quality", true, u"Bo"_s, std::nullopt, AlignmentTier::twoPoint, true,
         u"Captured sample for \"Bo\" (512-dim, 2-point (eyes only), quality —)."_s, u"Bo"_s},
        {"padded crop", true, u"Cy"_s, 0.5f, AlignmentTier::paddedCrop, true,
         u"Captured sample for \"Cy\" (512-dim, padded crop (no alignment), quality 50%)."_s, u"Cy"_s},
        {"locked store", true, u"Ada"_s, 0.87f, AlignmentTier::fivePoint, false, u"Couldn't save sample: "_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FaceLabRig rig;
        if (row.unlocked)
            rig.unlockSession();
        rig.measurement.quality = row.quality;
        rig.measurement.tier = row.tier;
        rig.startCamera();
        if (row.face)
            rig.measureOneFrame();
        rig.controller->setEnrollName(row.name);
        rig.controller->captureSample();
        EXPECT_TRUE(rig.lastMessage().startsWith(row.logged)) << qPrintable(rig.lastMessage());
        EXPECT_EQ(rig.controller->enrollName(), row.name);  // left as typed
        if (row.storedName.isEmpty()) {
            EXPECT_TRUE(rig.env.faces.identities().isEmpty());
            continue;
        }
        ASSERT_EQ(rig.env.faces.identities().size(), 1);
        const FaceIdentity &stored = rig.env.faces.identities().first();
        EXPECT_EQ(stored.name, row.storedName);
        ASSERT_EQ(stored.samples.size(), 1);
        EXPECT_EQ(stored.samples.first().quality, row.quality);
        EXPECT_FALSE(stored.samples.first().pose);
    }
}

TEST(FaceLabController, aCaptureThatCanUnlockTheSessionNeedsTheOwner)
{
    FaceLabRig rig;
    rig.unlockSession();
    rig.startCamera();
    rig.measureOneFrame();
    rig.controller->setEnrollName(u"Ada"_s);

    rig.env.owner.fail(OwnerAuthenticationError::userCancelled());
    rig.controller->captureSample();
    EXPECT_EQ(rig.env.owner.reasons().last(), FaceLabController::captureReason());
    EXPECT_TRUE(rig.lastMessage().startsWith(u"Couldn't save sample: "_s));
    EXPECT_TRUE(rig.env.faces.identities().isEmpty());

    rig.env.owner.succeed();
    rig.controller->captureSample();
    ASSERT_EQ(rig.env.faces.identities().size(), 1);

    // A switched-off identity unlocks nothing: no prompt.
    ASSERT_TRUE(rig.env.faces.setEnabled(false, rig.env.faces.identities().first().id).ok());
    const int prompts = rig.env.owner.promptCount();
    rig.controller->captureSample();
    EXPECT_EQ(rig.env.owner.promptCount(), prompts);
    EXPECT_EQ(rig.env.faces.identities().first().samples.size(), 2);
}

TEST(FaceLabController, aCaptureUnderAnotherModelAsksBeforeReplacingSamples)
{
    FaceLabRig rig;
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1.0f}), otherModel)});
    rig.startCamera();
    rig.measureOneFrame();
    rig.controller->setEnrollName(u"Ada"_s);
    const int prompts = rig.env.owner.promptCount();

    rig.controller->captureSample();
    EXPECT_FALSE(rig.controller->captureQuestion().isEmpty());
    EXPECT_EQ(rig.env.owner.promptCount(), prompts);
    rig.controller->cancelCapture();
    EXPECT_TRUE(rig.controller->captureQuestion().isEmpty());
    EXPECT_EQ(rig.lastMessage(), u"Capture cancelled."_s);
    EXPECT_EQ(rig.env.faces.identities().first().modelIdentifier, otherModel);

    rig.controller->captureSample();
    rig.controller->confirmCapture();
    EXPECT_EQ(rig.env.owner.reasons().last(), FaceLabController::captureReason());
    EXPECT_EQ(rig.env.faces.identities().first().modelIdentifier, labModel);
    EXPECT_EQ(rig.env.faces.identities().first().samples.size(), 1);
}

TEST(FaceLabController, deletingAndHandingOverLogTheirLines)
{
    FaceLabRig rig;
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1.0f}))});
    const FaceIdentity ada = rig.env.faces.identities().first();
    rig.startCamera();

    rig.controller->startRecapture(ada);
    EXPECT_FALSE(rig.camera().isRunning());
    EXPECT_EQ(rig.lastMessage(), u"Starting guided re-capture of \"Ada\"."_s);
    rig.controller->startAddIdentity();
    EXPECT_EQ(rig.lastMessage(), u"Starting guided enrollment for a new identity."_s);
    rig.startCamera();
    rig.controller->startFullOnboarding();
    EXPECT_FALSE(rig.camera().isRunning());
    EXPECT_EQ(rig.lastMessage(), u"Starting the full onboarding flow."_s);
    EXPECT_EQ(rig.env.flowStarts, (QStringList{u"recapture Ada"_s, u"addIdentity"_s, u"fullOnboarding"_s}));

    rig.controller->deleteIdentity(ada);
    EXPECT_EQ(rig.lastMessage(), u"Deleted \"Ada\"."_s);
    EXPECT_TRUE(rig.env.faces.identities().isEmpty());
    // Gone already: the store's refusal is the line.
    rig.env.credentials.setCachedKey(std::nullopt);
    rig.env.faces.reloadIfUnlocked();
    rig.controller->deleteIdentity(ada);
    EXPECT_TRUE(rig.lastMessage().startsWith(u"Couldn't delete: "_s));
}

TEST(FaceLabController, identifyScoresEveryIdentityAndAcceptsOnlyTheFirstUnderTheRule)
{
    struct Row {
        const char *tag;
        QList<FaceIdentity> identities;
        std::vector<float> embedding;
        double threshold;
        QStringList order;
        std::optional<QString> best;
        bool firstStale;
        QString logged;
    };
    const std::vector<float> face = unitVector({0.71f, 0.0f, 0.40f});
    const Row rows[] = {
        {"accepted", {identityWith(u"Bo"_s, unitVector({0, 0, 1})), identityWith(u"Ada"_s, unitVector({1}))}, face, 0.6,
         {u"Ada"_s, u"Bo"_s}, u"Ada"_s, false, u"Recognize: best = Ada centroid=0.710 max=0.710 -> MATCH"_s},
        {"below the threshold", {identityWith(u"Bo"_s, unitVector({0, 0, 1})), identityWith(u"Ada"_s, unitVector({1}))},
         face, 0.75, {u"Ada"_s, u"Bo"_s}, std::nullopt, false, u"Recognize: best = Ada centroid=0.710 max=0.710 -> no match"_s},
        {"stale top", {identityWith(u"Ada"_s, unitVector({1}), otherModel), identityWith(u"Bo"_s, unitVector({0, 0, 1}))},
         face, 0.3, {u"Ada"_s, u"Bo"_s}, std::nullopt, true,
         u"Recognize: best = Ada centroid=0.710 max=0.710 -> no match [STALE — re-enroll under current model]"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FaceLabRig rig;
        rig.env.enrol(row.identities);
        rig.measurement.embedding = row.embedding;
        rig.startCamera();
        rig.measureOneFrame();
        rig.controller->setThreshold(row.threshold);
        rig.controller->recognize();
        QStringList order;
        for (const RecognitionResult &result : rig.controller->recognitionResults())
            order.append(result.name);
        EXPECT_EQ(order, row.order);
        EXPECT_EQ(rig.controller->recognitionResults().first().isStale, row.firstStale);
        EXPECT_NEAR(rig.controller->recognitionResults().last().centroidSimilarity, 0.40f, 1e-5f);
        EXPECT_EQ(rig.controller->bestMatch() ? std::optional(rig.controller->bestMatch()->name) : std::nullopt, row.best);
        if (rig.controller->bestMatch()) {
            EXPECT_FALSE(rig.controller->bestMatch()->isStale);
        }
        EXPECT_EQ(rig.lastMessage(), row.logged);
        // The controller's own threshold only: the unlock setting is never touched.
        EXPECT_EQ(rig.settings.matchThreshold(), 0.66f);
    }
}

TEST(FaceLabController, identifyWithoutAFaceOrIdentitiesClearsTheLastRun)
{
    FaceLabRig rig;
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1}))});
    rig.startCamera();
    rig.measureOneFrame();
    rig.controller->recognize();
    ASSERT_FALSE(rig.controller->recognitionResults().isEmpty());
    ASSERT_TRUE(rig.controller->bestMatch());

    rig.measurement.kind = FakeMeasurement::Kind::noFace;
    rig.measureOneFrame();
    // Frames leave the last run alone; only the next Identify replaces it.
    EXPECT_FALSE(rig.controller->recognitionResults().isEmpty());
    rig.controller->recognize();
    EXPECT_EQ(rig.lastMessage(), u"No face detected — can't recognize."_s);
    EXPECT_TRUE(rig.controller->recognitionResults().isEmpty());
    EXPECT_FALSE(rig.controller->bestMatch());

    rig.measurement.kind = FakeMeasurement::Kind::face;
    rig.measureOneFrame();
    rig.controller->deleteIdentity(rig.env.faces.identities().first());
    rig.controller->recognize();
    EXPECT_EQ(rig.lastMessage(), u"No enrolled identities yet — capture a sample first."_s);
    EXPECT_TRUE(rig.controller->recognitionResults().isEmpty());
}

TEST(FaceLabController, calibrationTrialsRecordTheTopCentroidScore)
{
    FaceLabRig rig;
    rig.controller->recordCalibrationSample(true);
    EXPECT_EQ(rig.lastMessage(), u"Nothing to record — run Identify first."_s);
    EXPECT_TRUE(rig.controller->calibrationSamples().isEmpty());

    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1}))});
    rig.measurement.embedding = unitVector({0.45f});
    rig.startCamera();
    rig.measureOneFrame();
    rig.controller->recognize();
    ASSERT_FALSE(rig.controller->bestMatch());  // a trial is recorded whether accepted or not
    rig.controller->recordCalibrationSample(true);
    EXPECT_EQ(rig.lastMessage(), u"Calibration: recorded genuine sample at 0.450."_s);
    rig.controller->recordCalibrationSample(false);
    EXPECT_EQ(rig.lastMessage(), u"Calibration: recorded impostor sample at 0.450."_s);
    ASSERT_EQ(rig.controller->calibrationSamples().size(), 2);
    EXPECT_TRUE(rig.controller->calibrationDistributionsOverlap());
    EXPECT_NEAR(*rig.controller->suggestedThreshold(), 0.45f, 1e-6f);

    const qsizetype lines = rig.controller->logLines().size();
    rig.controller->clearCalibrationSamples();
    EXPECT_TRUE(rig.controller->calibrationSamples().isEmpty());
    EXPECT_EQ(rig.controller->logLines().size(), lines);
}
