#include "LibsecretSecretStore.h"

#include "WorkerThread.h"

#include <libsecret/secret.h>

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Cancels each watched call whose answer is overdue, from a thread of its own: a blocked call
// cannot time itself out. A call waiting for the owner in the service's prompt is not timed.
class AnswerWatch {
public:
    // Made once and never destroyed, so that its thread never has to be joined at exit.
    static AnswerWatch &shared()
    {
        static auto *watch = new AnswerWatch;
        return *watch;
    }

    void watch(GCancellable *call, std::chrono::milliseconds limit, std::atomic<bool> *expired)
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            m_thread.run([this] { run(); });
            m_started = true;
        }
        m_entries[call] = Entry{std::chrono::steady_clock::now() + limit, limit, 0, expired};
        m_changed.notify_one();
    }

    void forget(GCancellable *call)
    {
        std::lock_guard lock(m_mutex);
        m_entries.erase(call);
    }

    // The owner is answering the service's prompt: no limit until it is done, then a fresh one.
    void pause(GCancellable *call)
    {
        std::lock_guard lock(m_mutex);
        if (const auto entry = m_entries.find(call); entry != m_entries.end())
            ++entry->second.prompts;
    }

    void resume(GCancellable *call)
    {
        std::lock_guard lock(m_mutex);
        if (const auto entry = m_entries.find(call); entry != m_entries.end() && entry->second.prompts > 0) {
            --entry->second.prompts;
            entry->second.deadline = std::chrono::steady_clock::now() + entry->second.limit;
            m_changed.notify_one();
        }
    }

private:
    struct Entry {
        std::chrono::steady_clock::time_point deadline;
        std::chrono::milliseconds limit;
        int prompts = 0;
        std::atomic<bool> *expired = nullptr;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            std::optional<std::chrono::steady_clock::time_point> next;
            std::vector<GCancellable *> overdue;
            const auto now = std::chrono::steady_clock::now();
            for (auto entry = m_entries.begin(); entry != m_entries.end();) {
                if (entry->second.prompts > 0) {
                    ++entry;
                } else if (entry->second.deadline <= now) {
                    entry->second.expired->store(true);
                    overdue.push_back(G_CANCELLABLE(g_object_ref(entry->first)));
                    entry = m_entries.erase(entry);
                } else {
                    next = next ? std::min(*next, entry->second.deadline) : entry->second.deadline;
                    ++entry;
                }
            }
            if (!overdue.empty()) {
                // Cancelling runs the call's own handlers: never under this lock.
                lock.unlock();
                for (GCancellable *call : overdue) {
                    g_cancellable_cancel(call);
                    g_object_unref(call);
                }
                lock.lock();
                continue;
            }
            if (next)
                m_changed.wait_until(lock, *next);
            else
                m_changed.wait(lock);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<GCancellable *, Entry> m_entries;
    bool m_started = false;
    WorkerThread m_thread{QStringLiteral("keyring answer watch")};
};

// The service proxy of this store: libsecret's own, except that the time in a prompt is not timed.
struct BrimletSecretService {
    SecretService parent;
};
struct BrimletSecretServiceClass {
    SecretServiceClass parent_class;
};
G_DEFINE_TYPE(BrimletSecretService, brimlet_secret_service, SECRET_TYPE_SERVICE)

GVariant *promptSync(SecretService *self, SecretPrompt *prompt, GCancellable *cancellable, const GVariantType *returnType,
                     GError **error)
{
    AnswerWatch::shared().pause(cancellable);
    GVariant *result = SECRET_SERVICE_CLASS(brimlet_secret_service_parent_class)
                           ->prompt_sync(self, prompt, cancellable, returnType, error);
    AnswerWatch::shared().resume(cancellable);
    return result;
}

struct PromptWait {
    GAsyncReadyCallback callback;
    gpointer userData;
    GCancellable *cancellable;
};

void promptAnswered(GObject *source, GAsyncResult *result, gpointer data)
{
    auto *wait = static_cast<PromptWait *>(data);
    AnswerWatch::shared().resume(wait->cancellable);
    wait->callback(source, result, wait->userData);
    if (wait->cancellable)
        g_object_unref(wait->cancellable);
    delete wait;
}

void promptAsync(SecretService *self, SecretPrompt *prompt, const GVariantType *returnType, GCancellable *cancellable,
                 GAsyncReadyCallback callback, gpointer userData)
{
    AnswerWatch::shared().pause(cancellable);
    auto *wait = new PromptWait{callback, userData, cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr};
    SECRET_SERVICE_CLASS(brimlet_secret_service_parent_class)
        ->prompt_async(self, prompt, returnType, cancellable, promptAnswered, wait);
}

void brimlet_secret_service_class_init(BrimletSecretServiceClass *type)
{
    SecretServiceClass *service = SECRET_SERVICE_CLASS(type);
    service->prompt_sync = promptSync;
    service->prompt_async = promptAsync;
}

void brimlet_secret_service_init(BrimletSecretService *)
{
}

} // namespace

