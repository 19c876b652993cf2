#include "FaceLabPageModel.h"
#include "FaceLabRig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The page model over a rig's controller; the rig keeps the controller.
struct PageRig : FaceLabRig {
    PageRig()
    {
        model.adopt(controller.get(), &env);
    }
    FaceLabPageModel model;
};

// What a list model announced: rows changed in place, and rows that came, went or moved.
struct RowSignals {
    explicit RowSignals(QAbstractItemModel *model)
        : changed(model, &QAbstractItemModel::dataChanged)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , reset(model, &QAbstractItemModel::modelReset)
    {
    }
    qsizetype reshaped() const { return inserted.count() + removed.count() + moved.count() + reset.count(); }

    QSignalSpy changed;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QSignalSpy reset;
};

void runIdentify(PageRig &rig)
{
    rig.controller->recognize();
}

} // namespace

TEST(FaceLabPageModel, calibrationButtonsFollowResultsAndTrials)
{
    struct Row {
        const char *tag;
        bool results;
        bool trials;
        bool genuine;
        bool impostor;
        bool clear;
    };
    const Row rows[] = {
        {"neither", false, false, false, false, false},
        {"results only", true, false, true, true, false},
        {"trials only", false, true, true, false, true},
        {"both", true, true, true, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        PageRig rig;
        rig.env.enrol({identityWith(u"Ada"_s, unitVector({1}))});
        rig.startCamera();
        rig.measureOneFrame();
        if (row.trials) {
            runIdentify(rig);
            rig.controller->recordCalibrationSample(true);
        }
        if (!row.results) {
            // An Identify without a face empties the results and keeps the trials.
            rig.measurement.kind = FakeMeasurement::Kind::noFace;
            rig.measureOneFrame();
        }
        runIdentify(rig);
        EXPECT_EQ(rig.model.canMarkGenuine(), row.genuine);
        EXPECT_EQ(rig.model.canMarkImpostor(), row.impostor);
        EXPECT_EQ(rig.model.canClearTrials(), row.clear);
        EXPECT_EQ(rig.model.showsChart(), row.trials);
    }
}

TEST(FaceLabPageModel, suggestionLineAndUseIt)
{
    PageRig rig;
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1}))});
    rig.startCamera();
    EXPECT_EQ(rig.model.thresholdText(), u"Threshold: 0.60"_s);

    const auto trialAt = [&](float similarity, bool genuine) {
        rig.measurement.embedding = unitVector({similarity});
        rig.measureOneFrame();
        rig.controller->recognize();
        rig.controller->recordCalibrationSample(genuine);
    };
    trialAt(0.62f, true);
    EXPECT_FALSE(rig.model.hasSuggestion());
    EXPECT_EQ(rig.model.suggestionText(), u"Record at least one genuine and one impostor sample to get a suggestion."_s);
    EXPECT_EQ(rig.model.genuinePoints().size(), 1);
    EXPECT_TRUE(rig.model.impostorPoints().isEmpty());
    trialAt(0.80f, true);
    trialAt(0.30f, false);
    trialAt(0.41f, false);
    EXPECT_EQ(rig.model.suggestionText(), u"Suggested threshold: 0.515"_s);
    EXPECT_FALSE(rig.model.showsOverlapWarning());

    rig.model.useSuggestion();
    EXPECT_EQ(rig.controller->threshold(), double(*rig.controller->suggestedThreshold()));
    // The single-precision 0.515 is a little below 0.515.
    EXPECT_EQ(rig.model.thresholdText(), u"Threshold: 0.51"_s);

    trialAt(0.70f, false);
    EXPECT_TRUE(rig.model.showsOverlapWarning());
    // The slider stops at the ends of the scale.
    rig.model.setThreshold(3.0);
    EXPECT_EQ(rig.controller->threshold(), 1.0);
}

