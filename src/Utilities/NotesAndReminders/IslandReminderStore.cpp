#include "IslandReminderStore.h"

#include "DefaultsStore.h"
#include "JsonConventions.h"
#include "LockStateSource.h"
#include "ShortTime.h"

#include <QLocale>
#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

IslandReminderStore *sharedIslandReminderStore = nullptr;

std::optional<IslandReminder> decodeItem(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto id = object.find("id");
    const auto title = object.find("title");
    const auto alerted = object.find("alerted");
    if (id == object.end() || !id->is_string() || title == object.end() || !title->is_string()
        || alerted == object.end() || !alerted->is_boolean())
        return std::nullopt;
    IslandReminder item;
    const auto uuid = JsonConventions::parseUuid(JsonConventions::fromStdString(id->get<std::string>()));
    if (!uuid)
        return std::nullopt;
    item.id = *uuid;
    item.title = JsonConventions::fromStdString(title->get<std::string>());
    item.alerted = alerted->get<bool>();
    if (const auto due = object.find("due"); due != object.end()) {
        if (!due->is_number())
            return std::nullopt;
        const auto date = JsonConventions::dateFromReferenceSeconds(due->get<double>());
        if (!date)
            return std::nullopt;
        item.due = *date;
    }
    return item;
}

} // namespace

IslandReminderStore::IslandReminderStore(Services services, QObject *parent)
    : IslandReminderSource(parent)
    , m_services(services)
{
    m_derived.add(this, &IslandReminderStore::hasDueItems, &IslandReminderStore::hasDueItemsChanged);
    m_derived.add(this, &IslandReminderStore::alertID, &IslandReminderStore::alertChanged);
    m_derived.add(this, &IslandReminderStore::alertTitle, &IslandReminderStore::alertChanged);
    m_derived.update();
    connect(this, &IslandReminderStore::itemsChanged, this, [this] {
        m_rows.setRows(itemValues());
        m_derived.update();
    });
    // The island's resting status follows the list.
    connect(this, &IslandReminderStore::itemsChanged, this, &IslandReminderSource::readingsChanged);
    if (m_services.wake)
        connect(m_services.wake, &LockStateSource::didWake, this, [this] {
            // Handled on a later turn, like every other wake-up of the store.
            m_timer = m_services.scheduler.after(Duration::zero(), [this] { reschedule(); });
        });
}

IslandReminderStore *IslandReminderStore::shared()
{
    return sharedIslandReminderStore;
}

void IslandReminderStore::setShared(IslandReminderStore *store)
{
    sharedIslandReminderStore = store;
}

IslandReminderStore *IslandReminderStore::create(QQmlEngine *, QJSEngine *)
{
    IslandReminderStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

QString IslandReminderStore::storageKey()
{
    return u"utilities.scheduledReminders"_s;
}

void IslandReminderStore::ensureRunning()
{
    if (m_running)
        return;
    m_running = true;
    load();
    reschedule();
}

void IslandReminderStore::load()
{
    DefaultsStore &defaults = m_services.defaults;
    if (!defaults.contains(storageKey()))
        return;
    const auto bytes = defaults.data(storageKey());
    const auto decoded = bytes ? decode(*bytes) : std::nullopt;
    if (!decoded) {
        JsonConventions::keepUnreadableCopy(defaults, storageKey());
        m_keepStoredValue = true;
        return;
    }
    m_items = *decoded;
    if (!m_items.isEmpty())
        Q_EMIT itemsChanged();
}

QByteArray IslandReminderStore::encode(const QList<IslandReminder> &items)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const IslandReminder &item : items) {
        nlohmann::ordered_json object;
        object["id"] = JsonConventions::toStdString(JsonConventions::uuidText(item.id));
        object["title"] = JsonConventions::toStdString(item.title);
        if (item.due)
            object["due"] = JsonConventions::secondsSinceReferenceDate(*item.due);
        object["alerted"] = item.alerted;
        array.push_back(std::move(object));
    }
    const std::string text = array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<QList<IslandReminder>> IslandReminderStore::decode(const QByteArray &bytes)
{
    const nlohmann::json parsed = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    QList<IslandReminder> items;
    for (const nlohmann::json &element : parsed) {
        auto item = decodeItem(element);
        if (!item)
            return std::nullopt;
        items.append(*item);
    }
    return items;
}

