#include "FakeOwnerAuthenticator.h"
#include "FakeSecretStore.h"
#include "ManualClock.h"
#include "SecureCredentialManager.h"
#include "SecureCredentialVault.h"
#include "SecureFaceStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The vault over the real credential manager, with a fake keyring and owner prompt.
struct VaultRig {
    QTemporaryDir directory;
    ManualClock clock;
    FakeSecretStore store;
    FakeOwnerAuthenticator authenticator;
    SecureFaceStore faceFiles{directory.path()};
    SecureCredentialManager manager{store, authenticator, faceFiles, clock};
    SecureCredentialVault vault{manager, store};
    QObject context;

    // What the vault answered to an unlock (nullopt: it did not answer at once, through the event
    // loop).
    std::optional<std::optional<SessionUnlockFailure>> unlock()
    {
        std::optional<std::optional<SessionUnlockFailure>> answer;
        vault.unlockSession(QStringLiteral("unlock"), &context,
                            [&](std::optional<SessionUnlockFailure> failure) { answer = failure; });
        QCoreApplication::processEvents();
        return answer;
    }
};

} // namespace

TEST(SecureCredentialVault, passesTheSessionAndThePasswordThrough)
{
    VaultRig rig;
    auto &[directory, clock, store, authenticator, faceFiles, manager, vault, context] = rig;

    authenticator.fail(OwnerAuthenticationError::userCancelled());
    std::optional<std::optional<SessionUnlockFailure>> answer = rig.unlock();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->description, OwnerAuthenticationError::userCancelled().description);
    EXPECT_FALSE(vault.isSessionUnlocked());

    authenticator.succeed();
    answer = rig.unlock();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(vault.isSessionUnlocked());
    EXPECT_TRUE(vault.hasSessionKey());
    EXPECT_EQ(vault.lastActivityAt(), clock.wallNow());

    QString error;
    EXPECT_FALSE(vault.hasStoredPassword());
    EXPECT_FALSE(vault.readPassword(&error));
    EXPECT_FALSE(error.isEmpty());

    const QByteArray password("pässwörd");
    ASSERT_TRUE(manager.storePassword(SecretBuffer(password.constData(), std::size_t(password.size()))));
    EXPECT_TRUE(vault.hasStoredPassword());
    const std::optional<SecretBuffer> read = vault.readPassword(&error);
    ASSERT_TRUE(read);
    EXPECT_EQ(QByteArray(read->view().data(), qsizetype(read->size())), password);

    vault.lockSession();
    EXPECT_FALSE(vault.isSessionUnlocked());
    EXPECT_FALSE(vault.lastActivityAt());
}

// Only a stored key or sealed data that can't be used calls for a reset of the stored data; a
// refused prompt or a keyring failing for a moment never does.
TEST(SecureCredentialVault, onlyAnUnusableStoredKeyAsksForAReset)
{
    struct Row {
        const char *tag;
        std::optional<OwnerAuthenticationError> refusal;
        QByteArray storedKey;  // empty: none stored
        bool keyringFails;
        bool needsReset;
    };
    const Row rows[] = {
        {"cancelled prompt", OwnerAuthenticationError::userCancelled(), QByteArray(32, 'k'), false, false},
        {"wrong password", OwnerAuthenticationError::failed(), QByteArray(32, 'k'), false, false},
        {"keyring fails for a moment", std::nullopt, QByteArray(32, 'k'), true, false},
        {"stored key of the wrong size", std::nullopt, QByteArray(7, 'k'), false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        VaultRig rig;
        auto &[directory, clock, store, authenticator, faceFiles, manager, vault, context] = rig;
        store.put(SecretItems::service, SecureCredentialManager::sessionKeyAccount, row.storedKey);
        if (row.refusal)
            authenticator.fail(row.refusal);
        if (row.keyringFails)
            store.setFailure(FakeSecretStore::Operation::find, SecretItems::service,
                             SecureCredentialManager::sessionKeyAccount, SecretStoreStatus::locked,
                             QStringLiteral("busy"));

        const std::optional<std::optional<SessionUnlockFailure>> answer = rig.unlock();
        ASSERT_TRUE(answer && *answer);
        EXPECT_EQ((*answer)->needsReset, row.needsReset);
        EXPECT_FALSE((*answer)->description.isEmpty());
        EXPECT_FALSE(vault.isSessionUnlocked());
    }
}