TEST(FaceLabPageModel, matchLineShowsTheDecisionOfTheLastIdentify)
{
    PageRig rig;
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1})), identityWith(u"Old"_s, unitVector({0, 1}), otherModel)});
    rig.measurement.embedding = unitVector({0.71f, 0.2f});
    rig.startCamera();
    rig.measureOneFrame();
    EXPECT_TRUE(rig.model.matchText().isEmpty());
    EXPECT_TRUE(rig.model.canIdentify());

    runIdentify(rig);
    EXPECT_EQ(rig.model.matchText(), u"Best match: Ada — centroid 0.710, max 0.710"_s);
    EXPECT_EQ(rig.model.matchVerdict(), u"MATCH"_s);
    ASSERT_EQ(rig.model.resultRows().size(), 2);
    EXPECT_EQ(rig.model.resultRows()[1].value(u"isStale"_s).toBool(), true);
    EXPECT_EQ(rig.model.resultRows()[0].value(u"centroidText"_s).toString(), u"centroid 0.710"_s);
    EXPECT_EQ(rig.model.resultRowModel()->rows(), rig.model.resultRows());

    // Moving the threshold changes the text, not the decision already taken.
    rig.model.setThreshold(0.9);
    EXPECT_EQ(rig.model.matchVerdict(), u"MATCH"_s);
    runIdentify(rig);
    EXPECT_EQ(rig.model.matchText(), u"Closest: Ada — centroid 0.710, max 0.710"_s);
    EXPECT_EQ(rig.model.matchVerdict(), u"NO MATCH"_s);
}

TEST(FaceLabPageModel, detectionAndLivenessReadouts)
{
    PageRig rig;
    EXPECT_EQ(rig.model.facesText(), u"Faces detected: 0"_s);
    EXPECT_EQ(rig.model.qualityText(), u"Capture quality: —"_s);
    EXPECT_TRUE(rig.model.alignmentText().isEmpty());
    EXPECT_EQ(rig.model.decisionText(), u"Pending — nothing decided yet"_s);
    EXPECT_EQ(rig.model.frameCountText(), u"0 frames"_s);
    EXPECT_EQ(rig.model.rawLines(), QStringList{u"No liveness frame yet."_s});
    EXPECT_EQ(rig.model.geometryLines(),
              (QStringList{u"Landmarks: 0   Pairs: 0   Rejected: 0"_s, u"Fit residual: —  Probe residual: —  Excess: —"_s,
                           u"Coherence: —  Motion: —"_s}));
    EXPECT_TRUE(rig.model.isGeometryAbstaining());
    for (const QVariantMap &row : rig.model.denyCues() + rig.model.confirmCues()) {
        SCOPED_TRACE(row.value(u"name"_s).toString().toStdString());
        EXPECT_EQ(row.value(u"levelText"_s).toString(), u"—"_s);
        EXPECT_FALSE(row.value(u"hasSignal"_s).toBool());
        EXPECT_TRUE(row.value(u"framesText"_s).toString().startsWith(u"0/"_s));
        EXPECT_TRUE(row.value(u"firedText"_s).toString().isEmpty());
    }
    EXPECT_EQ(rig.model.denyCues().size(), 2);
    EXPECT_EQ(rig.model.confirmCues().size(), 3);
    EXPECT_EQ(rig.model.confirmCues()[2].value(u"thresholdLevel"_s).toDouble(), 0.5);

    rig.measurement.yaw = std::nullopt;
    rig.measurement.deviceOverlap = 0.9;
    rig.startCamera();
    rig.measureOneFrame();
    EXPECT_EQ(rig.model.facesText(), u"Faces detected: 1"_s);
    EXPECT_EQ(rig.model.qualityText(), u"Capture quality: 87%"_s);
    EXPECT_EQ(rig.model.alignmentText(), u"Alignment: 5-point"_s);
    EXPECT_EQ(rig.model.embeddingText(), u"Embedding: 512 numbers"_s);
    EXPECT_EQ(rig.model.poseText(), u"Yaw: —  Pitch: -0.05"_s);
    EXPECT_EQ(rig.model.faceBoxes().size(), 1);
    EXPECT_EQ(rig.model.rawLines(),
              (QStringList{u"Left EAR: —  Right EAR: —  Nose offset: —"_s, u"Device overlap: 90%"_s,
                           u"Specular: — (no native-resolution crop this frame)"_s}));
    const QVariantMap device = rig.model.denyCues()[1];
    EXPECT_EQ(device.value(u"name"_s).toString(), u"Device detected"_s);
    EXPECT_TRUE(device.value(u"hasSignal"_s).toBool());
    EXPECT_EQ(device.value(u"framesText"_s).toString(), u"1/3"_s);

    rig.controller->setLivenessCue(LivenessCue::deviceDetected, false);
    EXPECT_FALSE(rig.model.denyCues()[1].value(u"isOn"_s).toBool());
    EXPECT_FALSE(rig.model.denyCueRows()->value(1, u"isOn"_s).toBool());
    rig.model.setLivenessMode(u"light"_s);
    EXPECT_EQ(rig.model.modeDescription(),
              u"Light: only the deny cues run. Anything not actively rejected is treated as live."_s);
}

