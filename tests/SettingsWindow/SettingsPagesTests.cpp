#include "ScreenLocker.h"
#include "CameraSettingsModel.h"
#include "FakeSettingsEnvironment.h"
#include "PasswordSettingsModel.h"
#include "RecognitionSettingsModel.h"
#include "YourFaceSettingsModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

FaceSample sample(std::optional<float> quality)
{
    FaceSample made;
    made.embedding = std::vector<float>(512, 0.1f);
    made.pose = u"center"_s;
    made.quality = quality;
    return made;
}

FaceIdentity person(const QString &name, QList<FaceSample> samples, bool enabled = true,
                    const QString &model = u"arcface-r100"_s)
{
    FaceIdentity identity;
    identity.name = name;
    identity.samples = std::move(samples);
    identity.isEnabled = enabled;
    identity.modelIdentifier = model;
    return identity;
}

void settle()
{
    QCoreApplication::processEvents();
}

struct PagesFixture : ::testing::Test {
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeSettingsEnvironment environment{settings};

    // Stores a session key the store can't use: a reset is the only way past it.
    void corruptSessionKey()
    {
        environment.credentials.setCachedKey(std::nullopt);
        environment.secrets.put(SecretItems::service, SecureCredentialManager::sessionKeyAccount, "short");
        settle();
    }
    int identityCount() const { return int(environment.faces.identities().size()); }
};

} // namespace