struct LibsecretSecretStore::State {
    std::chrono::milliseconds limit;
    std::mutex mutex;
    bool stopped = false;
    std::set<GCancellable *> calls;
    SecretService *service = nullptr;  // the open service, kept between calls
};

namespace {

using State = LibsecretSecretStore::State;

// One call to the service: its cancellable, watched for the time limit and cancelled by stop().
struct Call {
    // Holds the state: a call under way outlives a store destroyed meanwhile.
    explicit Call(const std::shared_ptr<State> &owner)
        : owner(owner)
        , state(*owner)
        , cancellable(g_cancellable_new())
    {
        {
            std::lock_guard lock(state.mutex);
            stopped = state.stopped;
            if (!stopped)
                state.calls.insert(cancellable);
        }
        if (!stopped)
            AnswerWatch::shared().watch(cancellable, state.limit, &expired);
    }
    ~Call()
    {
        AnswerWatch::shared().forget(cancellable);
        {
            std::lock_guard lock(state.mutex);
            state.calls.erase(cancellable);
        }
        g_object_unref(cancellable);
    }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    std::shared_ptr<State> owner;
    State &state;
    GCancellable *cancellable;
    std::atomic<bool> expired{false};
    bool stopped = false;
};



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
        return SecretStoreStatus::promptDismissed;
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED: return SecretStoreStatus::locked;
        case SECRET_ERROR_NO_SUCH_OBJECT: return SecretStoreStatus::itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS: return SecretStoreStatus::alreadyExists;
        default: return SecretStoreStatus::failed;
        }
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return SecretStoreStatus::accessDenied;
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            return SecretStoreStatus::serviceUnavailable;
        default:
            return SecretStoreStatus::failed;
        }
    }
    return SecretStoreStatus::failed;
}

SecretStoreReply status(SecretStoreStatus status)
{
    SecretStoreReply reply;
    reply.status = status;
    return reply;
}

bool isStopped(State &state)
{
    std::lock_guard lock(state.mutex);
    return state.stopped;
}

SecretStoreReply unanswered(const Call &call, bool quitting)
{
    SecretStoreReply reply = status(quitting ? SecretStoreStatus::serviceUnavailable : SecretStoreStatus::timedOut);
    reply.message = quitting ? QStringLiteral("Brimlet is quitting, so it no longer waits for the keyring.")
                             : LibsecretSecretStore::unansweredMessage(call.state.limit);
    return reply;
}

// Forgets the open service, so that the next call opens it again: after a failure it may be gone.
void forgetService(State &state)
{
    SecretService *service = nullptr;
    {
        std::lock_guard lock(state.mutex);
        service = std::exchange(state.service, nullptr);
    }
    if (service)
        g_object_unref(service);
}

SecretStoreReply failure(Call &call, GError *raw)
{
    ErrorPtr error(raw);
    // Cancelled by the time limit or by stop(), not by the owner in a prompt.
    const bool quitting = g_cancellable_is_cancelled(call.cancellable) && isStopped(call.state);
    if (call.expired || quitting) {
        forgetService(call.state);
        return unanswered(call, quitting);
    }
    SecretStoreReply reply;
    reply.status = statusFor(error.get());
    reply.message = QString::fromUtf8(error->message);
    if (reply.status == SecretStoreStatus::serviceUnavailable || reply.status == SecretStoreStatus::failed)
        forgetService(call.state);
    return reply;
}

AttributesPtr attributesFor(const QString &service, const QString &account)
{
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    return AttributesPtr(secret_attributes_build(&itemSchema, "service", serviceText.constData(), "account",
                                                 accountText.constData(), nullptr));
}

// The service with an open session, so secrets travel encrypted on the bus; opened once and kept.
ServicePtr connect(Call &call, GError **error)
{
    {
        std::lock_guard lock(call.state.mutex);
        if (call.state.service)
            return ServicePtr(SECRET_SERVICE(g_object_ref(call.state.service)));
    }
    ServicePtr opened(secret_service_open_sync(brimlet_secret_service_get_type(), nullptr, SECRET_SERVICE_OPEN_SESSION,
                                               call.cancellable, error));
    if (opened) {
        std::lock_guard lock(call.state.mutex);
        if (!call.state.service)
            call.state.service = SECRET_SERVICE(g_object_ref(opened.get()));
    }
    return opened;
}

struct Search {
    ServicePtr service;
    ItemListPtr items;
    std::optional<SecretStoreReply> failed;
};

// With no schema only the attributes are matched, whatever schema the items were written with.
Search searchAttributes(Call &call, const SecretSchema *schema, GHashTable *attributes, SecretSearchFlags flags)
{
    Search result;
    if (call.stopped) {
        result.failed = unanswered(call, true);
        return result;
    }
    GError *error = nullptr;
    result.service = connect(call, &error);
    if (!result.service) {
        result.failed = error ? failure(call, error) : status(SecretStoreStatus::failed);
        return result;
    }
    result.items.reset(secret_service_search_sync(result.service.get(), schema, attributes,
                                                  SecretSearchFlags(SECRET_SEARCH_ALL | flags), call.cancellable, &error));
    if (error)
        result.failed = failure(call, error);
    else if (!result.items)
        result.failed = status(SecretStoreStatus::itemNotFound);
    return result;
}

