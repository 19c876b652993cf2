#include "SecretItems.h"

SecretItems::SecretItems(SecretStore &store)
    : m_store(store)
{
}

SecureResult<> SecretItems::save(const QString &account, const SecretBuffer &data,
                                     std::optional<SecretProtection> accessControl)
{
    const bool wantsPresence = accessControl == SecretProtection::userPresence;
    const auto update = [&]() -> SecureResult<> {
        if (wantsPresence) {
            // Updating keeps the item's protection; a key asked to need user presence must not land
            // in an item that does not.
            SecretStoreReply found = m_store.find(service, account, false);
            if (found.ok() && found.protection != SecretProtection::userPresence)
                return SecretItemError::accessControl(QStringLiteral("the existing item is not protected by user presence"));
        }
        SecretStoreReply reply = m_store.update(service, account, data);
        if (reply.ok())
            return {};
        return SecretItemError::keyring(reply.status, reply.message);
    };

    SecureResult<> updated = update();
    if (updated.ok())
        return updated;
    const SecretItemError *updateError = updated.error().as<SecretItemError>();
    if (!updateError || updateError->code != SecretItemError::Code::keyringFailure
        || updateError->status != SecretStoreStatus::itemNotFound)
        return updated;

    SecretStoreReply added = m_store.add(service, account, data, accessControl.value_or(SecretProtection::whenUnlocked));
    // A refused protection is not retried with a weaker one: the item would then stand unguarded.
    if (added.status == SecretStoreStatus::alreadyExists)
        return update();
    if (!added.ok())
        return SecretItemError::keyring(added.status, added.message);
    return {};
}

SecureResult<SecretBuffer> SecretItems::read(const QString &account)
{
    SecretStoreReply reply = m_store.find(service, account, true);
    if (!reply.ok())
        return SecretItemError::forReadStatus(reply.status, reply.message);
    if (!reply.hasData)
        return SecretItemError::unexpected();
    return std::move(reply.data);
}

bool SecretItems::exists(const QString &account, const QString &service)
{
    const SecureResult<bool> found = checkExists(account, service);
    return found.ok() && found.value();
}

SecureResult<bool> SecretItems::checkExists(const QString &account, const QString &service)
{
    const SecretStoreReply reply = m_store.find(service, account, false);
    if (reply.ok() || reply.status == SecretStoreStatus::locked)
        return true;
    if (reply.status == SecretStoreStatus::itemNotFound)
        return false;
    return SecretItemError::forReadStatus(reply.status, reply.message);
}

SecureResult<> SecretItems::deleteItem(const QString &account, const QString &service)
{
    const SecretStoreReply reply = m_store.remove(service, account);
    if (reply.ok() || reply.status == SecretStoreStatus::itemNotFound)
        return {};
    return SecretItemError::keyring(reply.status, reply.message);
}