TEST(FaceLabPageModel, identityListsAndTheirButtons)
{
    PageRig rig;
    EXPECT_EQ(rig.model.enrollEmptyText(), u"Unlock the session to view enrolled identities."_s);
    EXPECT_FALSE(rig.model.canAddIdentity());
    rig.startCamera();
    rig.measureOneFrame();
    EXPECT_FALSE(rig.model.canCapture());  // locked

    rig.unlockSession();
    EXPECT_EQ(rig.model.enrollEmptyText(), u"No identities enrolled yet."_s);
    EXPECT_EQ(rig.model.identitiesEmptyText(),
              u"No identities enrolled yet — run the guided nine-pose capture with Add Identity."_s);
    EXPECT_TRUE(rig.model.canCapture());
    EXPECT_TRUE(rig.model.canAddIdentity());

    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1}), otherModel)});
    EXPECT_EQ(rig.model.identityCountText(), u"1 enrolled"_s);
    const QVariantMap row = rig.model.identityRows().first();
    EXPECT_EQ(row.value(u"sampleCountText"_s).toString(), u"1 sample"_s);
    EXPECT_TRUE(row.value(u"isStale"_s).toBool());

    rig.env.setOnboardingShown(true);
    EXPECT_FALSE(rig.model.canAddIdentity());
    EXPECT_FALSE(rig.model.canStartOnboarding());
    EXPECT_TRUE(rig.model.canCapture());
    rig.model.recapture(row.value(u"identityId"_s).toString());
    EXPECT_TRUE(rig.env.flowStarts.isEmpty());
    rig.env.setOnboardingShown(false);
    rig.model.recapture(row.value(u"identityId"_s).toString());
    EXPECT_EQ(rig.env.flowStarts, QStringList{u"recapture Ada"_s});

    rig.model.deleteIdentity(row.value(u"identityId"_s).toString());
    EXPECT_TRUE(rig.model.identityRows().isEmpty());
    EXPECT_EQ(rig.model.identityRowModel()->count(), 0);
}

TEST(FaceLabPageModel, theStoreIsReloadedWhenTheNotchCloses)
{
    PageRig rig;
    rig.unlockSession();
    // A flow elsewhere writes a face; the page shows it once the notch has closed.
    FaceEnrollmentStore other(rig.env.credentials, rig.env.faceFiles, rig.env.clock);
    other.reloadIfUnlocked();
    ASSERT_TRUE(other.addSample(u"Ada"_s, unitVector({1}), {labModel, 512}, std::nullopt, 0.9f).ok());
    EXPECT_TRUE(rig.model.identityRows().isEmpty());
    rig.env.setNotchClosed(false);
    EXPECT_TRUE(rig.model.identityRows().isEmpty());
    rig.env.setNotchClosed(true);
    EXPECT_EQ(rig.model.identityRows().size(), 1);
    EXPECT_EQ(rig.model.identityRowModel()->count(), 1);
}

