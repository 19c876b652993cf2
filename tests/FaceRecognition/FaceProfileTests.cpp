#include "FakeOwnerAuthenticator.h"
#include "FakeSecretStore.h"
#include "FaceProfileCoding.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "SecureCredentialManager.h"
#include "SecureFaceStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <limits>

namespace {

QDateTime referenceSeconds(double seconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

FaceIdentity ada()
{
    FaceIdentity identity;
    identity.id = QUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    identity.name = QStringLiteral("Ada");
    identity.samples = {
        FaceSample{{0.1f, -2.0f, 3.25f}, std::nullopt, referenceSeconds(200), std::nullopt},
        FaceSample{{1e-7f}, QStringLiteral("left"), referenceSeconds(200.25), 0.3f},
    };
    identity.modelIdentifier = QStringLiteral("arcface-w600k_mbf-v1");
    identity.embeddingDimension = 512;
    identity.createdAt = referenceSeconds(100.5);
    identity.isEnabled = false;
    return identity;
}

const char adaJson[] =
    R"([{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","name":"Ada","samples":[)"
    R"({"embedding":[0.1,-2,3.25],"capturedAt":200},)"
    R"({"embedding":[1e-07],"pose":"left","capturedAt":200.25,"quality":0.3}],)"
    R"("modelIdentifier":"arcface-w600k_mbf-v1","embeddingDimension":512,"createdAt":100.5,"isEnabled":false}])";

struct ProfileRig {
    ProfileRig()
        : faceFiles(directory.path())
        , credentials(store, authenticator, faceFiles, clock)
    {
    }
    QTemporaryDir directory;
    ManualClock clock;
    FakeSecretStore store;
    FakeOwnerAuthenticator authenticator;
    SecureFaceStore faceFiles;
    SecureCredentialManager credentials;
};

} // namespace

TEST(FaceProfileCoding, writesTheStoredFormExactly)
{
    const auto json = FaceProfileCoding::encode({ada()});
    ASSERT_TRUE(json);
    EXPECT_EQ(std::string(json.value().view()), adaJson);
    const auto decoded = FaceProfileCoding::decode(adaJson);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), QList<FaceIdentity>{ada()});
    EXPECT_EQ(FaceProfileCoding::encode({}).value().view(), "[]");
}

TEST(FaceProfileCoding, refusesNonFiniteNumbers)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        FaceIdentity identity = ada();
        identity.samples[0].embedding[1] = bad;
        EXPECT_FALSE(FaceProfileCoding::encode({identity}));
        identity = ada();
        identity.samples[1].quality = bad;
        EXPECT_FALSE(FaceProfileCoding::encode({identity}));
    }
}

TEST(FaceProfileCoding, readsOptionalMembersLeniently)
{
    struct Row {
        const char *tag;
        std::string json;
        bool readable;
        bool isEnabled = true;
    };
    const std::string id = R"("id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301")";
    const std::string rest = R"("name":"Ada","modelIdentifier":"m","embeddingDimension":2,"createdAt":1)";
    const std::string sample = R"("samples":[{"embedding":[1,0],"capturedAt":5}])";
    const auto identity = [&](const std::string &members) { return "[{" + members + "}]"; };
    const Row rows[] = {
        {"isEnabled absent reads as true", identity(id + "," + rest + "," + sample), true, true},
        {"isEnabled null reads as true", identity(id + "," + rest + "," + sample + R"(,"isEnabled":null)"), true, true},
        {"isEnabled false", identity(id + "," + rest + "," + sample + R"(,"isEnabled":false)"), true, false},
        {"unknown members are ignored", identity(id + "," + rest + "," + sample + R"(,"extra":[1])"), true, true},
        {"pose and quality may be null",
         identity(id + "," + rest + R"(,"samples":[{"embedding":[1],"capturedAt":5,"pose":null,"quality":null}])"), true, true},
        {"id missing", identity(rest + "," + sample), false},
        {"id not a UUID", identity(R"("id":"ada",)" + rest + "," + sample), false},
        {"samples missing", identity(id + "," + rest), false},
        {"embedding missing", identity(id + "," + rest + R"(,"samples":[{"capturedAt":5}])"), false},
        {"embedding holds text", identity(id + "," + rest + R"(,"samples":[{"embedding":["1"],"capturedAt":5}])"), false},
        {"capturedAt as text", identity(id + "," + rest + R"(,"samples":[{"embedding":[1],"capturedAt":"5"}])"), false},
        {"dimension with a fraction",
         identity(id + R"(,"name":"Ada","modelIdentifier":"m","embeddingDimension":2.5,"createdAt":1,)" + sample), false},
        {"isEnabled as text", identity(id + "," + rest + "," + sample + R"(,"isEnabled":"yes")"), false},
        {"not an array", R"({"id":1})", false},
        {"not JSON", "garbage", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto decoded = FaceProfileCoding::decode(row.json);
        ASSERT_EQ(decoded.ok(), row.readable);
        if (decoded) {
            ASSERT_EQ(decoded.value().size(), 1);
            EXPECT_EQ(decoded.value()[0].isEnabled, row.isEnabled);
        } else {
            EXPECT_EQ(decoded.error().description(),
                      "The face profile couldn't be read because it isn't in the correct format.");
        }
    }
}

TEST(SecureFaceStore, savesSealedOwnerOnlyAndLoadsOnlyWhileUnlocked)
{
    ProfileRig rig;
    EXPECT_EQ(rig.faceFiles.fileURL(), rig.directory.filePath("Brimlet/face-identities.enc"));
    EXPECT_TRUE(QFileInfo(rig.directory.filePath("Brimlet")).isDir());

    EXPECT_TRUE(rig.faceFiles.save({ada()}, rig.credentials).error().is(SecureFaceStoreError::sessionLocked));
    EXPECT_EQ(rig.faceFiles.load(rig.credentials).error().description(),
              "Session is locked. Authenticate with your account password to access enrolled faces.");
    EXPECT_FALSE(QFile::exists(rig.faceFiles.fileURL()));

    rig.credentials.setCachedKey(SecretBuffer::random(32));
    EXPECT_TRUE(rig.faceFiles.load(rig.credentials).value().isEmpty()) << "no file, no identities";
    ASSERT_TRUE(rig.faceFiles.save({ada()}, rig.credentials));
    QFile file(rig.faceFiles.fileURL());
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(file.size(), qint64(sizeof(adaJson) - 1 + 28));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Ada"));
    file.close();
    EXPECT_EQ(rig.faceFiles.load(rig.credentials).value(), QList<FaceIdentity>{ada()});

    // A failed encoding leaves the file as it was.
    FaceIdentity broken = ada();
    broken.samples[0].embedding[0] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(rig.faceFiles.save({broken}, rig.credentials));
    EXPECT_EQ(rig.faceFiles.load(rig.credentials).value(), QList<FaceIdentity>{ada()});

    // So does a full disk, and the failure is reported.
    FaceIdentity renamed = ada();
    renamed.name = QStringLiteral("Grace");
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        const auto saved = rig.faceFiles.save({renamed}, rig.credentials);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.error().description().startsWith("Couldn't save the face profile: "));
    }
    EXPECT_EQ(rig.faceFiles.load(rig.credentials).value(), QList<FaceIdentity>{ada()});

    // Under another key the profile does not open.
    rig.credentials.setCachedKey(SecretBuffer::random(32));
    EXPECT_TRUE(rig.faceFiles.load(rig.credentials).error().is(SecureCredentialError::decryptionFailed));
}

