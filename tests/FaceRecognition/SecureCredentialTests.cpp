#include "FakeOwnerAuthenticator.h"
#include "FakeSecretStore.h"
#include "SecretItems.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "SealedBox.h"
#include "SecureCredentialManager.h"
#include "SecureFaceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using Operation = FakeSecretStore::Operation;
using Status = SecretStoreStatus;

namespace {

const QString own = SecretItems::service;
const QString legacy = SecretItems::legacyService;
const QString keyAccount = SecureCredentialManager::sessionKeyAccount;
const QString passwordAccount = SecureCredentialManager::passwordAccount;

SecretBuffer bytes(const char *text)
{
    return SecretBuffer(text, std::strlen(text));
}

QByteArray toBytes(const SecretBuffer &buffer)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
}

struct CredentialRig {
    CredentialRig()
        : faceFiles(directory.path())
        , manager(store, authenticator, faceFiles, clock)
        , changes(&manager, &SecureCredentialManager::sessionDidChange)
    {
    }

    SecureResult<> unlock(const QString &reason = QStringLiteral("unlock Brimlet"))
    {
        std::optional<SecureResult<>> outcome;
        manager.unlockSession(reason, &context, [&](SecureResult<> result) { outcome = std::move(result); });
        // The keyring's answer comes home through the event loop, also from work run at once.
        QCoreApplication::processEvents();
        EXPECT_TRUE(outcome.has_value()) << "the fake answers at once";
        return outcome ? std::move(*outcome) : SecureResult<>(PlatformError{QStringLiteral("no answer")});
    }

    // Unlocks through a held runner, running its work.
    bool unlockAndRun(const std::function<void()> &runHeld)
    {
        std::optional<SecureResult<>> outcome;
        manager.unlockSession(QStringLiteral("unlock"), &context, [&](SecureResult<> result) { outcome = std::move(result); });
        runHeld();
        QCoreApplication::processEvents();
        return outcome && outcome->ok();
    }

    void writeProfileFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("sealed");
    }

    QTemporaryDir directory;
    ManualClock clock;
    FakeSecretStore store;
    FakeOwnerAuthenticator authenticator;
    SecureFaceStore faceFiles;
    SecureCredentialManager manager;
    QSignalSpy changes;
    QObject context;
};

class SecureCredentialTest : public ::testing::Test, public CredentialRig {};

} // namespace

TEST(SealedBox, sealsWithAFreshNonceAndOpensOnlyAnIntactBoxUnderItsKey)
{
    const SecretBuffer key = SecretBuffer::random(32);
    const QByteArray plaintext("face profile");
    const auto box = SealedBox::seal(key, reinterpret_cast<const unsigned char *>(plaintext.constData()), 12);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size(), 12 + 28);
    EXPECT_EQ(toBytes(*SealedBox::open(key, *box)), plaintext);
    EXPECT_NE(*box, *SealedBox::seal(key, reinterpret_cast<const unsigned char *>(plaintext.constData()), 12));

    for (qsizetype i = 0; i < box->size(); ++i) {
        QByteArray tampered = *box;
        tampered[i] = char(tampered[i] ^ 0x01);
        EXPECT_FALSE(SealedBox::open(key, tampered)) << "byte " << i;
    }
    EXPECT_FALSE(SealedBox::open(SecretBuffer::random(32), *box));
    EXPECT_FALSE(SealedBox::open(key, box->left(27)));
    EXPECT_FALSE(SealedBox::seal(SecretBuffer::random(16), nullptr, 0)) << "only 256-bit keys";

    const auto empty = SealedBox::seal(key, nullptr, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 28);
    EXPECT_TRUE(SealedBox::open(key, *empty)->isEmpty());
}