TEST(FaceLabPageModel, scanPreviewsEndAfterTheirHoldAndOnlyStartWhileTheNotchIsClosed)
{
    PageRig rig;
    rig.model.previewSuccess();
    rig.env.clock.advance(std::chrono::milliseconds(700));
    rig.model.previewFailure();
    EXPECT_EQ(rig.env.notchScans, (QStringList{u"present"_s, u"present"_s}));
    rig.env.clock.advance(std::chrono::milliseconds(800));
    // The first preview's end does not end the second, newer one.
    EXPECT_EQ(rig.env.notchScans.last(), u"stale"_s);
    rig.env.clock.advance(std::chrono::milliseconds(700));
    EXPECT_EQ(rig.env.notchScans.last(), u"failure"_s);

    // Every retry fails again after the same hold.
    ASSERT_TRUE(rig.env.notchRetry);
    rig.env.notchRetry();
    rig.env.clock.advance(std::chrono::milliseconds(1499));
    EXPECT_EQ(rig.env.notchScans.size(), 4);
    rig.env.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.env.notchScans, (QStringList{u"present"_s, u"present"_s, u"stale"_s, u"failure"_s, u"failure"_s}));

    rig.env.setNotchClosed(false);
    EXPECT_FALSE(rig.model.canPreviewScan());
    rig.model.previewSuccess();
    rig.model.previewFailure();
    EXPECT_EQ(rig.env.notchScans.size(), 5);
}

// An onboarding started during a preview's hold stays: the preview ends only itself.
// The page tells while a preview shows, and its end, so a driver can wait for it.
TEST(FaceLabPageModel, aScanPreviewNeverEndsWhatTheNotchShowsAfterIt)
{
    PageRig rig;
    EXPECT_TRUE(rig.model.scanPreviewText().isEmpty());
    QSignalSpy changes(&rig.model, &FaceLabPageModel::flowChanged);
    rig.model.previewSuccess();
    EXPECT_TRUE(rig.model.isScanPreviewShowing());
    EXPECT_EQ(rig.model.scanPreviewText(), u"Scan preview showing in the notch…"_s);
    rig.env.presentOtherInNotch();
    rig.env.clock.advance(std::chrono::milliseconds(1499));
    EXPECT_TRUE(rig.model.isScanPreviewShowing());
    const qsizetype before = changes.size();
    rig.env.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.env.notchScans, (QStringList{u"present"_s, u"stale"_s}));
    EXPECT_FALSE(rig.model.isScanPreviewShowing());
    EXPECT_EQ(rig.model.scanPreviewText(), u"Scan preview ended."_s);
    EXPECT_GT(changes.size(), before);
}

// Each camera frame changes what the lab measured, and only that: the identities and their buttons,
// the cues' switches and the Identify results stay as they are, the cues' levels change in place.
TEST(FaceLabPageModel, aCameraFrameLeavesTheListsItDoesNotChangeAlone)
{
    PageRig rig;
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1})), identityWith(u"Grace"_s, unitVector({0, 1}))});
    rig.startCamera();
    rig.measureOneFrame();
    rig.controller->recognize();
    ASSERT_EQ(rig.model.identityRowModel()->count(), 2);
    ASSERT_EQ(rig.model.resultRowModel()->count(), 2);
    const RowSignals identities(rig.model.identityRowModel());
    const RowSignals results(rig.model.resultRowModel());
    const RowSignals cues(rig.model.denyCueRows());
    QSignalSpy identityTexts(&rig.model, &FaceLabPageModel::identitiesChanged);
    QSignalSpy session(&rig.model, &FaceLabPageModel::sessionChanged);
    QSignalSpy matches(&rig.model, &FaceLabPageModel::matchChanged);

    rig.measurement.deviceOverlap = 0.6;
    rig.measureOneFrame();
    rig.model.setThreshold(0.7);
    EXPECT_EQ(identities.changed.count() + identities.reshaped(), 0);
    EXPECT_EQ(results.changed.count() + results.reshaped(), 0);
    EXPECT_EQ(cues.reshaped(), 0) << "a cue row came or went";
    EXPECT_GE(cues.changed.count(), 1) << "the device cue's level is shown in place";
    EXPECT_EQ(identityTexts.count() + session.count() + matches.count(), 0);
}

TEST(FaceLabPageModel, leavingThePageStopsTheCamera)
{
    FaceLabRig rig;
    auto model = std::make_unique<FaceLabPageModel>();
    model->adopt(rig.controller.get(), &rig.env);
    rig.startCamera();
    ASSERT_TRUE(rig.camera().isRunning());
    model.reset();
    EXPECT_FALSE(rig.camera().isRunning());
    EXPECT_EQ(rig.lastMessage(), u"Camera stopped."_s);
}
