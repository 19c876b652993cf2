#include "FakeOwnerAuthenticator.h"
#include "FakeSecretStore.h"
#include "ManualClock.h"
#include "SecureCredentialManager.h"
#include "SecureCredentialVault.h"
#include "SecureFaceStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SecureCredentialVault, passesTheSessionAndThePasswordThrough)
{
    QTemporaryDir directory;
    ManualClock clock;
    FakeSecretStore store;
    FakeOwnerAuthenticator authenticator;
    SecureFaceStore faceFiles(directory.path());
    SecureCredentialManager manager(store, authenticator, faceFiles, clock);
    SecureCredentialVault vault(manager, store);
    QObject context;

    std::optional<std::optional<QString>> answer;
    authenticator.fail(OwnerAuthenticationError::userCancelled());
    vault.unlockSession(QStringLiteral("unlock"), &context, [&](std::optional<QString> error) { answer = error; });
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, OwnerAuthenticationError::userCancelled().description);
    EXPECT_FALSE(vault.isSessionUnlocked());

    authenticator.succeed();
    vault.unlockSession(QStringLiteral("unlock"), &context, [&](std::optional<QString> error) { answer = error; });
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