TEST_F(SecureCredentialTest, keychainReadStatusesMapToTheirErrors)
{
    struct Row {
        const char *tag;
        Status status;
        QString message;
        SecretItemError::Code code;
        QString description;
    };
    const Row rows[] = {
        {"absent", Status::itemNotFound, {}, SecretItemError::Code::itemNotFound, "Keyring item not found."},
        {"refused", Status::accessDenied, {}, SecretItemError::Code::authenticationFailed,
         "Authentication was cancelled or failed."},
        {"cancelled", Status::promptDismissed, {}, SecretItemError::Code::authenticationFailed,
         "Authentication was cancelled or failed."},
        {"locked", Status::locked, "Collection is locked", SecretItemError::Code::keyringFailure,
         "Keyring error: Collection is locked"},
        {"locked, no message", Status::locked, {}, SecretItemError::Code::keyringFailure, "The keyring is locked."},
        {"service gone", Status::serviceUnavailable, "The name is not activatable", SecretItemError::Code::keyringFailure,
         "Keyring error: The name is not activatable"},
        {"no service, no message", Status::serviceUnavailable, {}, SecretItemError::Code::keyringFailure,
         "No keyring (Secret Service) is running."},
        {"timed out, no message", Status::timedOut, {}, SecretItemError::Code::keyringFailure,
         "The keyring did not answer in time."},
        {"no message", Status::failed, {}, SecretItemError::Code::keyringFailure,
         "The keyring could not do what was asked."},
    };
    SecretItems keychain(store);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        store.setFailure(Operation::find, own, "item", row.status, row.message);
        const auto read = keychain.read("item");
        ASSERT_FALSE(read);
        ASSERT_TRUE(read.error().as<SecretItemError>());
        EXPECT_EQ(read.error().as<SecretItemError>()->code, row.code);
        EXPECT_EQ(read.error().description(), row.description);
    }
    EXPECT_EQ(SecretItemError::accessControl("no").description(), "Couldn't create keyring access control: no");

    struct NoDataStore : FakeSecretStore {
        SecretStoreReply find(const QString &, const QString &, bool) override
        {
            SecretStoreReply reply;
            reply.status = Status::success;
            return reply;
        }
    } emptyAnswers;
    EXPECT_EQ(SecretItems(emptyAnswers).read("item").error().description(), "Keyring item had an unexpected format.");
}

TEST_F(SecureCredentialTest, existenceCountsLockedItemsAndOnlyTheCheckedFormReportsFailures)
{
    struct Row {
        const char *tag;
        std::optional<Status> forced;   // none: the item is really there
        bool exists;
        bool checkFails;
    };
    const Row rows[] = {
        {"present", std::nullopt, true, false},
        {"locked", Status::locked, true, false},
        {"absent", Status::itemNotFound, false, false},
        {"service failure", Status::failed, false, true},
        {"cancelled", Status::promptDismissed, false, true},
    };
    SecretItems keychain(store);
    store.put(own, "item", "x");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        store.clearFailures();
        if (row.forced)
            store.setFailure(Operation::find, own, "item", *row.forced);
        EXPECT_EQ(keychain.exists("item", own), row.exists);
        const auto checked = keychain.checkExists("item", own);
        EXPECT_EQ(!checked.ok(), row.checkFails);
        if (checked) {
            EXPECT_EQ(checked.value(), row.exists);
        }
    }
}

TEST_F(SecureCredentialTest, keychainSaveKeepsProtectionAndNeverWeakensAPresenceItem)
{
    SecretItems keychain(store);
    // An existing item keeps its protection; only the data change.
    store.put(own, "password", "old", SecretProtection::userPresence);
    ASSERT_TRUE(keychain.save("password", bytes("new"), std::nullopt));
    EXPECT_EQ(store.data(own, "password"), "new");
    EXPECT_EQ(store.protection(own, "password"), SecretProtection::userPresence);

    // A new item gets what was asked for.
    ASSERT_TRUE(keychain.save("fresh", bytes("1"), std::nullopt));
    EXPECT_EQ(store.protection(own, "fresh"), SecretProtection::whenUnlocked);

    // A key asked to need user presence is not written into a plainer item...
    store.put(own, "key", "old", SecretProtection::whenUnlocked);
    const auto weaker = keychain.save("key", bytes("new"), SecretProtection::userPresence);
    ASSERT_FALSE(weaker);
    EXPECT_EQ(weaker.error().as<SecretItemError>()->code, SecretItemError::Code::accessControlFailed);
    EXPECT_EQ(store.data(own, "key"), "old");

    // ...nor stored without it when the protection is refused.
    store.setFailure(Operation::add, own, "guarded", Status::accessDenied, "protection refused");
    const auto refused = keychain.save("guarded", bytes("k"), SecretProtection::userPresence);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "Keyring error: protection refused");
    EXPECT_FALSE(store.contains(own, "guarded"));

    // An item that appears between the update and the add is updated.
    struct RacingStore : FakeSecretStore {
        SecretStoreReply add(const QString &service, const QString &account, const SecretBuffer &data,
                             SecretProtection protection) override
        {
            FakeSecretStore::add(service, account, bytes("theirs"), protection);
            return FakeSecretStore::add(service, account, data, protection);
        }
    } racing;
    ASSERT_TRUE(SecretItems(racing).save("item", bytes("ours"), std::nullopt));
    EXPECT_EQ(racing.data(own, "item"), "ours");

    // Deleting an absent item is fine; a failed deletion is reported.
    EXPECT_TRUE(keychain.deleteItem("nothing", own));
    store.setFailure(Operation::remove, own, "fresh", Status::failed, "bus error");
    EXPECT_EQ(keychain.deleteItem("fresh", own).error().description(), "Keyring error: bus error");
}

