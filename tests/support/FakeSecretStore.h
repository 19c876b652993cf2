#pragma once

#include "SecretStore.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <mutex>

// Items in memory. Tests seed items, force a status for one operation on one item, and read the
// calls made (operation and account, never the bytes).
class FakeSecretStore : public SecretStore {
public:
    enum class Operation { find, update, add, remove, removeAll };

    SecretStoreReply find(const QString &service, const QString &account, bool returnData) override;
    SecretStoreReply update(const QString &service, const QString &account, const SecretBuffer &data) override;
    SecretStoreReply add(const QString &service, const QString &account, const SecretBuffer &data,
                         SecretProtection protection) override;
    SecretStoreReply remove(const QString &service, const QString &account) override;
    SecretStoreReply removeAll(const QString &service) override;  // forced with an empty account

    void put(const QString &service, const QString &account, const QByteArray &data,
             SecretProtection protection = SecretProtection::whenUnlocked);
    bool contains(const QString &service, const QString &account) const;
    QByteArray data(const QString &service, const QString &account) const;
    std::optional<SecretProtection> protection(const QString &service, const QString &account) const;
    int itemCount() const;

    // Until cleared, the operation on that item answers status (with the message) and changes nothing.
    void setFailure(Operation operation, const QString &service, const QString &account, SecretStoreStatus status,
                    const QString &message = {});
    void clearFailures();

    QStringList calls() const;  // "find sessionKey", "add sessionKey", "removeAll <service>", ...
    void clearCalls();

private:
    struct Item {
        QByteArray data;
        SecretProtection protection;
    };
    struct Failure {
        SecretStoreStatus status;
        QString message;
    };
    static QString key(const QString &service, const QString &account) { return service + u'\n' + account; }
    std::optional<SecretStoreReply> forcedReply(Operation operation, const QString &service, const QString &account);

    mutable std::mutex m_mutex;
    QMap<QString, Item> m_items;
    QMap<QString, Failure> m_failures;  // key: operation number, service and account
    QStringList m_calls;
};