QList<IslandReminder> IslandReminderStore::dueItems() const
{
    QList<IslandReminder> due;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(due), [](const auto &item) { return item.alerted; });
    return due;
}

QString IslandReminderStore::alertID() const
{
    const auto due = dueItems();
    return due.isEmpty() ? QString() : JsonConventions::uuidText(due.first().id);
}

QString IslandReminderStore::alertTitle() const
{
    const auto due = dueItems();
    return due.isEmpty() ? QString() : due.first().title;
}

QList<QVariantMap> IslandReminderStore::itemValues() const
{
    const QLocale locale;
    const QString timeFormat = ShortTime::format(locale);
    QList<QVariantMap> rows;
    for (const IslandReminder &item : m_items) {
        QString dueText;
        if (item.due) {
            const QDateTime local = item.due->toLocalTime();
            dueText = locale.toString(local.date(), QLocale::ShortFormat) + u" · "_s
                + locale.toString(local.time(), timeFormat);
        }
        rows.append({{u"id"_s, JsonConventions::uuidText(item.id)},
                                {u"title"_s, item.title},
                                {u"alerted"_s, item.alerted},
                                {u"hasDue"_s, item.due.has_value()},
                                {u"due"_s, item.due.value_or(QDateTime())},
                                {u"dueText"_s, dueText}});
    }
    return rows;
}

void IslandReminderStore::record(const QString &title, std::optional<QDateTime> due)
{
    // A reminder recorded before the first synchronisation joins the stored list, never replaces it.
    ensureRunning();
    m_items.append(IslandReminder{QUuid::createUuid(), title, due, false});
    m_keepStoredValue = false;
    Q_EMIT itemsChanged();
    reschedule();
}

void IslandReminderStore::dismiss(const QUuid &id)
{
    ensureRunning();
    const auto removed = m_items.removeIf([&](const IslandReminder &item) { return item.id == id; });
    if (removed > 0) {
        m_keepStoredValue = false;
        Q_EMIT itemsChanged();
    }
    reschedule();
}

void IslandReminderStore::dismiss(const QString &id)
{
    if (const auto uuid = JsonConventions::parseUuid(id))
        dismiss(*uuid);
    else
        reschedule();
}

void IslandReminderStore::reschedule()
{
    m_timer.cancel();
    m_nextCheck.reset();
    const QDateTime now = m_services.clock.wallNow();
    bool changed = false;
    for (IslandReminder &item : m_items) {
        if (item.due && *item.due <= now && !item.alerted) {
            item.alerted = true;
            changed = true;
        }
    }
    if (!m_keepStoredValue)
        m_services.defaults.setData(storageKey(), encode(m_items));
    if (changed)
        Q_EMIT itemsChanged();

    std::optional<QDateTime> earliest;
    for (const IslandReminder &item : m_items) {
        if (!item.alerted && item.due && (!earliest || *item.due < *earliest))
            earliest = item.due;
    }
    if (!earliest)
        return;
    // Milliseconds as a 64-bit count, capped before it becomes a duration: a date centuries away
    // must neither overflow nor wait past the next check.
    const qint64 millis = now.msecsTo(*earliest);
    const qint64 capped = std::clamp<qint64>(
        millis, std::chrono::duration_cast<std::chrono::milliseconds>(shortestWait).count(),
        std::chrono::duration_cast<std::chrono::milliseconds>(longestWait).count());
    const Duration wait = std::chrono::milliseconds(capped);
    m_nextCheck = m_services.scheduler.now() + wait;
    m_timer = m_services.scheduler.after(wait, [this] { reschedule(); });
}