// A write killed before it ended leaves its temporary copy beside the file: the store removes its
// own copies as it starts and with everything else on a reset, and no other file.
TEST(SecureFaceStore, removesTheTemporaryCopiesAWriteLeftAtStartAndOnDelete)
{
    struct Row {
        const char *tag;
        QString name;
        bool removed;
    };
    const Row rows[] = {
        {"the write's copy", "face-identities.enc.aB3xQz", true},
        {"another copy", "face-identities.enc.000000", true},
        {"five characters", "face-identities.enc.aB3xQ", false},
        {"seven characters", "face-identities.enc.aB3xQzz", false},
        {"not letters or digits", "face-identities.enc.aB-xQz", false},
        {"a copy the user kept", "face-identities.enc.saved-1", false},
        {"another file's copy", "settings.enc.aB3xQz", false},
    };
    for (const bool atStart : {true, false}) {
        QTemporaryDir directory;
        QDir(directory.path()).mkpath("Brimlet");
        std::optional<SecureFaceStore> faceFiles;
        if (!atStart)
            faceFiles.emplace(directory.path());
        for (const QString &name : {QStringLiteral("face-identities.enc"), QStringLiteral("face-identities.enc.aB3xQz.d")}) {
            QFile file(directory.filePath("Brimlet/" + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        for (const Row &row : rows) {
            QFile file(directory.filePath("Brimlet/" + row.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (atStart)
            faceFiles.emplace(directory.path());
        else
            EXPECT_TRUE(faceFiles->deleteAll().isEmpty());
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.tag) + (atStart ? " at start" : " on delete"));
            EXPECT_EQ(QFile::exists(directory.filePath("Brimlet/" + row.name)), !row.removed);
        }
        EXPECT_EQ(QFile::exists(faceFiles->fileURL()), atStart) << "the file itself goes only on delete";
        EXPECT_TRUE(QFile::exists(directory.filePath("Brimlet/face-identities.enc.aB3xQz.d")));
    }
}

TEST(SecureFaceStore, findsAndDeletesLegacyCopiesAndReportsWhatStays)
{
    struct Row {
        const char *tag;
        QStringList files;
        bool legacy;
    };
    const Row rows[] = {
        {"nothing", {}, false},
        {"current only", {"Brimlet"}, false},
        {"first legacy folder", {"brimLet"}, true},
        {"second legacy folder", {"Wickmere"}, true},
        {"all three", {"Brimlet", "brimLet", "Wickmere"}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir directory;
        SecureFaceStore faceFiles(directory.path());
        for (const QString &folder : row.files) {
            QDir(directory.path()).mkpath(folder);
            QFile file(directory.filePath(folder + "/face-identities.enc"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(faceFiles.hasLegacyEnrollment(), row.legacy);
        EXPECT_TRUE(faceFiles.deleteAll().isEmpty());
        EXPECT_FALSE(faceFiles.hasLegacyEnrollment());
        EXPECT_FALSE(QFile::exists(faceFiles.fileURL()));
        EXPECT_TRUE(QFileInfo(directory.filePath("Brimlet")).isDir()) << "folders stay";
    }

    // Something that cannot be removed is reported; the rest still goes.
    QTemporaryDir directory;
    SecureFaceStore faceFiles(directory.path());
    QDir(directory.path()).mkpath("Brimlet/face-identities.enc/inside");
    QDir(directory.path()).mkpath("Wickmere");
    QFile legacyFile(directory.filePath("Wickmere/face-identities.enc"));
    ASSERT_TRUE(legacyFile.open(QIODevice::WriteOnly));
    legacyFile.close();
    const QStringList failures = faceFiles.deleteAll();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("Couldn't delete " + faceFiles.fileURL()));
    EXPECT_FALSE(faceFiles.hasLegacyEnrollment());
}