TEST(SecureCredentialManager, unlockSessionFollowsTheStoredStateAndNeverWipesOnDoubt)
{
    enum class Stored { nothing, sealedData, keyAndSealedData };
    struct Row {
        const char *tag;
        Stored stored;
        std::function<void(CredentialRig &)> arrange;
        QString error;          // empty: the unlock succeeds
        bool sealedDataKept;    // the password item and the profile file survive
    };
    const QByteArray storedKey(32, 'k');
    const auto nothing = [](CredentialRig &) {};
    const Row rows[] = {
        {"first unlock on a clean machine", Stored::nothing, nothing, {}, true},
        {"stored key is loaded", Stored::keyAndSealedData, nothing, {}, true},
        {"prompt cancelled", Stored::keyAndSealedData,
         [](CredentialRig &t) { t.authenticator.fail(OwnerAuthenticationError::userCancelled()); },
         "Authentication was cancelled by the user.", true},
        {"prompt refused without a reason", Stored::sealedData,
         [](CredentialRig &t) { t.authenticator.fail(std::nullopt); }, "Authentication was cancelled or failed.", true},
        {"key read cancelled", Stored::keyAndSealedData,
         [](CredentialRig &t) { t.store.setFailure(Operation::find, own, keyAccount, Status::promptDismissed); },
         "Authentication was cancelled or failed.", true},
        {"key check fails", Stored::sealedData,
         [](CredentialRig &t) {
             t.store.setFailure(Operation::find, own, keyAccount, Status::serviceUnavailable, "no secret service");
         },
         "Keyring error: no secret service", true},
        {"password check fails", Stored::sealedData,
         [](CredentialRig &t) { t.store.setFailure(Operation::find, own, passwordAccount, Status::failed, "timeout"); },
         "Keyring error: timeout", true},
        {"stored key of the wrong length", Stored::sealedData,
         [](CredentialRig &t) { t.store.put(own, keyAccount, QByteArray(16, 'k'), SecretProtection::userPresence); },
         "Keyring item had an unexpected format.", true},
        {"old data that cannot be removed", Stored::sealedData,
         [](CredentialRig &t) {
             t.store.setFailure(Operation::remove, legacy, keyAccount, Status::failed, "read-only collection");
         },
         "Couldn't remove the data sealed under the lost session key: Couldn't delete sessionKey "
         "(app.fenwold.wickmere): Keyring error: read-only collection",
         false},
        {"lost key: old data go, a new key comes", Stored::sealedData, nothing, {}, false},
        {"new key cannot be stored", Stored::sealedData,
         [](CredentialRig &t) { t.store.setFailure(Operation::add, own, keyAccount, Status::failed, "disk full"); },
         "Keyring error: disk full", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CredentialRig t;
        if (row.stored != Stored::nothing) {
            t.store.put(own, passwordAccount, "sealed password");
            t.writeProfileFile(t.faceFiles.fileURL());
        }
        if (row.stored == Stored::keyAndSealedData)
            t.store.put(own, keyAccount, storedKey, SecretProtection::userPresence);
        row.arrange(t);
        const bool keyExisted = t.store.contains(own, keyAccount);
        const QByteArray keyBefore = t.store.data(own, keyAccount);

        const auto result = t.unlock(QStringLiteral("unlock your enrolled faces"));

        EXPECT_EQ(t.authenticator.reasons(), QStringList{"unlock your enrolled faces"});
        EXPECT_EQ(result.ok(), row.error.isEmpty());
        if (!result) {
            EXPECT_EQ(result.error().description(), row.error);
        }
        EXPECT_EQ(t.manager.isSessionUnlocked(), row.error.isEmpty());
        EXPECT_EQ(t.changes.count(), row.error.isEmpty() ? 1 : 0);
        if (keyExisted) {
            EXPECT_EQ(t.store.data(own, keyAccount), keyBefore) << "an existing key is never replaced";
        } else if (result) {
            EXPECT_EQ(t.store.protection(own, keyAccount), SecretProtection::userPresence);
            EXPECT_EQ(t.store.data(own, keyAccount).size(), 32);
        } else {
            EXPECT_FALSE(t.store.contains(own, keyAccount));
        }
        if (row.stored != Stored::nothing) {
            EXPECT_EQ(t.store.contains(own, passwordAccount), row.sealedDataKept);
            EXPECT_EQ(QFile::exists(t.faceFiles.fileURL()), row.sealedDataKept);
        }
        if (result && keyExisted) {
            const auto box = t.manager.encrypt(QByteArrayView("x"));
            EXPECT_EQ(toBytes(*SealedBox::open(SecretBuffer(storedKey.constData(), 32), box.value())), "x");
        }
    }
}

TEST_F(SecureCredentialTest, aLostKeyTakesTheDataSealedUnderItAlong)
{
    store.put(legacy, passwordAccount, "old product");
    writeProfileFile(faceFiles.fileURL());
    writeProfileFile(directory.filePath("Wickmere/face-identities.enc"));

    ASSERT_TRUE(unlock());

    EXPECT_FALSE(store.contains(legacy, passwordAccount));
    EXPECT_FALSE(QFile::exists(faceFiles.fileURL()));
    EXPECT_FALSE(faceFiles.hasLegacyEnrollment());
    EXPECT_TRUE(store.contains(own, keyAccount));
    EXPECT_TRUE(manager.isSessionUnlocked());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SecureCredentialTest, anUnlockedSessionUnlocksAgainWithoutPromptOrKeychain)
{
    ASSERT_TRUE(unlock());
    store.clearCalls();
    ASSERT_TRUE(unlock());
    EXPECT_EQ(authenticator.promptCount(), 1);
    EXPECT_TRUE(store.calls().isEmpty());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SecureCredentialTest, sessionDidChangeOnlyBetweenLockedAndUnlocked)
{
    struct Step {
        const char *tag;
        bool withKey;
        int notifications;
    };
    const Step steps[] = {
        {"lock while locked", false, 0},
        {"unlock", true, 1},
        {"replace the key", true, 1},
        {"lock", false, 2},
        {"lock again", false, 2},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.tag);
        clock.advance(std::chrono::minutes(1));
        manager.setCachedKey(step.withKey ? std::optional<SecretBuffer>(SecretBuffer::random(32)) : std::nullopt);
        EXPECT_EQ(changes.count(), step.notifications);
        EXPECT_EQ(manager.isSessionUnlocked(), step.withKey);
        EXPECT_EQ(manager.lastActivityAt(), step.withKey ? std::optional<QDateTime>(clock.wallNow()) : std::nullopt);
    }
}