TEST(CaptureQualitySummary, countsPercentagesAndCaptions)
{
    struct Row {
        const char *tag;
        QList<std::optional<float>> qualities;
        int poor, rated, percentage;
        QString caption;
    };
    const Row rows[] = {
        {"no samples", {}, 0, 0, 0, u"No samples captured"_s},
        {"none rated", {std::nullopt, std::nullopt}, 0, 0, 100, u"Capture quality • not recorded"_s},
        {"mixed with one unrated", {0.3f, 0.45f, 0.9f, std::nullopt}, 1, 3, 75, u"Capture quality • 75%"_s},
        {"exactly 0.4 is not poor", {0.4f, 0.39f, 0.39f}, 2, 3, 33, u"Capture quality • 33%"_s},
        {"two of three poor round up", {0.1f, 0.2f, 0.8f}, 2, 3, 33, u"Capture quality • 33%"_s},
        {"one of eight poor", {0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, 1, 8, 88, u"Capture quality • 88%"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QList<FaceSample> samples;
        for (const auto &quality : row.qualities)
            samples.append(sample(quality));
        const CaptureQualitySummary summary = CaptureQualitySummary::of(samples);
        EXPECT_EQ(summary.poorCount, row.poor);
        EXPECT_EQ(summary.ratedCount, row.rated);
        EXPECT_EQ(summary.percentage, row.percentage);
        EXPECT_EQ(summary.caption, row.caption);
    }
}

TEST(CaptureQualitySummary, tickKindsAndStripGeometry)
{
    const std::pair<std::optional<float>, QString> kinds[] = {
        {0.3f, u"poor"_s}, {0.45f, u"fair"_s}, {0.9f, u"good"_s}, {std::nullopt, u"unrated"_s},
        {0.4f, u"fair"_s}, {0.5f, u"good"_s}, {0.0f, u"poor"_s}, {0.3999f, u"poor"_s},
    };
    for (const auto &[quality, kind] : kinds) {
        SCOPED_TRACE(quality ? QString::number(*quality).toStdString() : "none");
        EXPECT_EQ(CaptureQualitySummary::tickKind(quality), kind);
    }
    struct Geometry {
        int samples;
        double width, tick;
    };
    const Geometry rows[] = {{0, 0, 0}, {1, 3.5, 3.5}, {9, 75.5, 3.5}, {28, 246.5, 3.5}, {29, 250, (250 - 154) / 29.0},
                             {40, 250, (250 - 214.5) / 40}};
    for (const Geometry &row : rows) {
        SCOPED_TRACE(row.samples);
        EXPECT_DOUBLE_EQ(CaptureQualitySummary::stripWidth(row.samples), row.width);
        EXPECT_DOUBLE_EQ(CaptureQualitySummary::tickWidth(row.samples), row.tick);
    }
}

TEST_F(PagesFixture, faceStateFollowsLockThenFailureThenIdentities)
{
    struct Row {
        const char *tag;
        bool enrols;
        bool garbles;  // the profile can't be opened with the session key
        bool locksAfterwards;
        QString state;
        bool storedWhileLocked = false;  // a profile lies on disk though the session never opened
    };
    const Row rows[] = {
        // Nothing to authenticate for: the page offers the setup, not the password prompt.
        {"never unlocked, nothing stored", false, false, false, u"notEnrolled"_s},
        {"never unlocked, a profile stored", false, false, false, u"locked"_s, true},
        {"locked with identities in memory", true, false, true, u"locked"_s},
        {"a failed load wins over an empty list", false, true, false, u"unreadable"_s},
        {"unlocked and empty", false, false, false, u"notEnrolled"_s},
        {"unlocked with identities", true, false, false, u"enrolled"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeSettingsEnvironment env{settings};
        if (row.storedWhileLocked) {
            QFile file(env.faceFiles.fileURL());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("sealed elsewhere");
        } else if (row.state != u"locked" || row.enrols) {
            if (row.enrols)
                env.enrol({person(u"Ada"_s, {sample(0.9f)})});
            else
                env.enrol({});
        }
        if (row.garbles) {
            QFile file(env.faceFiles.fileURL());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a sealed profile");
        }
        if (row.locksAfterwards)
            env.credentials.setCachedKey(std::nullopt);
        settle();
        YourFaceSettingsModel model;
        model.setEnvironment(&env);
        settle();
        EXPECT_EQ(model.stateKind(), row.state);
        if (row.locksAfterwards) {
            EXPECT_EQ(env.faces.identities().size(), 1);
        }
        EXPECT_EQ(model.offersReset(), row.state == u"unreadable");
    }
}

TEST_F(PagesFixture, faceResetIsOfferedOnlyAfterAKeyFailureAndOnlyAfterConfirmation)
{
    environment.enrol({person(u"Ada"_s, {sample(0.9f)})});
    environment.credentials.setCachedKey(std::nullopt);
    settle();
    YourFaceSettingsModel model;
    model.setEnvironment(&environment);
    ASSERT_EQ(model.stateKind(), u"locked");

    // A cancelled prompt shows its error but never the reset.
    environment.owner.fail(OwnerAuthenticationError::userCancelled());
    model.unlock();
    EXPECT_FALSE(model.sessionError().isEmpty());
    EXPECT_FALSE(model.offersReset());
    model.requestReset();
    model.confirmReset();
    EXPECT_FALSE(model.isResetConfirmationShown());
    EXPECT_TRUE(QFile::exists(environment.faceFiles.fileURL()));
    EXPECT_TRUE(environment.secrets.contains(SecretItems::service, SecureCredentialManager::sessionKeyAccount));

    // A stored key that can't be used offers it, and asks first.
    environment.owner.succeed();
    corruptSessionKey();
    model.unlock();
    settle();
    EXPECT_EQ(model.stateKind(), u"locked");
    ASSERT_TRUE(model.offersReset());
    model.confirmReset();  // not asked yet: nothing happens
    EXPECT_TRUE(QFile::exists(environment.faceFiles.fileURL()));
    model.requestReset();
    EXPECT_TRUE(model.isResetConfirmationShown());
    model.cancelReset();
    EXPECT_TRUE(QFile::exists(environment.faceFiles.fileURL()));

    model.requestReset();
    model.confirmReset();
    settle();
    EXPECT_FALSE(QFile::exists(environment.faceFiles.fileURL()));
    EXPECT_FALSE(environment.secrets.contains(SecretItems::service, SecureCredentialManager::sessionKeyAccount));
    // Nothing is stored any more: nothing to authenticate for.
    EXPECT_EQ(model.stateKind(), u"notEnrolled");
    EXPECT_TRUE(model.sessionError().isEmpty());
    EXPECT_FALSE(model.offersReset());

    // Unlocking again starts fresh.
    model.unlock();
    settle();
    EXPECT_EQ(model.stateKind(), u"notEnrolled");
}

TEST_F(PagesFixture, faceResetFromTheUnreadableStateEndsWithNothingEnrolled)
{
    environment.enrol({});
    QFile file(environment.faceFiles.fileURL());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    file.close();
    YourFaceSettingsModel model;
    model.setEnvironment(&environment);
    ASSERT_EQ(model.stateKind(), u"unreadable");
    EXPECT_FALSE(model.unreadableDetail().isEmpty());

    model.requestReset();
    ASSERT_TRUE(model.isResetConfirmationShown());
    EXPECT_TRUE(QFile::exists(environment.faceFiles.fileURL()));
    model.confirmReset();
    settle();
    EXPECT_EQ(model.stateKind(), u"notEnrolled");
    EXPECT_FALSE(QFile::exists(environment.faceFiles.fileURL()));
}

TEST_F(PagesFixture, faceCardsSwitchesDeletionAndFlowGate)
{
    environment.enrol({person(u"Ada"_s, {sample(0.3f), sample(0.45f), sample(0.9f), sample(std::nullopt)}),
                       person(u"Old <b>model</b>"_s, {sample(std::nullopt)}, true, u"vision-feature-print"_s)});
    YourFaceSettingsModel model;
    model.setEnvironment(&environment);
    ASSERT_EQ(model.stateKind(), u"enrolled");
    IdentityCardListModel *cards = model.cards();
    ASSERT_EQ(cards->rowCount(), 2);
    const auto at = [&](int row, const QString &role) { return cards->value(row, role); };
    EXPECT_EQ(at(0, u"qualityCaption"_s).toString(), u"Capture quality • 75%");
    EXPECT_EQ(at(0, u"tickKinds"_s).toStringList(),
              (QStringList{u"poor"_s, u"fair"_s, u"good"_s, u"unrated"_s}));
    EXPECT_FALSE(at(0, u"isStale"_s).toBool());
    EXPECT_TRUE(at(1, u"isStale"_s).toBool());
    EXPECT_EQ(at(1, u"deleteTooltip"_s).toString(), u"Delete Old <b>model</b>");
    EXPECT_EQ(at(1, u"stripLabel"_s).toString(), u"Capture quality for 1 samples");
    const QString ada = at(0, u"identityId"_s).toString();
    const QString old = at(1, u"identityId"_s).toString();

    // Every identity switched off warns; switching one back on removes the warning. A switch
    // changes its own card in place, so the card keeps the press.
    QSignalSpy rowChanges(cards, &QAbstractItemModel::dataChanged);
    QSignalSpy removals(cards, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(cards, &QAbstractItemModel::modelReset);
    model.setEnabled(ada, false);
    ASSERT_EQ(rowChanges.count(), 1);
    EXPECT_EQ(rowChanges.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(rowChanges.first().at(2).value<QList<int>>(), QList<int>{cards->roleNames().key("isIdentityEnabled")});
    EXPECT_EQ(removals.count() + resets.count(), 0);
    EXPECT_FALSE(model.showsNoActiveWarning());
    model.setEnabled(old, false);
    EXPECT_TRUE(model.showsNoActiveWarning());
    EXPECT_FALSE(at(1, u"isIdentityEnabled"_s).toBool());
    model.setEnabled(old, true);
    EXPECT_FALSE(model.showsNoActiveWarning());
    EXPECT_TRUE(model.writeError().isEmpty());

    // A dismissed deletion deletes nothing; a confirmed one removes just that identity.
    model.requestDeletion(old);
    EXPECT_TRUE(model.isDeletionPending());
    EXPECT_EQ(model.deletionMessage(), u"\"Old <b>model</b>\" will stop being recognized until you enroll them again.");
    model.cancelDeletion();
    EXPECT_FALSE(model.isDeletionPending());
    EXPECT_EQ(identityCount(), 2);
    model.requestDeletion(old);
    model.confirmDeletion();
    EXPECT_EQ(identityCount(), 1);
    EXPECT_EQ(cards->rowCount(), 1);

    // While the notch shows a flow, no other starts.
    environment.setOnboardingShown(true);
    EXPECT_FALSE(model.canStartFlow());
    model.addIdentity();
    model.recapture(ada);
    model.setUpFaceUnlock();
    EXPECT_TRUE(environment.flowStarts.isEmpty());
    environment.setOnboardingShown(false);
    model.addIdentity();
    model.recapture(ada);
    EXPECT_EQ(environment.flowStarts, (QStringList{u"addIdentity"_s, u"recapture Ada"_s}));
}

TEST_F(PagesFixture, aFailedFaceWriteIsShownAndTheSwitchStays)
{
    environment.enrol({person(u"Ada"_s, {sample(0.9f)})});
    YourFaceSettingsModel model;
    model.setEnvironment(&environment);
    const QString ada = model.cards()->value(0, u"identityId"_s).toString();
    // The profile can't be written any more: the session key went away under the page.
    environment.credentials.setCachedKey(std::nullopt);
    model.setEnabled(ada, false);
    EXPECT_FALSE(model.writeError().isEmpty());
    EXPECT_TRUE(environment.faces.identities().first().isEnabled);
}

TEST_F(PagesFixture, passwordStateAsksForTheSessionOnlyWithAStoredPassword)
{
    struct Row {
        const char *tag;
        bool hasPassword, unlocked;
        QString state;
    };
    const Row rows[] = {
        {"no password, locked", false, false, u"noPassword"_s},
        {"no password, unlocked", false, true, u"noPassword"_s},
        {"password, locked", true, false, u"locked"_s},
        {"password, unlocked", true, true, u"unlocked"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        environment.vault.setHasPassword(row.hasPassword);
        environment.vault.setUnlocked(row.unlocked);
        PasswordSettingsModel model;
        model.setEnvironment(&environment);
        EXPECT_EQ(model.pageState(), row.state);
    }
}

TEST_F(PagesFixture, aRefusedPasswordIsNamedUntilOneIsStoredAnew)
{
    environment.vault.setUnlocked(true);
    PasswordSettingsModel model;
    model.setEnvironment(&environment);
    EXPECT_TRUE(model.refusalNotice().isEmpty());
    int changes = 0;
    QObject::connect(&model, &PasswordSettingsModel::refusalNoticeChanged, [&] { ++changes; });
    // The locker stays up after Return: it refused the stored password.
    environment.lockState.setLockedSilently(true);
    environment.poc.injectStoredPassword(true, [](bool) {});
    QCoreApplication::processEvents();
    EXPECT_EQ(model.refusalNotice(), PasswordUnlockController::refusedPasswordText());
    EXPECT_EQ(changes, 1);
    // The password flow in the notch stores a password; the page refreshes the status after it,
    // and follows once the keyring has answered.
    environment.vault.setPassword("new password");
    environment.poc.refreshCredentialStatus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.refusalNotice().isEmpty());
    EXPECT_EQ(changes, 2);
}

TEST_F(PagesFixture, typingPausedOnALockThatShowsNoRefusalIsNamedUntilAnUnlock)
{
    environment.vault.setUnlocked(true);
    environment.lockState.setLocker(*ScreenLockers::byProcessName(u"swaylock"));
    PasswordSettingsModel model;
    model.setEnvironment(&environment);
    int changes = 0;
    QObject::connect(&model, &PasswordSettingsModel::refusalNoticeChanged, [&] { ++changes; });
    // swaylock stays up after two tries in a row, and nothing shows whether it checked them.
    environment.lockState.setLockedSilently(true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        environment.poc.injectStoredPassword(true, [](bool) {});
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model.refusalNotice(), PasswordUnlockController::pausedUntilUnlockText());
    EXPECT_EQ(changes, 1);
    environment.lockState.unlock();
    EXPECT_TRUE(model.refusalNotice().isEmpty());
    EXPECT_EQ(changes, 2);
}

TEST_F(PagesFixture, autoLockSliderMapsStopsToIntervalsAndLabels)
{
    PasswordSettingsModel model;
    model.setSettings(&settings);
    struct Row {
        double moved;
        AutoLockInterval stored;
        double index;
        QString label;
    };
    const Row rows[] = {
        {0, AutoLockInterval::sevenDays, 0, u"7 days"_s},       {1, AutoLockInterval::fourteenDays, 1, u"14 days"_s},
        {2, AutoLockInterval::thirtyDays, 2, u"30 days"_s},     {3, AutoLockInterval::never, 3, u"Never"_s},
        {2.5, AutoLockInterval::never, 3, u"Never"_s},          {1.4, AutoLockInterval::fourteenDays, 1, u"14 days"_s},
        {7, AutoLockInterval::thirtyDays, 2, u"30 days"_s},     {-1, AutoLockInterval::thirtyDays, 2, u"30 days"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.moved);
        model.setAutoLockIndex(row.moved);
        EXPECT_EQ(settings.autoLockInterval(), row.stored);
        EXPECT_EQ(model.autoLockIndex(), row.index);
        EXPECT_EQ(model.autoLockLabel(), row.label);
    }
}

TEST_F(PagesFixture, passwordResetIsOfferedOnlyAfterAKeyFailureAndAsksFirst)
{
    environment.enrol({person(u"Ada"_s, {sample(0.9f)})});
    environment.credentials.setCachedKey(std::nullopt);
    environment.secrets.put(SecretItems::service, SecureCredentialManager::passwordAccount, "sealed");
    settle();
    environment.vault.setHasPassword(true);
    PasswordSettingsModel model;
    model.setEnvironment(&environment);
    ASSERT_EQ(model.pageState(), u"locked");

    environment.vault.setUnlockError(u"Authentication was cancelled or failed."_s);
    model.unlock();
    EXPECT_EQ(model.sessionError(), u"Authentication was cancelled or failed.");
    EXPECT_FALSE(model.offersReset());
    model.requestReset();
    EXPECT_FALSE(model.isResetConfirmationShown());

    environment.vault.setUnlockError(u"Keyring item had an unexpected format."_s, true);
    model.unlock();
    ASSERT_TRUE(model.offersReset());
    model.requestReset();
    ASSERT_TRUE(model.isResetConfirmationShown());
    model.cancelReset();
    EXPECT_TRUE(environment.secrets.contains(SecretItems::service, SecureCredentialManager::passwordAccount));

    model.requestReset();
    environment.vault.setUnlockError(std::nullopt);
    environment.vault.setHasPassword(false);  // what the keyring says once the items are gone
    const int prompts = environment.vault.unlockRequests;
    model.confirmReset();
    settle();
    EXPECT_FALSE(environment.secrets.contains(SecretItems::service, SecureCredentialManager::passwordAccount));
    EXPECT_FALSE(QFile::exists(environment.faceFiles.fileURL()));
    EXPECT_EQ(model.pageState(), u"noPassword");
    EXPECT_EQ(model.statusMessage(), PasswordSettingsModel::resetMessage());
    EXPECT_TRUE(model.sessionError().isEmpty());
    EXPECT_TRUE(environment.poc.sessionError().isEmpty());
    EXPECT_EQ(environment.vault.unlockRequests, prompts + 1);
}

TEST_F(PagesFixture, removeDeletesThePasswordFirstAndReportsAKeyringFailure)
{
    struct Row {
        const char *tag;
        bool removalFails;
        QString message;
        bool facesRemain;
    };
    const Row rows[] = {
        {"keyring refuses", true, u"Couldn't remove: "_s, true},
        {"both removed", false, u"Password and face enrollment removed."_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeSettingsEnvironment env{settings};
        env.enrol({person(u"Ada"_s, {sample(0.9f)})});
        env.secrets.put(SecretItems::service, SecureCredentialManager::passwordAccount, "sealed");
        env.vault.setHasPassword(true);
        env.vault.setUnlocked(true);
        if (row.removalFails)
            env.secrets.setFailure(FakeSecretStore::Operation::remove, SecretItems::service,
                                   SecureCredentialManager::passwordAccount, SecretStoreStatus::failed, u"locked collection"_s);
        PasswordSettingsModel model;
        model.setEnvironment(&env);
        if (!row.removalFails)
            env.vault.setHasPassword(false);
        model.removePassword();
        settle();
        EXPECT_TRUE(model.statusMessage().startsWith(row.message)) << qPrintable(model.statusMessage());
        if (row.removalFails) {
            EXPECT_TRUE(model.statusMessage().contains(u"locked collection"));
        }
        EXPECT_EQ(QFile::exists(env.faceFiles.fileURL()), row.facesRemain);
        EXPECT_EQ(env.secrets.contains(SecretItems::service, SecureCredentialManager::passwordAccount), row.removalFails);
        if (!row.removalFails) {
            EXPECT_EQ(model.pageState(), u"noPassword");
        }
    }
}

TEST_F(PagesFixture, passwordPageReloadsFacesAfterUnlockAndWhenTheNotchCloses)
{
    environment.enrol({person(u"Ada"_s, {sample(0.9f)})});
    environment.credentials.setCachedKey(std::nullopt);
    settle();
    ASSERT_TRUE(environment.faces.isLocked());
    PasswordSettingsModel model;
    model.setEnvironment(&environment);
    // The page's unlock goes through the session controller, whose vault here is a stand-in:
    // unlock the real session beside it, as the controller would.
    bool unlocked = false;
    environment.credentials.unlockSession(u"test"_s, nullptr, [&](SecureResult<> result) { unlocked = result.ok(); });
    settle();
    ASSERT_TRUE(unlocked);
    model.unlock();
    EXPECT_FALSE(environment.faces.isLocked());
    model.startPasswordOnly();
    EXPECT_EQ(environment.flowStarts, QStringList{u"passwordOnly"_s});
}

TEST(RecognitionSettingsModel, storedValuesSnapToTheNearestPresetInSinglePrecision)
{
    struct Row {
        const char *tag;
        float value;
        const RecognitionSettingsModel::Presets &presets;
        int index;
    };
    const Row rows[] = {
        {"default threshold 0.66 is More strict", 0.66f, RecognitionSettingsModel::matchThresholdPresets, 2},
        {"0.605 is Default", 0.605f, RecognitionSettingsModel::matchThresholdPresets, 1},
        {"0.655 is Default", 0.655f, RecognitionSettingsModel::matchThresholdPresets, 1},
        {"0.58 is Less strict", 0.58f, RecognitionSettingsModel::matchThresholdPresets, 0},
        {"far above is More strict", 0.95f, RecognitionSettingsModel::matchThresholdPresets, 2},
        {"default width 0.21 is Default", 0.21f, RecognitionSettingsModel::faceWidthPresets, 1},
        {"0.17 ties and shows Default", 0.17f, RecognitionSettingsModel::faceWidthPresets, 1},
        {"0.23 is Close", 0.23f, RecognitionSettingsModel::faceWidthPresets, 0},
        {"0.1 is Far", 0.1f, RecognitionSettingsModel::faceWidthPresets, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(RecognitionSettingsModel::nearestPreset(row.value, row.presets), row.index);
    }
}

TEST_F(PagesFixture, movingASliderStoresExactlyThePreset)
{
    FaceUnlockCoordinator &coordinator = environment.makeCoordinator();
    RecognitionSettingsModel model;
    model.setSettings(&settings);
    model.setEnvironment(&environment);
    coordinator.setMatchThreshold(0.66f);
    EXPECT_EQ(model.matchConfidenceIndex(), 2);
    model.setMatchConfidenceIndex(1);
    EXPECT_EQ(coordinator.matchThreshold(), 0.63f);
    EXPECT_EQ(settings.matchThreshold(), 0.63f);
    EXPECT_EQ(model.matchConfidenceIndex(), 1);

    const std::pair<double, float> widths[] = {{0, 0.23f}, {0.4, 0.23f}, {1.5, 0.15f}, {2, 0.15f}, {5, 0.19f}, {-3, 0.19f}};
    for (const auto &[index, width] : widths) {
        SCOPED_TRACE(index);
        model.setDetectionDistanceIndex(index);
        EXPECT_EQ(settings.minimumFaceWidth(), width);
    }
}

// Without the face model the page says so (the terminal is not where a user looks).
TEST_F(PagesFixture, theFallbackEmbedderIsSaidOnTheRecognitionPage)
{
    environment.makeCoordinator();
    RecognitionSettingsModel model;
    model.setEnvironment(&environment);
    EXPECT_TRUE(model.fallbackEmbedderNote().isEmpty());

    FakeSettingsEnvironment withoutModel{settings};
    withoutModel.makeCoordinator();
    withoutModel.fallbackReason = u"ArcFace.onnx was not found"_s;
    model.setEnvironment(&withoutModel);
    EXPECT_TRUE(model.fallbackEmbedderNote().startsWith(u"Faces are recognised by the fallback embedder"_s))
        << model.fallbackEmbedderNote().toStdString();
    EXPECT_TRUE(model.fallbackEmbedderNote().contains(u"ArcFace.onnx was not found"_s));
}

TEST_F(PagesFixture, aPageLetsGoOfTheEnvironmentItLeavesAndOfNothingElse)
{
    FaceUnlockCoordinator &coordinator = environment.makeCoordinator();
    RecognitionSettingsModel model;
    model.setEnvironment(&environment);
    int outside = 0;
    QObject::connect(&environment, &SettingsEnvironment::overlayDidClose, &model, [&outside] { ++outside; });
    FakeSettingsEnvironment other{settings};
    model.setEnvironment(&other);
    int told = 0;
    QObject::connect(&model, &RecognitionSettingsModel::matchConfidenceChanged, [&told] { ++told; });

    coordinator.setMatchThreshold(0.58f);
    EXPECT_EQ(told, 0) << "the coordinator of the environment left behind still reaches the page";
    environment.setNotchClosed(true);
    EXPECT_EQ(outside, 1) << "a connection the page did not make was dropped with its own";
}

TEST_F(PagesFixture, cameraPreviewStartsOnRequestRestartsOnChangeAndStopsOnLock)
{
    environment.vault.setUnlocked(true);
    CameraSettingsModel model;
    model.setSettings(&settings);
    model.setEnvironment(&environment);
    ASSERT_TRUE(environment.previewSource);
    FakeCameraSource &camera = *environment.previewSource;

    // Opening the page and choosing a camera while hidden start nothing.
    settings.setDefaultCameraID(u"builtin"_s);
    EXPECT_EQ(camera.startCount(), 0);
    EXPECT_FALSE(model.previewCamera()->isRunning());

    model.showPreview();
    EXPECT_TRUE(model.isPreviewShown());
    EXPECT_TRUE(model.previewCamera()->isRunning());
    const int starts = camera.startCount();

    const std::function<void()> changes[] = {
        [&] { model.chooseCamera(u"default"_s, QString()); },
        [&] { model.chooseCamera(u"builtInDisplay"_s, u"builtin"_s); },
        [&] { settings.setExternalDisplayCameraID(u"usb"_s); },  // changed elsewhere
    };
    int expected = starts;
    for (const auto &change : changes) {
        change();
        ++expected;
        EXPECT_EQ(camera.startCount(), expected);
        EXPECT_TRUE(model.previewCamera()->isRunning());
    }

    // Locking the session stops it and hides the preview.
    environment.vault.setUnlocked(false);
    environment.poc.refreshCredentialStatus();
    EXPECT_FALSE(model.isPreviewShown());
    EXPECT_FALSE(model.previewCamera()->isRunning());
    EXPECT_FALSE(camera.isSessionRunning());
    settings.setDefaultCameraID(u"builtin"_s);
    EXPECT_EQ(camera.startCount(), expected);
}

TEST_F(PagesFixture, aStartThatOutlivesItsPreviewNeverRunsTheCamera)
{
    environment.vault.setUnlocked(true);
    environment.cameraStatus = CameraAuthorizationStatus::notDetermined;
    environment.holdsCameraAccess = true;
    struct Row {
        const char *tag;
        std::function<void(CameraSettingsModel &)> hide;
    };
    const Row rows[] = {
        {"page left", [](CameraSettingsModel &model) { model.pageDidDisappear(); }},
        {"session locked", [this](CameraSettingsModel &) {
             environment.vault.setUnlocked(false);
             environment.poc.refreshCredentialStatus();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        environment.vault.setUnlocked(true);
        environment.poc.refreshCredentialStatus();
        CameraSettingsModel model;
        model.setSettings(&settings);
        model.setEnvironment(&environment);
        FakeCameraSource &camera = *environment.previewSource;
        model.showPreview();
        row.hide(model);
        camera.answerHeldAccessRequests(true);
        EXPECT_FALSE(model.previewCamera()->isRunning());
        EXPECT_FALSE(camera.isSessionRunning());
        EXPECT_EQ(camera.startCount(), 0);
    }
}

TEST_F(PagesFixture, cameraPillsNameTheChoiceOrTheSystemDefault)
{
    environment.cameraDevices = {{u"builtin"_s, u"Integrated Camera"_s, true}, {u"usb"_s, u"USB <i>Cam</i>"_s, false}};
    CameraSettingsModel model;
    model.setSettings(&settings);
    model.setEnvironment(&environment);
    settings.setBuiltInDisplayCameraID(u"usb"_s);
    settings.setExternalDisplayCameraID(u"unplugged"_s);
    EXPECT_EQ(model.defaultCameraLabel(), u"System default");
    EXPECT_EQ(model.builtInDisplayCameraLabel(), u"USB <i>Cam</i>");
    EXPECT_EQ(model.externalDisplayCameraLabel(), u"System default");
    EXPECT_EQ(settings.externalDisplayCameraID(), u"unplugged");
    EXPECT_EQ(model.devices()->count(), 2);

    // A camera plugged in later is offered after the refresh; no choice changes.
    environment.previewSource->setDevices({{u"builtin"_s, u"Integrated Camera"_s, true}, {u"usb"_s, u"USB <i>Cam</i>"_s, false},
                                           {u"unplugged"_s, u"Desk Camera"_s, false}});
    EXPECT_EQ(model.externalDisplayCameraLabel(), u"System default");
    model.refreshDevices();
    EXPECT_EQ(model.externalDisplayCameraLabel(), u"Desk Camera");
    EXPECT_EQ(model.devices()->count(), 3);
    // A choice changes its label only: the menus keep their items.
    QSignalSpy rowChanges(model.devices(), &QAbstractItemModel::dataChanged);
    QSignalSpy removals(model.devices(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy builtInLabel(&model, &CameraSettingsModel::builtInDisplayCameraLabelChanged);
    QSignalSpy defaultLabel(&model, &CameraSettingsModel::defaultCameraLabelChanged);
    model.chooseCamera(u"builtInDisplay"_s, QString());
    EXPECT_TRUE(settings.builtInDisplayCameraID().isNull());
    EXPECT_EQ(model.builtInDisplayCameraLabel(), u"System default");
    EXPECT_EQ(builtInLabel.count(), 1);
    EXPECT_EQ(defaultLabel.count(), 0);
    EXPECT_EQ(rowChanges.count() + removals.count(), 0);
}
