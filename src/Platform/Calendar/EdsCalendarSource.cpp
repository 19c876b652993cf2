// GLib's and libecal's headers come before Qt's (Qt's keywords would break them).
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "EdsCalendarSource.h"

#include "EdsWorker.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <set>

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

// The library's zone data ends in the year 2582: converting a later time makes it work out the
// zone's changes anew, for milliseconds, every time. That far from any window a zone's offset
// does not matter, and such times count as UTC.
constexpr int lastYearOfZones = 2582;

time_t secondsOf(ICalTime *time, ICalTimezone *zone)
{
    if (i_cal_time_get_year(time) > lastYearOfZones)
        zone = i_cal_timezone_get_utc_timezone();
    return i_cal_time_as_timet_with_zone(time, zone);
}

QDateTime toDateTime(ICalTime *time)
{
    if (i_cal_time_is_date(time))
        return QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time))
            .startOfDay(QTimeZone::systemTimeZone());
    // The zone is the library's (not the caller's to release).
    ICalTimezone *zone = i_cal_time_is_utc(time) ? nullptr : i_cal_time_get_timezone(time);
    if (!zone && !i_cal_time_is_utc(time))
        zone = localZone();
    const time_t seconds = secondsOf(time, zone);
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::systemTimeZone());
}

// The days of a window, counted in the zone of its start: day i runs from starts[i] to starts[i + 1]
// (the first from the window's start, the last to its end), and is the date dates[i] there.
struct DayGrid {
    QList<qint64> starts;  // one more than dates: the window's end comes last
    QList<QDate> dates;

    static DayGrid of(const QDateTime &from, const QDateTime &to)
    {
        DayGrid grid;
        const qint64 end = to.toSecsSinceEpoch();
        qint64 at = from.toSecsSinceEpoch();
        if (!from.isValid() || !to.isValid() || at >= end)
            return grid;
        const QTimeZone zone = from.timeZone();
        QDate date = from.toTimeZone(zone).date();
        while (at < end) {
            grid.starts.append(at);
            grid.dates.append(date);
            date = date.addDays(1);
            const QDateTime next = date.startOfDay(zone);
            // A zone the calendar cannot count in ends the window after its day.
            at = next.isValid() ? std::max(at + 1, next.toSecsSinceEpoch()) : end;
        }
        grid.starts.append(end);
        return grid;
    }
    int size() const { return int(dates.size()); }
    // The day an instant falls in, the first or the last for instants outside the window.
    int dayOf(qint64 instant) const
    {
        const auto after = std::upper_bound(starts.begin(), starts.end() - 1, instant);
        return std::clamp(int(after - starts.begin()) - 1, 0, size() - 1);
    }
};

// One query's expansion: for each day of the window the earliest occurrences that overlap it,
// kept as a heap with the latest on top, the days that hold more than that, and the caps.
struct Expansion {
    struct Kept {
        CalendarEventRecord record;
        quint64 arrival = 0;  // keeps the service's order among occurrences that start together
    };
    struct Day {
        QList<Kept> kept;
        bool cut = false;
    };
    EdsCalendarSource::Caps caps = EdsCalendarSource::queryCaps;
    DayGrid grid;
    QList<Day> days;
    quint64 arrivals = 0;
    // Occurrences of the event being expanded, by the day they start in.
    QList<int> ofThisEvent;
    // Start instants of occurrences a detached copy replaces, for the event being expanded.
    QSet<qint64> replaced;

    explicit Expansion(DayGrid dayGrid, const EdsCalendarSource::Caps &queryCaps = EdsCalendarSource::queryCaps)
        : caps(queryCaps)
        , grid(std::move(dayGrid))
        , days(grid.size())
        , ofThisEvent(grid.size(), 0)
    {
    }