TEST_F(SecureCredentialTest, passwordIsSealedStoredReadAndTouchesActivity)
{
    EXPECT_TRUE(manager.storePassword(bytes("secret")).error().is(SecureCredentialError::sessionLocked));
    EXPECT_TRUE(manager.readPassword().error().is(SecureCredentialError::sessionLocked));
    EXPECT_TRUE(manager.encrypt(QByteArrayView("x")).error().is(SecureCredentialError::sessionLocked));
    EXPECT_TRUE(manager.decrypt(QByteArrayView("x")).error().is(SecureCredentialError::sessionLocked));

    ASSERT_TRUE(unlock());
    const QDateTime unlockedAt = clock.wallNow();
    EXPECT_EQ(manager.readPassword().error().description(), "Keyring item not found.");
    EXPECT_TRUE(manager.storePassword(SecretBuffer()).error().is(SecureCredentialError::emptyPassword));

    ASSERT_TRUE(manager.storePassword(bytes("correct horse")));
    EXPECT_EQ(store.data(own, passwordAccount).size(), 13 + 28);
    EXPECT_EQ(store.protection(own, passwordAccount), SecretProtection::whenUnlocked);
    EXPECT_FALSE(store.data(own, passwordAccount).contains("correct horse"));
    ASSERT_TRUE(manager.storePassword(bytes("battery staple")));

    clock.advance(std::chrono::minutes(5));
    EXPECT_EQ(manager.lastActivityAt(), unlockedAt);
    const auto password = manager.readPassword();
    ASSERT_TRUE(password);
    EXPECT_EQ(password.value().view(), "battery staple");
    EXPECT_EQ(manager.lastActivityAt(), clock.wallNow());

    // A damaged password item is reported and left in place.
    QByteArray damaged = store.data(own, passwordAccount);
    damaged[20] = char(damaged[20] ^ 0x20);
    store.put(own, passwordAccount, damaged);
    EXPECT_EQ(manager.readPassword().error().description(), "Decryption failed. The stored credential may be corrupted.");
    EXPECT_TRUE(manager.decrypt(QByteArrayView(QByteArray(27, 'x'))).error().is(SecureCredentialError::decryptionFailed));
    EXPECT_TRUE(store.contains(own, passwordAccount));
}

