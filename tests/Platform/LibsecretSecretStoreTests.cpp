#include "LibsecretSecretStore.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

namespace {

const QString service = QStringLiteral("app.fenwold.brimlet");

SecretBuffer bytes(const char *text, std::size_t size)
{
    return SecretBuffer(text, size);
}

} // namespace

TEST(LibsecretSecretStore, storesReadsUpdatesAndDeletesItems)
{
    LibsecretSecretStore store;
    const QString account = QStringLiteral("sessionKey");

    EXPECT_EQ(store.find(service, account, true).status, SecretStoreStatus::itemNotFound);
    EXPECT_EQ(store.remove(service, account).status, SecretStoreStatus::itemNotFound);

    // Binary bytes, zeros included, come back exactly.
    const char key[] = {'\0', '\x01', '\xff', 'k', '\0'};
    const auto added = store.add(service, account, bytes(key, sizeof key), SecretProtection::userPresence);
    ASSERT_EQ(added.status, SecretStoreStatus::success) << added.message.toStdString();
    EXPECT_EQ(store.add(service, account, bytes("x", 1), SecretProtection::whenUnlocked).status,
              SecretStoreStatus::alreadyExists);

    const auto found = store.find(service, account, true);
    ASSERT_EQ(found.status, SecretStoreStatus::success) << found.message.toStdString();
    ASSERT_TRUE(found.hasData);
    ASSERT_EQ(found.data.size(), sizeof key);
    EXPECT_EQ(std::memcmp(found.data.data(), key, sizeof key), 0);
    EXPECT_EQ(found.protection, SecretProtection::userPresence);

    // Items are told apart by service and account.
    EXPECT_EQ(store.find(QStringLiteral("app.fenwold.wickmere"), account, false).status, SecretStoreStatus::itemNotFound);
    EXPECT_EQ(store.find(service, QStringLiteral("encryptedPassword"), false).status, SecretStoreStatus::itemNotFound);

    ASSERT_EQ(store.update(service, account, bytes("new", 3)).status, SecretStoreStatus::success);
    const auto updated = store.find(service, account, true);
    EXPECT_EQ(updated.data.view(), "new");
    EXPECT_EQ(updated.protection, SecretProtection::userPresence) << "an update keeps the protection";
    EXPECT_EQ(store.update(service, QStringLiteral("other"), bytes("x", 1)).status, SecretStoreStatus::itemNotFound);

    EXPECT_EQ(store.remove(service, account).status, SecretStoreStatus::success);
    EXPECT_EQ(store.find(service, account, false).status, SecretStoreStatus::itemNotFound);
}

// A Secret Service that owns its name but never answers: a call costs at most the store's limit
// and says why it failed, and stop() ends a call under way at once and every later one without
// asking. Run by run-with-silent-keyring.sh.
TEST(SilentSecretService, aCallEndsAtTheLimitWithASentence)
{
    LibsecretSecretStore store(std::chrono::milliseconds(300));
    const QString account = QStringLiteral("encryptedPassword");
    const auto started = std::chrono::steady_clock::now();
    const SecretStoreReply found = store.find(service, account, false);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "not the bus's own time-out";
    EXPECT_EQ(found.status, SecretStoreStatus::timedOut);
    EXPECT_EQ(found.message, LibsecretSecretStore::unansweredMessage(std::chrono::milliseconds(300)));
    EXPECT_TRUE(found.message.startsWith(QStringLiteral("The keyring (Secret Service) did not answer within 0.3 s")))
        << found.message.toStdString();
    // Every kind of call is bounded alike.
    EXPECT_EQ(store.add(service, account, bytes("x", 1), SecretProtection::whenUnlocked).status,
              SecretStoreStatus::timedOut);
    EXPECT_EQ(store.remove(service, account).status, SecretStoreStatus::timedOut);
}

TEST(SilentSecretService, stopEndsTheCallUnderWayAndRefusesLaterOnes)
{
    const QString log = qEnvironmentVariable("BRIMLET_SILENT_KEYRING_LOG");
    ASSERT_FALSE(log.isEmpty()) << "run by run-with-silent-keyring.sh";
    const auto asked = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && file.size() > 0;
    };
    QFile::resize(log, 0);
    LibsecretSecretStore store(std::chrono::minutes(10));
    auto call = std::async(std::launch::async,
                           [&store] { return store.find(service, QStringLiteral("sessionKey"), true); });
    ASSERT_TRUE(QTest::qWaitFor(asked, 10000)) << "the call reached the service";
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "and waits for it";
    store.stop();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const SecretStoreReply ended = call.get();
    EXPECT_EQ(ended.status, SecretStoreStatus::serviceUnavailable);
    EXPECT_EQ(ended.message, QStringLiteral("Brimlet is quitting, so it no longer waits for the keyring."));
    QFile::resize(log, 0);
    EXPECT_EQ(store.find(service, QStringLiteral("sessionKey"), false).status, SecretStoreStatus::serviceUnavailable);
    EXPECT_FALSE(asked()) << "a later call never reaches the service";
}