    static bool before(const Kept &a, const Kept &b)
    {
        return a.record.start != b.record.start ? a.record.start < b.record.start : a.arrival < b.arrival;
    }
    bool isEmpty() const { return days.isEmpty(); }
    void startEvent() { ofThisEvent.fill(0); }
    // Every day that [from, to) reaches may hold more than the answer.
    void cutBetween(qint64 from, qint64 to)
    {
        if (isEmpty() || to <= from || to <= grid.starts.first() || from >= grid.starts.last())
            return;
        for (int day = grid.dayOf(from), last = grid.dayOf(std::max(from, to - 1)); day <= last; ++day)
            days[day].cut = true;
    }
    void cutFrom(qint64 instant) { cutBetween(instant, grid.starts.isEmpty() ? instant : grid.starts.last()); }
    void cutAll()
    {
        for (Day &day : days)
            day.cut = true;
    }
    // The days an occurrence overlaps (with no length: the day it starts in), as first and last.
    std::pair<int, int> daysOf(qint64 start, qint64 end) const
    {
        if (isEmpty() || start >= grid.starts.last() || (start < grid.starts.first() && end <= grid.starts.first()))
            return {0, -1};
        return {grid.dayOf(start), end > start ? grid.dayOf(end - 1) : grid.dayOf(start)};
    }
    // Whether this event may add one more occurrence that starts at `instant`: at most
    // instancesPerEventAndDay a day; past that the day is cut.
    bool countForThisEvent(qint64 instant, qint64 length)
    {
        if (isEmpty())
            return false;
        int &count = ofThisEvent[grid.dayOf(instant)];
        if (count >= caps.instancesPerEventAndDay) {
            cutBetween(instant, instant + std::max<qint64>(length, 1));
            return false;
        }
        ++count;
        return true;
    }
    // Keeps the occurrence in each day it overlaps where it is among the earliest.
    void keep(CalendarEventRecord record)
    {
        const auto [first, last] = daysOf(record.start.toSecsSinceEpoch(), record.end.toSecsSinceEpoch());
        const Kept next{std::move(record), arrivals++};
        for (int index = first; index <= last; ++index) {
            Day &day = days[index];
            if (day.kept.size() >= caps.instancesPerDay) {
                day.cut = true;
                if (!before(next, day.kept.front()))
                    continue;
                std::pop_heap(day.kept.begin(), day.kept.end(), before);
                day.kept.removeLast();
            }
            day.kept.append(next);
            std::push_heap(day.kept.begin(), day.kept.end(), before);
        }
    }
    // Every day's occurrences together, each once, by start.
    QList<CalendarEventRecord> records() const
    {
        QList<const Kept *> all;
        QSet<quint64> seen;
        for (const Day &day : days)
            for (const Kept &item : day.kept)
                if (!seen.contains(item.arrival)) {
                    seen.insert(item.arrival);
                    all.append(&item);
                }
        std::sort(all.begin(), all.end(), [](const Kept *a, const Kept *b) { return before(*a, *b); });
        QList<CalendarEventRecord> records;
        records.reserve(all.size());
        for (const Kept *item : std::as_const(all))
            records.append(item->record);
        return records;
    }
    QList<QDate> cutDays() const
    {
        QList<QDate> cut;
        for (int index = 0; index < days.size(); ++index)
            if (days[index].cut)
                cut.append(grid.dates[index]);
        return cut;
    }
};

gboolean collectInstance(ICalComponent *component, ICalTime *start, ICalTime *end, gpointer data, GCancellable *, GError **)
{
    auto *expansion = static_cast<Expansion *>(data);
    CalendarEventRecord record;
    record.isAllDay = i_cal_time_is_date(start);
    record.start = toDateTime(start);
    if (expansion->replaced.contains(record.start.toSecsSinceEpoch()))
        return TRUE;
    record.end = end ? toDateTime(end) : record.start;
    const qint64 at = record.start.toSecsSinceEpoch();
    // An event's extra dates are a list of their own: past the cap the day is cut and the list read on.
    if (!expansion->countForThisEvent(at, record.end.toSecsSinceEpoch() - at))
        return TRUE;
    if (const gchar *uid = i_cal_component_get_uid(component))
        record.identifier = QString::fromUtf8(uid);
    if (const gchar *summary = i_cal_component_get_summary(component))
        record.title = QString::fromUtf8(summary);
    if (const gchar *location = i_cal_component_get_location(component))
        record.location = QString::fromUtf8(location);
    expansion->keep(std::move(record));
    return TRUE;
}

// The zone a property's time counts in: UTC, the zone its TZID names, or the local zone for
// floating times (and for zones that cannot be resolved).
ICalTimezone *zoneOf(ICalComponent *event, ICalPropertyKind kind, ICalTime *time, ECalRecurResolveTimezoneCb resolve,
                     gpointer resolveData, GCancellable *cancellable)
{
    if (i_cal_time_is_utc(time))
        return i_cal_timezone_get_utc_timezone();
    ICalTimezone *zone = nullptr;
    if (ICalProperty *property = i_cal_component_get_first_property(event, kind)) {
        if (ICalParameter *tzid = i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER)) {
            GError *error = nullptr;
            zone = resolve(i_cal_parameter_get_tzid(tzid), resolveData, cancellable, &error);
            g_clear_error(&error);
            g_object_unref(tzid);
        }
        g_object_unref(property);
    }
    return zone ? zone : localZone();
}

