#include "LibsecretSecretStore.h"

#include <libsecret/secret.h>

#include <memory>

namespace {

const SecretSchema itemSchema = {
    "app.fenwold.brimlet.GenericPassword",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"protection", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
};

const char *protectionName(SecretProtection protection)
{
    return protection == SecretProtection::userPresence ? "userPresence" : "whenUnlocked";
}

struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ServicePtr = std::unique_ptr<SecretService, ObjectUnref>;

struct HashUnref {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashUnref>;

struct ItemListFree {
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

struct ValueUnref {
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

SecretStoreStatus statusFor(const GError *error)
{
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        return SecretStoreStatus::userCancelled;
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED: return SecretStoreStatus::interactionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT: return SecretStoreStatus::itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS: return SecretStoreStatus::duplicateItem;
        default: return SecretStoreStatus::failed;
        }
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return SecretStoreStatus::authenticationFailed;
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            return SecretStoreStatus::unavailable;
        default:
            return SecretStoreStatus::failed;
        }
    }
    return SecretStoreStatus::failed;
}

SecretStoreReply failure(GError *raw)
{
    ErrorPtr error(raw);
    SecretStoreReply reply;
    reply.status = statusFor(error.get());
    reply.message = QString::fromUtf8(error->message);
    return reply;
}

SecretStoreReply status(SecretStoreStatus status)
{
    SecretStoreReply reply;
    reply.status = status;
    return reply;
}

AttributesPtr attributesFor(const QString &service, const QString &account)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    return AttributesPtr(secret_attributes_build(&itemSchema, "service", serviceText.constData(), "account",
                                                 accountText.constData(), nullptr));
}

// The service with an open session, so secrets travel encrypted on the bus.
ServicePtr connect(GError **error)
{
    return ServicePtr(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error));
}

struct Search {
    ServicePtr service;
    ItemListPtr items;
    std::optional<SecretStoreReply> failed;
};

// With no schema only the attributes are matched, whatever schema the items were written with.
Search searchAttributes(const SecretSchema *schema, GHashTable *attributes, SecretSearchFlags flags)
{
    Search result;
    GError *error = nullptr;
    result.service = connect(&error);
    if (!result.service) {
        result.failed = failure(error);
        return result;
    }
    result.items.reset(secret_service_search_sync(result.service.get(), schema, attributes,
                                                  SecretSearchFlags(SECRET_SEARCH_ALL | flags), nullptr, &error));
    if (error)
        result.failed = failure(error);
    else if (!result.items)
        result.failed = status(SecretStoreStatus::itemNotFound);
    return result;
}

Search search(const QString &service, const QString &account, SecretSearchFlags flags)
{
    const AttributesPtr attributes = attributesFor(service, account);
    return searchAttributes(&itemSchema, attributes.get(), flags);
}

// Deletes every item found; a collection left locked after its prompt is a cancellation.
SecretStoreReply deleteAll(const Search &found)
{
    for (GList *entry = found.items.get(); entry; entry = entry->next) {
        auto *item = static_cast<SecretItem *>(entry->data);
        if (secret_item_get_locked(item))
            return status(SecretStoreStatus::userCancelled);
        GError *error = nullptr;
        if (!secret_item_delete_sync(item, nullptr, &error))
            return failure(error);
    }
    return status(SecretStoreStatus::success);
}

std::optional<SecretProtection> protectionOf(SecretItem *item)
{
    GHashTable *attributes = secret_item_get_attributes(item);
    if (!attributes)
        return std::nullopt;
    const auto *value = static_cast<const char *>(g_hash_table_lookup(attributes, "protection"));
    std::optional<SecretProtection> protection;
    if (value)
        protection = qstrcmp(value, "userPresence") == 0 ? SecretProtection::userPresence : SecretProtection::whenUnlocked;
    g_hash_table_unref(attributes);
    return protection;
}

ValuePtr valueFor(const SecretBuffer &data)
{
    static const char empty = 0;
    const auto *bytes = data.isEmpty() ? &empty : reinterpret_cast<const gchar *>(data.data());
    return ValuePtr(secret_value_new(bytes, gssize(data.size()), "application/octet-stream"));
}

} // namespace

SecretStoreReply LibsecretSecretStore::find(const QString &service, const QString &account, bool returnData)
{
    const auto flags = returnData ? SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS) : SECRET_SEARCH_NONE;
    Search found = search(service, account, flags);
    if (found.failed)
        return std::move(*found.failed);
    auto *item = static_cast<SecretItem *>(found.items->data);
    SecretStoreReply reply = status(SecretStoreStatus::success);
    reply.protection = protectionOf(item);
    if (!returnData)
        return reply;
    // Still locked after the unlock prompt: the user dismissed it.
    if (secret_item_get_locked(item))
        return status(SecretStoreStatus::userCancelled);
    const ValuePtr value(secret_item_get_secret(item));
    if (value) {
        gsize length = 0;
        const gchar *bytes = secret_value_get(value.get(), &length);
        reply.data = SecretBuffer(bytes, length);
        reply.hasData = true;
    }
    return reply;
}

SecretStoreReply LibsecretSecretStore::update(const QString &service, const QString &account, const SecretBuffer &data)
{
    Search found = search(service, account, SECRET_SEARCH_UNLOCK);
    if (found.failed)
        return std::move(*found.failed);
    const ValuePtr value = valueFor(data);
    for (GList *entry = found.items.get(); entry; entry = entry->next) {
        auto *item = static_cast<SecretItem *>(entry->data);
        if (secret_item_get_locked(item))
            return status(SecretStoreStatus::userCancelled);
        GError *error = nullptr;
        if (!secret_item_set_secret_sync(item, value.get(), nullptr, &error))
            return failure(error);
    }
    return status(SecretStoreStatus::success);
}

SecretStoreReply LibsecretSecretStore::add(const QString &service, const QString &account, const SecretBuffer &data,
                                           SecretProtection protection)
{
    Search found = search(service, account, SECRET_SEARCH_NONE);
    if (!found.failed)
        return status(SecretStoreStatus::duplicateItem);
    if (found.failed->status != SecretStoreStatus::itemNotFound)
        return std::move(*found.failed);

    AttributesPtr attributes = attributesFor(service, account);
    g_hash_table_insert(attributes.get(), g_strdup("protection"), g_strdup(protectionName(protection)));
    const QByteArray label = QStringLiteral("%1 (%2)").arg(account, service).toUtf8();
    const ValuePtr value = valueFor(data);
    GError *error = nullptr;
    if (!secret_service_store_sync(found.service.get(), &itemSchema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                   label.constData(), value.get(), nullptr, &error))
        return error ? failure(error) : status(SecretStoreStatus::failed);
    return status(SecretStoreStatus::success);
}

SecretStoreReply LibsecretSecretStore::remove(const QString &service, const QString &account)
{
    Search found = search(service, account, SECRET_SEARCH_UNLOCK);
    if (found.failed)
        return std::move(*found.failed);
    return deleteAll(found);
}

SecretStoreReply LibsecretSecretStore::removeAll(const QString &service)
{
    const AttributesPtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(attributes.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    Search found = searchAttributes(nullptr, attributes.get(), SECRET_SEARCH_UNLOCK);
    if (found.failed)
        return std::move(*found.failed);
    return deleteAll(found);
}