TEST_F(SecureCredentialTest, resetsRemoveEverythingTheyCanAndReportTheRest)
{
    EXPECT_TRUE(manager.resetAll().isEmpty()) << "nothing stored, nothing to report";
    EXPECT_EQ(changes.count(), 0);

    ASSERT_TRUE(unlock());
    ASSERT_TRUE(manager.storePassword(bytes("pw")));
    store.put(legacy, keyAccount, "old key");
    writeProfileFile(faceFiles.fileURL());
    writeProfileFile(directory.filePath("brimLet/face-identities.enc"));

    // deletePassword leaves the face profile alone.
    const QStringList passwordFailures = manager.deletePassword();
    EXPECT_TRUE(passwordFailures.isEmpty());
    EXPECT_EQ(store.itemCount(), 0);
    EXPECT_TRUE(QFile::exists(faceFiles.fileURL()));
    EXPECT_FALSE(manager.isSessionUnlocked());
    EXPECT_EQ(changes.count(), 2);

    store.put(own, passwordAccount, "sealed");
    store.put(own, keyAccount, "key");
    store.setFailure(Operation::remove, own, keyAccount, Status::failed, "collection read-only");
    EXPECT_TRUE(manager.hasSessionEncryptedData());
    const QStringList failures = manager.resetAll();
    EXPECT_EQ(failures, QStringList{"Couldn't delete sessionKey (app.fenwold.brimlet): Keyring error: collection read-only"});
    EXPECT_FALSE(store.contains(own, passwordAccount)) << "the sequence goes on past a failure";
    EXPECT_FALSE(QFile::exists(faceFiles.fileURL()));
    EXPECT_FALSE(faceFiles.hasLegacyEnrollment());
    EXPECT_FALSE(manager.hasSessionEncryptedData());
}