Search search(Call &call, const QString &service, const QString &account, SecretSearchFlags flags)
{
    const AttributesPtr attributes = attributesFor(service, account);
    return searchAttributes(call, &itemSchema, attributes.get(), flags);
}

// Deletes every item found; a collection left locked after its prompt is a cancellation.
SecretStoreReply deleteAll(Call &call, const Search &found)
{
    for (GList *entry = found.items.get(); entry; entry = entry->next) {
        auto *item = static_cast<SecretItem *>(entry->data);
        if (secret_item_get_locked(item))
            return status(SecretStoreStatus::promptDismissed);
        GError *error = nullptr;
        if (!secret_item_delete_sync(item, call.cancellable, &error))
            return failure(call, error);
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

LibsecretSecretStore::LibsecretSecretStore(std::chrono::milliseconds answerLimit)
    : m_state(std::make_shared<State>())
{
    m_state->limit = answerLimit;
}

LibsecretSecretStore::~LibsecretSecretStore()
{
    stop();
    forgetService(*m_state);
}

void LibsecretSecretStore::stop()
{
    std::vector<GCancellable *> calls;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
        for (GCancellable *call : m_state->calls)
            calls.push_back(G_CANCELLABLE(g_object_ref(call)));
    }
    for (GCancellable *call : calls) {
        g_cancellable_cancel(call);
        g_object_unref(call);
    }
}

QString LibsecretSecretStore::unansweredMessage(std::chrono::milliseconds answerLimit)
{
    return QStringLiteral("The keyring (Secret Service) did not answer within %1 s, so Brimlet could not use it. "
                          "Another program may hold the keyring's name, or the keyring is not responding.")
        .arg(QLocale::c().toString(answerLimit.count() / 1000.0, 'g', 3));
}

SecretStoreReply LibsecretSecretStore::find(const QString &service, const QString &account, bool returnData)
{
    const auto flags = returnData ? SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS) : SECRET_SEARCH_NONE;
    Call call(m_state);
    Search found = search(call, service, account, flags);
    if (found.failed)
        return std::move(*found.failed);
    auto *item = static_cast<SecretItem *>(found.items->data);
    SecretStoreReply reply = status(SecretStoreStatus::success);
    reply.protection = protectionOf(item);
    if (!returnData)
        return reply;
    // Still locked after the unlock prompt: the user dismissed it.
    if (secret_item_get_locked(item))
        return status(SecretStoreStatus::promptDismissed);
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
    Call call(m_state);
    Search found = search(call, service, account, SECRET_SEARCH_UNLOCK);
    if (found.failed)
        return std::move(*found.failed);
    const ValuePtr value = valueFor(data);
    for (GList *entry = found.items.get(); entry; entry = entry->next) {
        auto *item = static_cast<SecretItem *>(entry->data);
        if (secret_item_get_locked(item))
            return status(SecretStoreStatus::promptDismissed);
        GError *error = nullptr;
        if (!secret_item_set_secret_sync(item, value.get(), call.cancellable, &error))
            return failure(call, error);
    }
    return status(SecretStoreStatus::success);
}

SecretStoreReply LibsecretSecretStore::add(const QString &service, const QString &account, const SecretBuffer &data,
                                           SecretProtection protection)
{
    Call call(m_state);
    Search found = search(call, service, account, SECRET_SEARCH_NONE);
    if (!found.failed)
        return status(SecretStoreStatus::alreadyExists);
    if (found.failed->status != SecretStoreStatus::itemNotFound)
        return std::move(*found.failed);

    AttributesPtr attributes = attributesFor(service, account);
    g_hash_table_insert(attributes.get(), g_strdup("protection"), g_strdup(protectionName(protection)));
    const QByteArray label = QStringLiteral("%1 (%2)").arg(account, service).toUtf8();
    const ValuePtr value = valueFor(data);
    GError *error = nullptr;
    if (!secret_service_store_sync(found.service.get(), &itemSchema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                   label.constData(), value.get(), call.cancellable, &error))
        return error ? failure(call, error) : status(SecretStoreStatus::failed);
    return status(SecretStoreStatus::success);
}

SecretStoreReply LibsecretSecretStore::remove(const QString &service, const QString &account)
{
    Call call(m_state);
    Search found = search(call, service, account, SECRET_SEARCH_UNLOCK);
    if (found.failed)
        return std::move(*found.failed);
    return deleteAll(call, found);
}

SecretStoreReply LibsecretSecretStore::removeAll(const QString &service)
{
    const AttributesPtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(attributes.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    Call call(m_state);
    Search found = searchAttributes(call, nullptr, attributes.get(), SECRET_SEARCH_UNLOCK);
    if (found.failed)
        return std::move(*found.failed);
    return deleteAll(call, found);
}
