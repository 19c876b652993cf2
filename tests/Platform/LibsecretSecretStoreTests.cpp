#include "LibsecretSecretStore.h"

#include <gtest/gtest.h>

#include <cstring>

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
              SecretStoreStatus::duplicateItem);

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
