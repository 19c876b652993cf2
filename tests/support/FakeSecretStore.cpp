#include "FakeSecretStore.h"

namespace {

const char *operationName(FakeSecretStore::Operation operation)
{
    switch (operation) {
    case FakeSecretStore::Operation::find: return "find";
    case FakeSecretStore::Operation::update: return "update";
    case FakeSecretStore::Operation::add: return "add";
    case FakeSecretStore::Operation::remove: return "remove";
    case FakeSecretStore::Operation::removeAll: return "removeAll";
    }
    return "";
}

} // namespace

std::optional<SecretStoreReply> FakeSecretStore::forcedReply(Operation operation, const QString &service,
                                                             const QString &account)
{
    m_calls.append(QString::fromLatin1(operationName(operation)) + u' '
                   + (operation == Operation::removeAll ? service : account));
    const auto failure = m_failures.constFind(QString::number(int(operation)) + u'\n' + key(service, account));
    if (failure == m_failures.constEnd())
        return std::nullopt;
    SecretStoreReply reply;
    reply.status = failure->status;
    reply.message = failure->message;
    return reply;
}

SecretStoreReply FakeSecretStore::find(const QString &service, const QString &account, bool returnData)
{
    std::lock_guard lock(m_mutex);
    if (auto forced = forcedReply(Operation::find, service, account))
        return std::move(*forced);
    SecretStoreReply reply;
    const auto item = m_items.constFind(key(service, account));
    if (item == m_items.constEnd()) {
        reply.status = SecretStoreStatus::itemNotFound;
        return reply;
    }
    reply.status = SecretStoreStatus::success;
    reply.protection = item->protection;
    if (returnData) {
        reply.data = SecretBuffer(item->data.constData(), std::size_t(item->data.size()));
        reply.hasData = true;
    }
    return reply;
}

SecretStoreReply FakeSecretStore::update(const QString &service, const QString &account, const SecretBuffer &data)
{
    std::lock_guard lock(m_mutex);
    if (auto forced = forcedReply(Operation::update, service, account))
        return std::move(*forced);
    SecretStoreReply reply;
    const auto item = m_items.find(key(service, account));
    if (item == m_items.end()) {
        reply.status = SecretStoreStatus::itemNotFound;
        return reply;
    }
    item->data = QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    reply.status = SecretStoreStatus::success;
    return reply;
}

SecretStoreReply FakeSecretStore::add(const QString &service, const QString &account, const SecretBuffer &data,
                                      SecretProtection protection)
{
    std::lock_guard lock(m_mutex);
    if (auto forced = forcedReply(Operation::add, service, account))
        return std::move(*forced);
    SecretStoreReply reply;
    if (m_items.contains(key(service, account))) {
        reply.status = SecretStoreStatus::alreadyExists;
        return reply;
    }
    m_items.insert(key(service, account),
                   {QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())), protection});
    reply.status = SecretStoreStatus::success;
    return reply;
}

SecretStoreReply FakeSecretStore::remove(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    if (auto forced = forcedReply(Operation::remove, service, account))
        return std::move(*forced);
    SecretStoreReply reply;
    reply.status = m_items.remove(key(service, account)) ? SecretStoreStatus::success : SecretStoreStatus::itemNotFound;
    return reply;
}

SecretStoreReply FakeSecretStore::removeAll(const QString &service)
{
    std::lock_guard lock(m_mutex);
    if (auto forced = forcedReply(Operation::removeAll, service, QString()))
        return std::move(*forced);
    qsizetype removed = 0;
    for (auto item = m_items.begin(); item != m_items.end();) {
        if (item.key().startsWith(service + u'\n')) {
            item = m_items.erase(item);
            ++removed;
        } else {
            ++item;
        }
    }
    SecretStoreReply reply;
    reply.status = removed ? SecretStoreStatus::success : SecretStoreStatus::itemNotFound;
    return reply;
}

void FakeSecretStore::put(const QString &service, const QString &account, const QByteArray &data,
                          SecretProtection protection)
{
    std::lock_guard lock(m_mutex);
    m_items.insert(key(service, account), {data, protection});
}

bool FakeSecretStore::contains(const QString &service, const QString &account) const
{
    std::lock_guard lock(m_mutex);
    return m_items.contains(key(service, account));
}

QByteArray FakeSecretStore::data(const QString &service, const QString &account) const
{
    std::lock_guard lock(m_mutex);
    return m_items.value(key(service, account)).data;
}

std::optional<SecretProtection> FakeSecretStore::protection(const QString &service, const QString &account) const
{
    std::lock_guard lock(m_mutex);
    const auto item = m_items.constFind(key(service, account));
    if (item == m_items.constEnd())
        return std::nullopt;
    return item->protection;
}

int FakeSecretStore::itemCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_items.size());
}

void FakeSecretStore::setFailure(Operation operation, const QString &service, const QString &account,
                                 SecretStoreStatus status, const QString &message)
{
    std::lock_guard lock(m_mutex);
    m_failures.insert(QString::number(int(operation)) + u'\n' + key(service, account), {status, message});
}

void FakeSecretStore::clearFailures()
{
    std::lock_guard lock(m_mutex);
    m_failures.clear();
}

QStringList FakeSecretStore::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeSecretStore::clearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}