// The longest time one step of a frequency takes, in seconds (0 for none). Steps within a day are
// elapsed time; a day may last 25 hours across a change of summer time.
qint64 longestStep(ICalRecurrenceFrequency frequency)
{
    switch (frequency) {
    case I_CAL_SECONDLY_RECURRENCE:
        return 1;
    case I_CAL_MINUTELY_RECURRENCE:
        return 60;
    case I_CAL_HOURLY_RECURRENCE:
        return 3600;
    case I_CAL_DAILY_RECURRENCE:
        return 25 * 3600;
    case I_CAL_WEEKLY_RECURRENCE:
        return 7 * 86400 + 3600;
    case I_CAL_MONTHLY_RECURRENCE:
        return 31 * 86400 + 3600;
    case I_CAL_YEARLY_RECURRENCE:
        return 366 * 86400 + 3600;
    default:
        return 0;
    }
}

// Repeating events are expanded here, never by the library, which walks every occurrence from the
// event's start (millions for a rule that repeats every second, more for a start it cannot read).
// A rule without COUNT starts its walk at the window; a rule with COUNT walks from the event's
// start, at most stepsPerRule occurrences. Every rule (and every extra date) adds its occurrences,
// at most instancesPerEventAndDay that start in one day: an open rule that reaches that many in a
// day goes on from the next day's start. A repeating event without a readable start has nothing
// to show. False for an event that does not repeat (the library reads it).
bool expandRepeating(ICalComponent *event, time_t from, time_t to, Expansion &expansion,
                     ECalRecurResolveTimezoneCb resolve, gpointer resolveData, GCancellable *cancellable)
{
    ICalProperty *firstRule = i_cal_component_get_first_property(event, I_CAL_RRULE_PROPERTY);
    if (!firstRule)
        return false;
    g_object_unref(firstRule);
    ICalTime *start = i_cal_component_get_dtstart(event);
    if (!start || i_cal_time_is_null_time(start) || !i_cal_time_is_valid_time(start)) {
        g_clear_object(&start);
        return true;
    }
    const bool allDay = i_cal_time_is_date(start);
    // The zone the rules count in: all-day dates and floating times in the local zone.
    ICalTimezone *zone = allDay ? localZone() : zoneOf(event, I_CAL_DTSTART_PROPERTY, start, resolve, resolveData, cancellable);
    const time_t first = secondsOf(start, zone);
    time_t length = allDay ? 86400 : 0;
    if (ICalTime *end = i_cal_component_get_dtend(event)) {
        if (!i_cal_time_is_null_time(end) && i_cal_time_is_valid_time(end))
            length = std::max<time_t>(0, secondsOf(end, zone) - first);
        g_object_unref(end);
    }
    const auto instantOf = [&](ICalTime *time) {
        return qint64(secondsOf(time, i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : zone));
    };
    QSet<qint64> excluded;
    for (ICalProperty *property = i_cal_component_get_first_property(event, I_CAL_EXDATE_PROPERTY); property;
         property = i_cal_component_get_next_property(event, I_CAL_EXDATE_PROPERTY)) {
        if (ICalTime *excludedTime = i_cal_property_get_exdate(property)) {
            excluded.insert(instantOf(excludedTime));
            g_object_unref(excludedTime);
        }
        g_object_unref(property);
    }
    const auto inWindow = [&](qint64 occurrence) {
        const bool overlaps = occurrence + length > from || (length == 0 && occurrence >= from);
        return occurrence < to && overlaps && !excluded.contains(occurrence);
    };
    std::set<qint64> occurrences;
    // Adds an occurrence the event's cap for its day lets through.
    const auto add = [&](qint64 occurrence) {
        if (inWindow(occurrence) && !occurrences.count(occurrence) && expansion.countForThisEvent(occurrence, length))
            occurrences.insert(occurrence);
    };
    i_cal_time_set_timezone(start, allDay ? nullptr : zone);
    // The first occurrence that may still overlap the window begins one event length before it.
    const time_t walkFrom = std::max(first, from - length);
    // A time to start a walk at; the library marks the fields it converted into the zone as UTC:
    // they count in the zone.
    const auto timeAt = [&](qint64 instant) {
        ICalTime *time = i_cal_time_new_from_timet_with_zone(time_t(std::min<qint64>(instant, to)), allDay, zone);
        i_cal_time_set_timezone(time, allDay ? nullptr : zone);
        return time;
    };
    ICalTimezone *utc = i_cal_timezone_get_utc_timezone();
    // Rules that start after the window have nothing in it (extra dates may still have).
    for (ICalProperty *property = first < to ? i_cal_component_get_first_property(event, I_CAL_RRULE_PROPERTY) : nullptr;
         property; property = i_cal_component_get_next_property(event, I_CAL_RRULE_PROPERTY)) {
        ICalRecurrence *recurrence = i_cal_property_get_rrule(property);
        g_object_unref(property);
        if (!recurrence)
            continue;
        const ICalRecurrenceFrequency frequency = i_cal_recurrence_get_freq(recurrence);
        const qint64 step = qint64(std::max<gshort>(1, i_cal_recurrence_get_interval(recurrence))) * longestStep(frequency);
        const int count = i_cal_recurrence_get_count(recurrence);
        const bool counted = count > 0;
        const bool withinADay = step > 0 && frequency < I_CAL_DAILY_RECURRENCE && !allDay;
        qint64 ownUntil = std::numeric_limits<qint64>::max();
        if (ICalTime *until = i_cal_recurrence_get_until(recurrence)) {
            if (!i_cal_time_is_null_time(until))
                ownUntil = instantOf(until) + (i_cal_time_is_date(until) ? 86400 : 0);
            g_object_unref(until);
        }
        // The steps left to this rule, over all of its walks.
        int stepsLeft = expansion.caps.stepsPerRule;
        // Where an open rule's walk starts: the window, then the day after one the rule filled.
        qint64 resumeAt = walkFrom;
        for (bool again = true; again && stepsLeft > 0 && resumeAt < to && !g_cancellable_is_cancelled(cancellable);) {
            again = false;
            // The library tries every step against the rule's filters within one call and stops only
            // at UNTIL (or in the year 2582): UNTIL comes forward to the window's end and to the steps
            // left after the walk's start.
            const qint64 walkStart = counted ? first : resumeAt;
            const qint64 bound = walkStart + qint64(stepsLeft) * step;
            const bool bounded = bound < to && bound < ownUntil;
            const qint64 until = std::min<qint64>(to, bound);
            if (step > 0 && until < ownUntil) {
                // All-day occurrences are dates, compared by their day: a day more keeps the last.
                ICalTime *end = i_cal_time_new_from_timet_with_zone(time_t(allDay ? until + 86400 : until), allDay,
                                                                   allDay ? zone : utc);
                i_cal_recurrence_set_until(recurrence, end);
                g_object_unref(end);
            }
            // Steps within a day are whole seconds: an open rule's walk begins at its last step
            // before where it starts (the library's own start in the window keeps the clock time of
            // the event's start, not its step, and walks to the window second by second from there).
            ICalTime *stepStart = nullptr;
            if (withinADay && !counted && resumeAt > first) {
                qint64 at = first + (resumeAt - first) / step * step;
                // A clock time the zone repeats when summer time ends reads back as its later
                // instant: such a step is left for an earlier one.
                for (int tries = 0; tries < 3 && at > first && !stepStart; ++tries) {
                    stepStart = i_cal_time_new_from_timet_with_zone(time_t(at), FALSE, zone);
                    i_cal_time_set_timezone(stepStart, zone);
                    if (qint64(secondsOf(stepStart, zone)) != at) {
                        g_clear_object(&stepStart);
                        at -= (7200 / step + 1) * step;
                    }
                }
            }
            ICalTime *walkTime = timeAt(walkStart);
            ICalRecurIterator *iterator = i_cal_recur_iterator_new(recurrence, stepStart ? stepStart : start);
            const bool started = iterator && (counted || withinADay || i_cal_recur_iterator_set_start(iterator, walkTime));
            if (started) {
                int returned = 0;
                int walked = 0;
                bool ended = false;
                for (; walked < stepsLeft && !g_cancellable_is_cancelled(cancellable); ++walked) {
                    ICalTime *next = i_cal_recur_iterator_next(iterator);
                    if (!next || i_cal_time_is_null_time(next)) {
                        g_clear_object(&next);
                        ended = true;
                        break;
                    }
                    ++returned;
                    const qint64 occurrence = secondsOf(next, zone);
                    g_object_unref(next);
                    if (occurrence >= to)
                        break;
                    // A walk resumed at a step before its day passes over the day it left.
                    if (!counted && occurrence < resumeAt)
                        continue;
                    if (!inWindow(occurrence) || occurrences.count(occurrence))
                        continue;
                    if (expansion.countForThisEvent(occurrence, length)) {
                        occurrences.insert(occurrence);
                        continue;
                    }
                    if (counted)
                        continue;
                    // The event filled this day: the walk goes on from the next, and the days the
                    // occurrences it passes over reach are cut.
                    resumeAt = expansion.grid.starts[expansion.grid.dayOf(occurrence) + 1];
                    expansion.cutBetween(resumeAt, resumeAt + length);
                    again = true;
                    ++walked;
                    break;
                }
                stepsLeft -= walked;
                // The bound, not the rule, ended the walk before the window's end.
                if (ended && bounded && !(counted && returned >= count))
                    expansion.cutFrom(bound);
                if (again && stepsLeft <= 0)
                    expansion.cutFrom(resumeAt);
            }
            g_clear_object(&walkTime);
            g_clear_object(&stepStart);
            g_clear_object(&iterator);
        }
        g_object_unref(recurrence);
    }
    for (ICalProperty *property = i_cal_component_get_first_property(event, I_CAL_RDATE_PROPERTY); property;
         property = i_cal_component_get_next_property(event, I_CAL_RDATE_PROPERTY)) {
        if (ICalDatetimeperiod *date = i_cal_property_get_rdate(property)) {
            if (ICalTime *time = i_cal_datetimeperiod_get_time(date)) {
                if (!i_cal_time_is_null_time(time) && i_cal_time_is_valid_time(time))
                    add(instantOf(time));
                g_object_unref(time);
            }
            g_object_unref(date);
        }
        g_object_unref(property);
    }
    // The walk counted the event's occurrences; each is counted again as it is kept.
    expansion.startEvent();
    for (const qint64 occurrence : occurrences) {
        // All-day instances stay dates; timed ones go out as UTC instants.
        ICalTime *instanceStart = i_cal_time_new_from_timet_with_zone(time_t(occurrence), allDay, allDay ? zone : utc);
        ICalTime *instanceEnd = i_cal_time_new_from_timet_with_zone(time_t(occurrence + length), allDay, allDay ? zone : utc);
        collectInstance(event, instanceStart, instanceEnd, &expansion, cancellable, nullptr);
        g_object_unref(instanceStart);
        g_object_unref(instanceEnd);
    }
    g_object_unref(start);
    return true;
}

