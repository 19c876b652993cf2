// GLib's and libecal's headers come before Qt's (Qt's keywords would break them).
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "EdsCalendarSource.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>

namespace {

struct Calendar {
    ECalClient *client = nullptr;
    ECalClientView *view = nullptr;
};

QString takeError(GError **error)
{
    QString text = *error ? QString::fromUtf8((*error)->message) : QStringLiteral("unknown error");
    g_clear_error(error);
    return text;
}

void viewChanged(ECalClientView *, gpointer, gpointer self)
{
    static_cast<EdsCalendarSource *>(self)->notifyChanged();
}

ICalTimezone *localZone()
{
    // Built-in zones live as long as the library; floating times are read in the system zone.
    static ICalTimezone *zone = i_cal_timezone_get_builtin_timezone(QTimeZone::systemTimeZoneId().constData());
    return zone;
}

// Zones named in a text resolve to the library's built-in zones (they live as long as it does).
ICalTimezone *builtInZone(const gchar *tzid, gpointer, GCancellable *, GError **)
{
    if (!tzid)
        return nullptr;
    if (ICalTimezone *zone = i_cal_timezone_get_builtin_timezone_from_tzid(tzid))
        return zone;
    return i_cal_timezone_get_builtin_timezone(tzid);
}

QDateTime toDateTime(ICalTime *time)
{
    if (i_cal_time_is_date(time))
        return QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time))
            .startOfDay(QTimeZone::systemTimeZone());
    ICalTimezone *zone = i_cal_time_is_utc(time) ? nullptr : i_cal_time_get_timezone(time);
    const bool ownsZone = zone != nullptr;
    if (!zone && !i_cal_time_is_utc(time))
        zone = localZone();
    const time_t seconds = i_cal_time_as_timet_with_zone(time, zone);
    if (ownsZone)
        g_object_unref(zone);
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::systemTimeZone());
}


gboolean collectInstance(ICalComponent *component, ICalTime *start, ICalTime *end, gpointer data, GCancellable *, GError **)
{
    auto *records = static_cast<QList<CalendarEventRecord> *>(data);
    CalendarEventRecord record;
    if (const gchar *uid = i_cal_component_get_uid(component))
        record.identifier = QString::fromUtf8(uid);
    if (const gchar *summary = i_cal_component_get_summary(component))
        record.title = QString::fromUtf8(summary);
    if (const gchar *location = i_cal_component_get_location(component))
        record.location = QString::fromUtf8(location);
    record.isAllDay = i_cal_time_is_date(start);
    record.start = toDateTime(start);
    record.end = end ? toDateTime(end) : record.start;
    records->append(record);
    return TRUE;
}

} // namespace

struct EdsCalendarSource::Backend {
    ESourceRegistry *registry = nullptr;
    QList<Calendar> calendars;

    ~Backend() { clear(); }
    void clear()
    {
        for (Calendar &calendar : calendars) {
            if (calendar.view) {
                g_signal_handlers_disconnect_matched(calendar.view, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                     reinterpret_cast<gpointer>(viewChanged), nullptr);
                GError *error = nullptr;
                e_cal_client_view_stop(calendar.view, &error);
                g_clear_error(&error);
                g_object_unref(calendar.view);
            }
            g_object_unref(calendar.client);
        }
        calendars.clear();
        g_clear_object(&registry);
    }
};

CalendarSource *CalendarSource::createForSystem(QObject *parent)
{
    return new EdsCalendarSource(parent);
}

EdsCalendarSource::EdsCalendarSource(QObject *parent)
    : CalendarSource(parent)
    , m_backend(std::make_unique<Backend>())
{
}

EdsCalendarSource::~EdsCalendarSource() = default;

