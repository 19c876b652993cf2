#include "FaceEnrollmentStore.h"
#include "FakeOwnerAuthenticator.h"
#include "FakeSecretStore.h"
#include "ManualClock.h"
#include "SecureCredentialManager.h"
#include "SecureFaceStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

const FaceEmbedderInfo arcFaceInfo{QStringLiteral("arcface-w600k_mbf-v1"), 512};
const FaceEmbedderInfo featurePrint{QStringLiteral("vision-feature-print-v1"), 2048};

FaceSample sampleAt(float x, std::optional<QString> pose = std::nullopt)
{
    return FaceSample{{x, 1.0f}, std::move(pose), QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC), std::nullopt};
}

struct StoreRig {
    StoreRig()
        : faceFiles(directory.path())
        , credentials(secrets, authenticator, faceFiles, clock)
    {
        credentials.setCachedKey(SecretBuffer::random(32));
    }

    FaceEnrollmentStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<FaceEnrollmentStore>(credentials, faceFiles, clock);
        return *m_store;
    }

    QList<FaceIdentity> onDisk()
    {
        return faceFiles.load(credentials).value();
    }

    // A profile that no longer opens under the session key.
    void damageProfile()
    {
        QFile file(faceFiles.fileURL());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray box = file.readAll();
        box[box.size() - 1] = char(box[box.size() - 1] ^ 0x01);
        file.seek(0);
        file.write(box);
    }

    QTemporaryDir directory;
    ManualClock clock;
    FakeSecretStore secrets;
    FakeOwnerAuthenticator authenticator;
    SecureFaceStore faceFiles;
    SecureCredentialManager credentials;
    std::unique_ptr<FaceEnrollmentStore> m_store;
};

const QString unreadable =
    QStringLiteral("Your enrolled faces couldn't be read, so nothing was saved — writing now would overwrite them.");

} // namespace

TEST(FaceEnrollmentStore, commitsReplacesAndAddsSamplesAsTheRulesSay)
{
    StoreRig rig;
    auto &store = rig.store();
    EXPECT_FALSE(store.isLocked());
    EXPECT_TRUE(store.identities().isEmpty());
    EXPECT_FALSE(store.loadFailure());

    // Blank names and empty sample lists change nothing.
    EXPECT_FALSE(store.commitEnrollment(std::nullopt, QStringLiteral(" \n\t"), {sampleAt(1)}, arcFaceInfo).value());
    EXPECT_FALSE(store.commitEnrollment(std::nullopt, QStringLiteral("Ada"), {}, arcFaceInfo).value());
    EXPECT_FALSE(QFile::exists(rig.faceFiles.fileURL()));

    const auto ada = store.commitEnrollment(std::nullopt, QStringLiteral("  Ada\n"), {sampleAt(1)}, featurePrint);
    ASSERT_TRUE(ada && ada.value());
    EXPECT_EQ(ada.value()->name, "Ada");
    EXPECT_EQ(ada.value()->createdAt, rig.clock.wallNow());
    EXPECT_TRUE(ada.value()->isEnabled);
    EXPECT_EQ(rig.onDisk(), store.identities()) << "the first commit creates the file";

    // Replacing keeps id, creation date and switch; an unknown id appends.
    ASSERT_TRUE(store.setEnabled(false, ada.value()->id));
    rig.clock.advance(std::chrono::hours(1));
    const auto replaced = store.commitEnrollment(ada.value()->id, QStringLiteral("Ada L."), {sampleAt(2), sampleAt(3)}, arcFaceInfo);
    EXPECT_EQ(replaced.value()->id, ada.value()->id);
    EXPECT_EQ(replaced.value()->createdAt, ada.value()->createdAt);
    EXPECT_FALSE(replaced.value()->isEnabled);
    EXPECT_EQ(replaced.value()->modelIdentifier, arcFaceInfo.modelIdentifier);
    EXPECT_EQ(replaced.value()->embeddingDimension, 512);
    const auto other = store.commitEnrollment(QUuid::createUuid(), QStringLiteral("Grace"), {sampleAt(4)}, arcFaceInfo);
    ASSERT_EQ(store.identities().size(), 2);
    EXPECT_NE(other.value()->id, ada.value()->id);

    // addSample: trimmed exact name; another letter case is another person; another model restarts.
    EXPECT_FALSE(store.addSample(QStringLiteral("  "), {1, 0}, arcFaceInfo, std::nullopt, std::nullopt).value());
    EXPECT_TRUE(store.addSample(QStringLiteral(" Grace "), {1, 0}, arcFaceInfo, QStringLiteral("left"), 0.3f).value());
    EXPECT_EQ(store.identities()[1].samples.size(), 2);
    EXPECT_EQ(store.identities()[1].samples[1].capturedAt, rig.clock.wallNow());
    EXPECT_TRUE(store.addSample(QStringLiteral("grace"), {1, 0}, arcFaceInfo, std::nullopt, std::nullopt).value());
    EXPECT_EQ(store.identities().size(), 3);
    EXPECT_TRUE(store.addSample(QStringLiteral("Grace"), {1, 0}, featurePrint, std::nullopt, std::nullopt).value());
    EXPECT_EQ(store.identities()[1].samples.size(), 1);
    EXPECT_EQ(store.identities()[1].modelIdentifier, featurePrint.modelIdentifier);
    EXPECT_EQ(store.identities()[1].embeddingDimension, 2048);

    // Only enabled identities take part; deleting removes by id.
    EXPECT_EQ(store.activeIdentities().size(), 2);
    ASSERT_TRUE(store.deleteIdentity(store.identities()[1]));
    ASSERT_TRUE(store.deleteIdentity(store.identities()[1]));
    ASSERT_EQ(store.identities().size(), 1);
    EXPECT_EQ(rig.onDisk(), store.identities());
}