// The keyring may never answer: every piece of keyring work goes through the keyring runner, here
// one the test runs by hand, so nothing of it runs on the caller's thread, and its answers reach
// the caller's context afterwards (or nowhere, once that context is gone).
TEST_F(SecureCredentialTest, keyringWorkWaitsForTheRunnerAndAnswersTheCallersContext)
{
    std::vector<std::function<void()>> held;
    manager.setKeyringRunner([&held](std::function<void()> work) { held.push_back(std::move(work)); });
    // Runs what the keyring was given, then lets its answers come home.
    const auto runHeld = [&held] {
        while (!held.empty()) {
            auto work = std::move(held.front());
            held.erase(held.begin());
            work();
        }
        QCoreApplication::processEvents();
    };
    store.put(own, passwordAccount, "box");
    QSignalSpy itemsChanged(&manager, &SecureCredentialManager::storedItemsChanged);

    // The stored-item questions answer what the keyring last said (nothing yet) without asking it
    // on this thread, and questions asked meanwhile wait for the one look under way.
    EXPECT_FALSE(manager.hasStoredPassword());
    EXPECT_FALSE(manager.hasStoredSessionKey());
    EXPECT_FALSE(manager.hasKnownSessionEncryptedData());
    EXPECT_EQ(held.size(), 1u);
    EXPECT_TRUE(store.calls().isEmpty());
    runHeld();
    EXPECT_EQ(itemsChanged.count(), 1);
    EXPECT_TRUE(manager.hasStoredPassword());
    EXPECT_TRUE(manager.hasKnownSessionEncryptedData());
    runHeld();
    EXPECT_EQ(itemsChanged.count(), 1) << "an unchanged answer is not news";

    // A keyring that does not answer leaves the last answer standing.
    store.setFailure(Operation::find, own, passwordAccount, Status::timedOut, QStringLiteral("did not answer"));
    EXPECT_TRUE(manager.hasStoredPassword());
    runHeld();
    EXPECT_TRUE(manager.hasStoredPassword());
    store.clearFailures();

    // Unlocking: the owner is asked at once; the key is read by the runner and cached on the
    // caller's thread as the answer arrives.
    std::optional<SecureResult<>> outcome;
    manager.unlockSession(QStringLiteral("unlock"), &context, [&](SecureResult<> result) { outcome = std::move(result); });
    EXPECT_EQ(authenticator.promptCount(), 1);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_FALSE(manager.isSessionUnlocked());
    runHeld();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok());
    EXPECT_TRUE(manager.isSessionUnlocked());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(manager.hasStoredSessionKey()) << "the key stored by the unlock is known at once";

    // A context gone before the answer hears nothing, and the session stays as it was.
    manager.setCachedKey(std::nullopt);
    bool answered = false;
    {
        QObject gone;
        manager.unlockSession(QStringLiteral("unlock"), &gone, [&](SecureResult<>) { answered = true; });
    }
    runHeld();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(manager.isSessionUnlocked());

    // The resets: the items go on the runner, the session locks as the answer arrives.
    ASSERT_TRUE(unlockAndRun(runHeld));
    std::optional<QStringList> failures;
    manager.resetAll(&context, [&](QStringList left) { failures = std::move(left); });
    EXPECT_FALSE(failures.has_value());
    EXPECT_TRUE(manager.isSessionUnlocked());
    runHeld();
    ASSERT_TRUE(failures.has_value());
    EXPECT_TRUE(failures->isEmpty()) << failures->join(u'\n').toStdString();
    EXPECT_FALSE(manager.isSessionUnlocked());
    EXPECT_EQ(store.itemCount(), 0);
    EXPECT_FALSE(manager.hasStoredPassword());
    EXPECT_FALSE(manager.hasStoredSessionKey());
}

// On a real thread: the answer crosses back to the context's thread.
TEST_F(SecureCredentialTest, keyringWorkOnAThreadOfItsOwnAnswersOnTheContextsThread)
{
    std::vector<std::thread> threads;
    manager.setKeyringRunner([&threads](std::function<void()> work) { threads.emplace_back(std::move(work)); });
    std::optional<Qt::HANDLE> answeredOn;
    manager.unlockSession(QStringLiteral("unlock"), &context,
                          [&](SecureResult<> result) {
                              EXPECT_TRUE(result.ok());
                              answeredOn = QThread::currentThreadId();
                          });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answeredOn.has_value(); }, 10000));
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
    EXPECT_TRUE(manager.isSessionUnlocked());
    for (std::thread &thread : threads)
        thread.join();
}

TEST_F(SecureCredentialTest, noSecretReachesTheLog)
{
    LogCapture log;
    ASSERT_TRUE(unlock());
    ASSERT_TRUE(manager.storePassword(bytes("Tr0ub4dor&3")));
    ASSERT_TRUE(manager.readPassword());
    manager.setCachedKey(std::nullopt);
    authenticator.fail(OwnerAuthenticationError::failed());
    EXPECT_FALSE(unlock());
    authenticator.succeed();
    ASSERT_TRUE(unlock());
    store.setFailure(Operation::find, own, passwordAccount, Status::failed, "bus error");
    EXPECT_FALSE(manager.readPassword());

    const QByteArray key = store.data(own, keyAccount);
    const QByteArray box = store.data(own, passwordAccount);
    const QStringList secrets{"Tr0ub4dor&3", QString::fromLatin1(key.toHex()), QString::fromLatin1(key.toBase64()),
                              QString::fromLatin1(box.toHex()), QString::fromLatin1(box.toBase64())};
    ASSERT_FALSE(log.lines().isEmpty());
    for (const QString &line : log.lines()) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(key))) << "raw key bytes";
    }
}