bool isDetached(ICalComponent *event)
{
    ICalProperty *property = i_cal_component_get_first_property(event, I_CAL_RECURRENCEID_PROPERTY);
    if (!property)
        return false;
    g_object_unref(property);
    return true;
}

// The library adds a duration to a time month by month: one of millions of weeks holds a query for
// up to a second. A duration longer than a century ends after any window too, and counts as one.
void boundDuration(ICalComponent *event)
{
    constexpr quint64 centuryDays = 36525;
    ICalProperty *property = i_cal_component_get_first_property(event, I_CAL_DURATION_PROPERTY);
    if (!property)
        return;
    if (ICalDuration *duration = i_cal_property_get_duration(property)) {
        const quint64 days = quint64(i_cal_duration_get_weeks(duration)) * 7 + i_cal_duration_get_days(duration)
            + i_cal_duration_get_hours(duration) / 24 + i_cal_duration_get_minutes(duration) / 1440
            + i_cal_duration_get_seconds(duration) / 86400;
        if (days > centuryDays) {
            i_cal_duration_set_weeks(duration, 0);
            i_cal_duration_set_days(duration, guint(centuryDays));
            i_cal_duration_set_hours(duration, 0);
            i_cal_duration_set_minutes(duration, 0);
            i_cal_duration_set_seconds(duration, 0);
            i_cal_property_set_duration(property, duration);
        }
        g_object_unref(duration);
    }
    g_object_unref(property);
}