TEST(FaceEnrollmentStore, aFailedWriteLeavesMemoryAsOnDisk)
{
    using Change = std::function<bool(FaceEnrollmentStore &, const FaceIdentity &)>;
    struct Row {
        const char *tag;
        Change change;
    };
    const Row rows[] = {
        {"commitEnrollment", [](auto &store, auto &) {
             return store.commitEnrollment(std::nullopt, QStringLiteral("Grace"), {sampleAt(1)}, arcFaceInfo).ok();
         }},
        {"addSample", [](auto &store, auto &) {
             return store.addSample(QStringLiteral("Ada"), {1, 0}, arcFaceInfo, std::nullopt, std::nullopt).ok();
         }},
        {"setEnabled", [](auto &store, auto &ada) { return store.setEnabled(false, ada.id).ok(); }},
        {"deleteIdentity", [](auto &store, auto &ada) { return store.deleteIdentity(ada).ok(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        StoreRig rig;
        auto &store = rig.store();
        const FaceIdentity ada = *store.commitEnrollment(std::nullopt, QStringLiteral("Ada"), {sampleAt(1)}, arcFaceInfo).value();
        const QList<FaceIdentity> before = store.identities();
        QSignalSpy changes(&store, &FaceEnrollmentStore::identitiesChanged);

        // The profile's path is taken by a folder, so the write cannot replace it.
        QFile::remove(rig.faceFiles.fileURL());
        QDir().mkpath(rig.faceFiles.fileURL() + QStringLiteral("/blocked"));
        EXPECT_FALSE(row.change(store, ada));
        EXPECT_EQ(store.identities(), before);
        EXPECT_EQ(changes.count(), 0);
    }
}

TEST(FaceEnrollmentStore, aProfileThatFailedToLoadIsNeverOverwritten)
{
    struct Row {
        const char *tag;
        std::function<SecureResult<>(FaceEnrollmentStore &, const FaceIdentity &)> write;
    };
    const Row rows[] = {
        {"commitEnrollment", [](auto &store, auto &) -> SecureResult<> {
             const auto result = store.commitEnrollment(std::nullopt, QStringLiteral("Grace"), {sampleAt(1)}, arcFaceInfo);
             if (!result)
                 return result.error();
             return {};
         }},
        {"addSample", [](auto &store, auto &) -> SecureResult<> {
             const auto result = store.addSample(QStringLiteral("Ada"), {1, 0}, arcFaceInfo, std::nullopt, std::nullopt);
             if (!result)
                 return result.error();
             return {};
         }},
        {"setEnabled", [](auto &store, auto &ada) { return store.setEnabled(false, ada.id); }},
        {"deleteIdentity", [](auto &store, auto &ada) { return store.deleteIdentity(ada); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        StoreRig rig;
        FaceIdentity ada;
        {
            FaceEnrollmentStore writer(rig.credentials, rig.faceFiles, rig.clock);
            ada = *writer.commitEnrollment(std::nullopt, QStringLiteral("Ada"), {sampleAt(1)}, arcFaceInfo).value();
        }
        rig.damageProfile();
        QFile file(rig.faceFiles.fileURL());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray damaged = file.readAll();
        file.close();

        auto &store = rig.store();
        EXPECT_EQ(store.loadFailure(), "Decryption failed. The stored credential may be corrupted.");
        EXPECT_TRUE(store.identities().isEmpty());
        EXPECT_FALSE(store.isLocked());
        // setEnabled finds nobody in the emptied list and so has nothing to write.
        const auto written = row.write(store, ada);
        if (std::string(row.tag) != "setEnabled") {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().description(), unreadable);
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), damaged);
        file.close();

        // deleteAll clears the way, locked or not.
        rig.credentials.setCachedKey(std::nullopt);
        EXPECT_TRUE(store.deleteAll().isEmpty());
        EXPECT_FALSE(QFile::exists(rig.faceFiles.fileURL()));
        EXPECT_FALSE(store.loadFailure());
        rig.credentials.setCachedKey(SecretBuffer::random(32));
        EXPECT_TRUE(store.commitEnrollment(std::nullopt, QStringLiteral("Ada"), {sampleAt(1)}, arcFaceInfo));
    }
}

TEST(FaceEnrollmentStore, followsTheSessionAndNotifiesOnlyOnChange)
{
    StoreRig rig;
    rig.credentials.setCachedKey(std::nullopt);
    auto &store = rig.store();
    EXPECT_TRUE(store.isLocked());
    EXPECT_EQ(store.commitEnrollment(std::nullopt, QStringLiteral("Ada"), {sampleAt(1)}, arcFaceInfo).error().description(),
              unreadable);

    QSignalSpy locked(&store, &FaceEnrollmentStore::isLockedChanged);
    QSignalSpy identities(&store, &FaceEnrollmentStore::identitiesChanged);
    QSignalSpy failures(&store, &FaceEnrollmentStore::loadFailureChanged);

    // Unlocking reloads on the main thread after the notice.
    rig.credentials.setCachedKey(SecretBuffer::random(32));
    EXPECT_TRUE(store.isLocked());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(store.isLocked());
    ASSERT_TRUE(store.commitEnrollment(std::nullopt, QStringLiteral("Ada"), {sampleAt(1)}, arcFaceInfo));
    EXPECT_EQ(locked.count(), 1);
    EXPECT_EQ(identities.count(), 1);

    // Locking keeps the list; writes then meet the locked session.
    rig.credentials.setCachedKey(std::nullopt);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(store.isLocked());
    EXPECT_EQ(store.identities().size(), 1);
    EXPECT_TRUE(store.addSample(QStringLiteral("Ada"), {1, 0}, arcFaceInfo, std::nullopt, std::nullopt)
                    .error().is(SecureFaceStoreError::sessionLocked));

    // Unchanged values notify nobody.
    store.reloadIfUnlocked();
    ASSERT_TRUE(store.setEnabled(true, store.identities()[0].id));
    EXPECT_EQ(locked.count(), 2);
    EXPECT_EQ(identities.count(), 1);
    EXPECT_EQ(failures.count(), 0);
}

TEST(FaceEnrollmentStore, nonFiniteEmbeddingsAreNotSaved)
{
    StoreRig rig;
    auto &store = rig.store();
    const auto result = store.addSample(QStringLiteral("Ada"), {std::numeric_limits<float>::quiet_NaN(), 1}, arcFaceInfo,
                                        std::nullopt, std::nullopt);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().as<PlatformError>());
    EXPECT_TRUE(store.identities().isEmpty());
}