bool EdsCalendarSource::connectAll(QString *error)
{
    m_backend->clear();
    m_connected = false;
    GError *gerror = nullptr;
    m_backend->registry = e_source_registry_new_sync(nullptr, &gerror);
    if (!m_backend->registry) {
        *error = takeError(&gerror);
        return false;
    }
    GList *sources = e_source_registry_list_enabled(m_backend->registry, E_SOURCE_EXTENSION_CALENDAR);
    for (GList *item = sources; item; item = item->next) {
        auto *source = E_SOURCE(item->data);
        // -1: any other wait stalls for its whole length on local calendars.
        EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &gerror);
        if (!client) {
            g_clear_error(&gerror);  // one unreachable calendar does not hide the others
            continue;
        }
        Calendar calendar{E_CAL_CLIENT(client), nullptr};
        e_cal_client_set_default_timezone(calendar.client, localZone());
        if (e_cal_client_get_view_sync(calendar.client, "#t", &calendar.view, nullptr, &gerror)) {
            for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(calendar.view, signal, G_CALLBACK(viewChanged), this);
            e_cal_client_view_start(calendar.view, &gerror);
        }
        g_clear_error(&gerror);
        m_backend->calendars.append(calendar);
    }
    g_list_free_full(sources, g_object_unref);
    m_connected = true;
    return true;
}

CalendarSource::Authorization EdsCalendarSource::authorizationStatus() const
{
    if (!m_probed) {
        auto *self = const_cast<EdsCalendarSource *>(this);
        self->m_probed = true;
        QString ignored;  // a service that does not answer stays "not determined": asking retries
        self->connectAll(&ignored);
    }
    return m_connected ? Authorization::fullAccess : Authorization::notDetermined;
}

void EdsCalendarSource::requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion)
{
    QString error;
    m_probed = true;
    const bool granted = connectAll(&error);
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(this, [guard, completion, granted, error] {
        if (guard && completion)
            completion(granted, error);
    }, Qt::QueuedConnection);
}

QList<CalendarEventRecord> EdsCalendarSource::events(const QDateTime &from, const QDateTime &to)
{
    QList<CalendarEventRecord> records;
    if (!m_connected)
        return records;
    for (const Calendar &calendar : std::as_const(m_backend->calendars))
        e_cal_client_generate_instances_sync(calendar.client, time_t(from.toSecsSinceEpoch()),
                                             time_t(to.toSecsSinceEpoch()), nullptr, collectInstance, &records);
    return records;
}

QList<CalendarEventRecord> EdsCalendarSource::eventsInICalendar(const QByteArray &text, const QDateTime &from,
                                                                 const QDateTime &to)
{
    QList<CalendarEventRecord> records;
    // The parser reads up to the first NUL; a QByteArray always ends in one.
    ICalComponent *calendar = i_cal_component_new_from_string(text.constData());
    if (!calendar)
        return records;
    ICalTimezone *utc = i_cal_timezone_get_utc_timezone();
    ICalTime *start = i_cal_time_new_from_timet_with_zone(time_t(from.toSecsSinceEpoch()), FALSE, utc);
    ICalTime *end = i_cal_time_new_from_timet_with_zone(time_t(to.toSecsSinceEpoch()), FALSE, utc);
    auto expand = [&](ICalComponent *event) {
        GError *error = nullptr;
        e_cal_recur_generate_instances_sync(event, start, end, collectInstance, &records, builtInZone, nullptr,
                                            localZone(), nullptr, &error);
        g_clear_error(&error);
    };
    if (i_cal_component_isa(calendar) == I_CAL_VEVENT_COMPONENT) {
        expand(calendar);
    } else {
        for (ICalComponent *event = i_cal_component_get_first_component(calendar, I_CAL_VEVENT_COMPONENT); event;
             event = i_cal_component_get_next_component(calendar, I_CAL_VEVENT_COMPONENT)) {
            expand(event);
            g_object_unref(event);
        }
    }
    g_object_unref(start);
    g_object_unref(end);
    g_object_unref(calendar);
    return records;
}

void EdsCalendarSource::reset()
{
    if (!m_connected)
        return;
    QString error;
    if (!connectAll(&error))
        m_connected = false;
}

void EdsCalendarSource::notifyChanged()
{
    Q_EMIT storeChanged();
}