// Expands the events in [from, to) with the caps above. An occurrence that a detached copy (same
// UID, a RECURRENCE-ID) replaces is left to that copy, as the calendar shows it.
void expandEvents(const QList<ICalComponent *> &events, time_t from, time_t to, Expansion &expansion,
                  ECalRecurResolveTimezoneCb resolve, gpointer resolveData, GCancellable *cancellable)
{
    QHash<QString, QSet<qint64>> replacedByUid;
    for (ICalComponent *event : events) {
        if (!isDetached(event))
            continue;
        ICalTime *recurrenceId = i_cal_component_get_recurrenceid(event);
        const gchar *uid = i_cal_component_get_uid(event);
        if (recurrenceId && uid && !i_cal_time_is_null_time(recurrenceId)) {
            const qint64 instant = i_cal_time_is_date(recurrenceId)
                ? toDateTime(recurrenceId).toSecsSinceEpoch()
                : qint64(secondsOf(recurrenceId, zoneOf(event, I_CAL_RECURRENCEID_PROPERTY,
                                                                             recurrenceId, resolve, resolveData,
                                                                             cancellable)));
            replacedByUid[QString::fromUtf8(uid)].insert(instant);
        }
        g_clear_object(&recurrenceId);
    }
    ICalTimezone *utc = i_cal_timezone_get_utc_timezone();
    ICalTime *start = i_cal_time_new_from_timet_with_zone(from, FALSE, utc);
    ICalTime *end = i_cal_time_new_from_timet_with_zone(to, FALSE, utc);
    for (ICalComponent *event : events) {
        if (g_cancellable_is_cancelled(cancellable)) {
            expansion.cutAll();
            break;
        }
        expansion.startEvent();
        boundDuration(event);
        const gchar *uid = i_cal_component_get_uid(event);
        expansion.replaced = isDetached(event) || !uid ? QSet<qint64>() : replacedByUid.value(QString::fromUtf8(uid));
        if (expandRepeating(event, from, to, expansion, resolve, resolveData, cancellable))
            continue;
        // A single event that starts after the zones' data starts after every window.
        ICalTime *eventStart = i_cal_component_get_dtstart(event);
        const bool beyondZones = eventStart && i_cal_time_get_year(eventStart) > lastYearOfZones;
        g_clear_object(&eventStart);
        if (beyondZones)
            continue;
        GError *error = nullptr;
        e_cal_recur_generate_instances_sync(event, start, end, collectInstance, &expansion, resolve, resolveData,
                                            localZone(), cancellable, &error);
        g_clear_error(&error);  // one unreadable event does not hide the others
    }
    g_object_unref(start);
    g_object_unref(end);
}

QByteArray utcText(time_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc())
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

} // namespace

// The registry and clients, touched only on the worker thread.
struct EdsCalendarSource::Backend {
    EdsCalendarSource *owner = nullptr;
    // Posted to only while the owner is there.
    std::optional<WorkerThread::Home> home;
    ESourceRegistry *registry = nullptr;
    QList<Calendar> calendars;

    ~Backend() { clear(); }

    static constexpr const char *loadedKey = "brimlet-view-loaded";

    // The view has announced what the calendar held when it started: later announcements are changes.
    static void viewLoaded(ECalClientView *view, const GError *, gpointer)
    {
        g_object_set_data(G_OBJECT(view), loadedKey, GINT_TO_POINTER(1));
    }

    static void viewChanged(ECalClientView *view, gpointer, gpointer data)
    {
        // A view starts by announcing every event it finds, in batches: thousands of events are no
        // change, and reading the calendar again for each batch kept the queries queued past
        // their time limit.
        if (!g_object_get_data(G_OBJECT(view), loadedKey))
            return;
        // On the worker thread.
        auto *backend = static_cast<Backend *>(data);
        EdsCalendarSource *source = backend->owner;
        backend->home->post([source] { Q_EMIT source->storeChanged(); });
    }

    // The calendar service ended (it restarts on the next call): connect again, then the lists
    // are read anew.
    static void backendDied(EClient *, gpointer data)
    {
        auto *backend = static_cast<Backend *>(data);
        EdsCalendarSource *source = backend->owner;
        backend->home->post([source] { source->reconnectAfterRestart(); });
    }

    void clear()
    {
        for (Calendar &calendar : calendars) {
            g_signal_handlers_disconnect_matched(calendar.client, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            if (calendar.view) {
                g_signal_handlers_disconnect_matched(calendar.view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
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

    bool connectAll(GCancellable *cancellable, QString *error)
    {
        clear();
        GError *gerror = nullptr;
        registry = static_cast<ESourceRegistry *>(EdsService::openRegistry(cancellable, error));
        if (!registry)
            return false;
        GList *sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList *item = sources; item && !g_cancellable_is_cancelled(cancellable); item = item->next) {
            auto *source = E_SOURCE(item->data);
            // -1: any other wait stalls for its whole length on local calendars.
            EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1),
                                                        cancellable, &gerror);
            if (!client) {
                g_clear_error(&gerror);  // one unreachable calendar does not hide the others
                continue;
            }
            Calendar calendar{E_CAL_CLIENT(client), nullptr};
            g_signal_connect(client, "backend-died", G_CALLBACK(backendDied), this);
            e_cal_client_set_default_timezone(calendar.client, localZone());
            if (e_cal_client_get_view_sync(calendar.client, "#t", &calendar.view, cancellable, &gerror)) {
                for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
                    g_signal_connect(calendar.view, signal, G_CALLBACK(viewChanged), this);
                g_signal_connect(calendar.view, "complete", G_CALLBACK(viewLoaded), this);
                e_cal_client_view_start(calendar.view, &gerror);
            }
            g_clear_error(&gerror);
            calendars.append(calendar);
        }
        g_list_free_full(sources, g_object_unref);
        if (g_cancellable_set_error_if_cancelled(cancellable, &gerror)) {
            *error = takeError(&gerror);
            clear();
            return false;
        }
        return true;
    }

    // The server picks the single events in the range and hands over every repeating one: it
    // would expand a repeating rule from its first occurrence on, second by second for a rule that
    // repeats every second. The expansion runs here, under the caps and the cancellation.
    QList<CalendarEventRecord> events(const DayGrid &grid, GCancellable *cancellable, QList<QDate> *cutDays)
    {
        Expansion expansion(grid);
        if (expansion.isEmpty()) {
            cutDays->clear();
            return {};
        }
        const time_t from = time_t(grid.starts.first());
        const time_t to = time_t(grid.starts.last());
        const QByteArray query = "(or (has-recurrences?) (occur-in-time-range? (make-time \"" + utcText(from)
            + "\") (make-time \"" + utcText(to) + "\")))";
        for (const Calendar &calendar : std::as_const(calendars)) {
            if (g_cancellable_is_cancelled(cancellable)) {
                expansion.cutAll();
                break;
            }
            GSList *components = nullptr;
            GError *error = nullptr;
            if (!e_cal_client_get_object_list_as_comps_sync(calendar.client, query.constData(), &components,
                                                            cancellable, &error)) {
                if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                    expansion.cutAll();
                g_clear_error(&error);
                continue;
            }
            QList<ICalComponent *> events;
            for (GSList *item = components; item; item = item->next) {
                auto *component = static_cast<ECalComponent *>(item->data);
                if (e_cal_component_get_vtype(component) == E_CAL_COMPONENT_EVENT)
                    events.append(e_cal_component_get_icalcomponent(component));
            }
            expandEvents(events, from, to, expansion, e_cal_client_tzlookup_cb, calendar.client, cancellable);
            e_client_util_free_object_slist(components);
        }
        if (g_cancellable_is_cancelled(cancellable))
            expansion.cutAll();
        *cutDays = expansion.cutDays();
        return expansion.records();
    }
};

CalendarSource *CalendarSource::createForSystem(QObject *parent)
{
    return new EdsCalendarSource(parent);
}

EdsCalendarSource::EdsCalendarSource(QObject *parent)
    : CalendarSource(parent)
    , m_backend(std::make_shared<Backend>())
    , m_worker(std::make_unique<EdsWorker>())
{
    m_backend->owner = this;
    m_backend->home = m_worker->home(this);
}

EdsCalendarSource::~EdsCalendarSource()
{
    m_calls.cancelAll();
    // The clients and views go on the thread that made them, before it ends.
    m_worker->finish([backend = std::move(m_backend)]() mutable { backend.reset(); });
    m_worker.reset();
}

void EdsCalendarSource::connectAll(std::function<void(bool, const QString &)> done)
{
    m_connecting = true;
    auto cancellation = m_calls.limited(this, timeLimit);
    using Connection = std::pair<bool, QString>;
    m_worker->run<Connection>(
        this,
        [backend = m_backend, cancellation] {
            QString error;
            const bool connected = backend->connectAll(static_cast<GCancellable *>(cancellation->handle()), &error);
            return Connection(connected, error);
        },
        [this, done = std::move(done)](const Connection &connection) {
            const auto &[connected, error] = connection;
            m_connecting = false;
            const QString unavailable = !connected && error == EdsService::missingText() ? error : QString();
            const bool changed = connected != m_connected || unavailable != m_unavailable;
            m_connected = connected;
            m_unavailable = unavailable;
            if (done)
                done(connected, error);
            if (changed)
                Q_EMIT storeChanged();
        });
}

CalendarSource::Authorization EdsCalendarSource::authorizationStatus() const
{
    if (!m_probed) {
        auto *self = const_cast<EdsCalendarSource *>(this);
        self->m_probed = true;
        // A service that does not answer stays "not determined": asking retries.
        self->connectAll({});
    }
    return m_connected ? Authorization::fullAccess : Authorization::notDetermined;
}

QString EdsCalendarSource::unavailableReason() const
{
    return m_unavailable;
}

void EdsCalendarSource::requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion)
{
    m_probed = true;
    QPointer<QObject> guard(context);
    connectAll([guard, completion](bool granted, const QString &error) {
        if (guard && completion)
            completion(granted, granted ? QString() : error);
    });
}

void EdsCalendarSource::queryEvents(const QDateTime &from, const QDateTime &to, QObject *context,
                                    std::function<void(const QList<CalendarEventRecord> &, const QList<QDate> &)> done)
{
    auto cancellation = m_calls.limited(this, timeLimit);
    const quint64 id = ++m_lastQueryId;
    m_pendingQueries.append({id, QPointer<QObject>(context), cancellation});
    using Events = std::pair<QList<CalendarEventRecord>, QList<QDate>>;
    m_worker->run<Events>(
        this,
        [backend = m_backend, cancellation, grid = DayGrid::of(from, to)] {
            // A query given up, or out of time, while it waited reads nothing: each of its days is cut.
            QList<QDate> cutDays = grid.dates;
            QList<CalendarEventRecord> records = cancellation->isCancelled()
                ? QList<CalendarEventRecord>()
                : backend->events(grid, static_cast<GCancellable *>(cancellation->handle()), &cutDays);
            return Events(std::move(records), std::move(cutDays));
        },
        [this, id, done = std::move(done)](const Events &events) {
            const auto pending = std::find_if(m_pendingQueries.begin(), m_pendingQueries.end(),
                                              [id](const PendingQuery &query) { return query.id == id; });
            if (pending == m_pendingQueries.end())
                return;
            const bool contextLives = !pending->context.isNull();
            m_pendingQueries.erase(pending);
            if (contextLives && done)
                done(events.first, events.second);
        });
}

void EdsCalendarSource::cancelQueries(QObject *context)
{
    m_pendingQueries.removeIf([context](const PendingQuery &query) {
        if (query.context != context)
            return false;
        if (const auto cancellation = query.cancellation.lock())
            cancellation->cancel();
        return true;
    });
}

QList<CalendarEventRecord> EdsCalendarSource::eventsInICalendar(const QByteArray &text, const QDateTime &from,
                                                                 const QDateTime &to, QList<QDate> *cutDays,
                                                                 const Caps &caps)
{
    if (cutDays)
        cutDays->clear();
    // The parser reads up to the first NUL; a QByteArray always ends in one.
    ICalComponent *calendar = i_cal_component_new_from_string(text.constData());
    if (!calendar)
        return {};
    QList<ICalComponent *> events;
    if (i_cal_component_isa(calendar) == I_CAL_VEVENT_COMPONENT) {
        events.append(static_cast<ICalComponent *>(g_object_ref(calendar)));
    } else {
        for (ICalComponent *event = i_cal_component_get_first_component(calendar, I_CAL_VEVENT_COMPONENT); event;
             event = i_cal_component_get_next_component(calendar, I_CAL_VEVENT_COMPONENT))
            events.append(event);
    }
    Expansion expansion(DayGrid::of(from, to), caps);
    if (!expansion.isEmpty())
        expandEvents(events, time_t(expansion.grid.starts.first()), time_t(expansion.grid.starts.last()), expansion,
                     builtInZone, nullptr, nullptr);
    for (ICalComponent *event : std::as_const(events))
        g_object_unref(event);
    g_object_unref(calendar);
    if (cutDays)
        *cutDays = expansion.cutDays();
    return expansion.records();
}

void EdsCalendarSource::reconnectAfterRestart()
{
    if (m_connecting)
        return;
    connectAll([this](bool connected, const QString &) {
        // Connected again: what the lists show is read anew.
        if (connected)
            Q_EMIT storeChanged();
    });
}

void EdsCalendarSource::reset()
{
    if (!m_connected || m_connecting)
        return;
    connectAll({});
}
