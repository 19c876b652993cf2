#include "CalendarStore.h"

#include <QQmlEngine>

#include <algorithm>

namespace {
CalendarStore *sharedCalendarStore = nullptr;
} // namespace

CalendarStore::CalendarStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_displayedMonth = now();
    m_calendarAccessGranted = m_services.calendar.authorizationStatus() == CalendarSource::Authorization::fullAccess;
    const QString missing = m_services.calendar.unavailableReason();
    m_calendarMessage = m_calendarAccessGranted ? QStringLiteral("Upcoming events")
        : !missing.isEmpty()                    ? missing
                                                : QStringLiteral("Allow access to show upcoming events.");
    // The database's changes reach the lists a turn later, never inside the service's callback, and
    // a burst of them reads the calendar once.
    connect(&m_services.calendar, &CalendarSource::storeChanged, this, [this] {
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_refreshQueued = false;
            refreshCalendar();
        }, Qt::QueuedConnection);
    });
}

CalendarStore::~CalendarStore()
{
    if (sharedCalendarStore == this)
        sharedCalendarStore = nullptr;
}

CalendarStore *CalendarStore::shared()
{
    return sharedCalendarStore;
}

void CalendarStore::setShared(CalendarStore *store)
{
    sharedCalendarStore = store;
}

CalendarStore *CalendarStore::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedCalendarStore, QQmlEngine::CppOwnership);
    return sharedCalendarStore;
}

QDateTime CalendarStore::now() const
{
    return m_services.scheduler.clock().wallNow().toTimeZone(m_services.timeZone);
}

void CalendarStore::querySortedEvents(QObject &list, const QDateTime &from, const QDateTime &to,
                                      std::function<void(QList<CalendarEventRecord>, QList<QDate>)> done)
{
    m_services.calendar.cancelQueries(&list);
    m_services.calendar.queryEvents(from, to, &list,
                                    [done = std::move(done)](const QList<CalendarEventRecord> &answer,
                                                             const QList<QDate> &cutDays) {
        QList<CalendarEventRecord> records = answer;
        // Stable: events that start together keep the service's order.
        std::stable_sort(records.begin(), records.end(),
                         [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });
        done(std::move(records), cutDays);
    });
}

void CalendarStore::refreshCalendar()
{
    using A = CalendarSource::Authorization;
    if (m_services.calendar.authorizationStatus() == A::fullAccess) {
        m_accessFailure.clear();
        setCalendarAccessGranted(true);
        const QDateTime from = now();
        // The same clock time seven days later, across a change of summer time too.
        const QDateTime to = from.addDays(7);
        // The calendar answers later; only the newest query's answer is shown.
        const quint64 generation = ++m_upcomingGeneration;
        querySortedEvents(m_weekQueries, from, to, [this, generation](const QList<CalendarEventRecord> &records,
                                                       const QList<QDate> &cutDays) {
            if (generation != m_upcomingGeneration || !m_calendarAccessGranted)
                return;
            m_events.clear();
            for (qsizetype i = 0; i < std::min<qsizetype>(records.size(), 5); ++i)
                m_events.append(CalendarEventSummary::forUpcoming(records[i]));
            // A cut day keeps its earliest events: the five are the earliest unless a day before the
            // last of them was cut (or fewer than five came).
            const QDate lastShown = m_events.size() < 5 ? QDate() : m_events.last().start.toTimeZone(m_services.timeZone).date();
            m_eventsCut = std::any_of(cutDays.begin(), cutDays.end(),
                                      [&lastShown](const QDate &day) { return !lastShown.isValid() || day < lastShown; });
            Q_EMIT eventsChanged();
            setCalendarMessage(m_events.isEmpty() ? QStringLiteral("No upcoming events this week.")
                                                  : QStringLiteral("Upcoming events"));
        });
        loadMonth(m_displayedMonth);
        return;
    }
    ++m_upcomingGeneration;
    ++m_monthGeneration;
    setCalendarAccessGranted(false);
    m_events.clear();
    m_eventsCut = false;
    Q_EMIT eventsChanged();
    setMonthEvents({}, {}, QDateTime());
    if (const QString missing = m_services.calendar.unavailableReason(); !missing.isEmpty())
        setCalendarMessage(missing);
    else if (!m_accessFailure.isEmpty())
        setCalendarMessage(m_accessFailure);
    else
        setCalendarMessage(QStringLiteral("Allow access to show upcoming events."));
}

void CalendarStore::requestCalendarAccess()
{
    if (m_requestingCalendarAccess)
        return;
    setRequesting(true);
    if (calendarServiceMissing()) {
        // No dialog will ask anything: the island stays while the service is looked for again.
        setCalendarMessage(QStringLiteral("Looking for the calendar service…"));
    } else {
        setCalendarMessage(QStringLiteral("Waiting for the calendar service…"));
        if (m_services.dismissUtilities)
            m_services.dismissUtilities();
        if (m_services.activateApplication)
            m_services.activateApplication();
    }
    m_services.calendar.requestFullAccess(this, [this](bool granted, const QString &error) {
        if (!error.isEmpty()) {
            // No service to ask is said as such, not as a request that failed.
            const QString missing = m_services.calendar.unavailableReason();
            m_accessFailure = !missing.isEmpty() ? missing : QStringLiteral("Calendar access could not be requested: ") + error;
            setCalendarMessage(m_accessFailure);
            setRequesting(false);
            return;
        }
        setCalendarAccessGranted(granted);
        m_accessFailure = granted ? QString() : QStringLiteral("The calendar service did not give access to the calendars.");
        setCalendarMessage(granted ? QStringLiteral("Upcoming events") : m_accessFailure);
        if (granted) {
            m_services.calendar.reset();
            refreshCalendar();
        }
        setRequesting(false);
    });
}

void CalendarStore::refreshFromTodaysMonth()
{
    const QDateTime start = monthStart(now());
    if (start.isValid())
        setDisplayedMonth(start);
    refreshCalendar();
}

QDateTime CalendarStore::monthStart(const QDateTime &date) const
{
    const QDate day = date.toTimeZone(m_services.timeZone).date();
    if (!day.isValid())
        return {};
    return QDate(day.year(), day.month(), 1).startOfDay(m_services.timeZone);
}

void CalendarStore::setDisplayedMonth(const QDateTime &start)
{
    if (m_displayedMonth == start && m_displayedMonth.timeZone() == start.timeZone())
        return;
    m_displayedMonth = start;
    Q_EMIT displayedMonthChanged();
}

void CalendarStore::loadMonth(const QDateTime &date)
{
    const QDateTime start = monthStart(date);
    const QDateTime end = start.isValid() ? start.date().addMonths(1).startOfDay(m_services.timeZone) : QDateTime();
    if (!start.isValid() || !end.isValid())
        return;
    setDisplayedMonth(start);
    const quint64 generation = ++m_monthGeneration;
    if (m_services.calendar.authorizationStatus() != CalendarSource::Authorization::fullAccess) {
        setMonthEvents({}, {}, QDateTime());
        return;
    }
    // A month shown before its answer arrives keeps its events only while it is still the one shown.
    if (m_monthEventsFor != start && (!m_monthEvents.isEmpty() || !m_monthCutDays.isEmpty() || m_monthEventsFor.isValid()))
        setMonthEvents({}, {}, QDateTime());
    querySortedEvents(m_monthQueries, start, end, [this, generation, start](const QList<CalendarEventRecord> &records,
                                                            const QList<QDate> &cutDays) {
        if (generation != m_monthGeneration)
            return;
        QList<CalendarEventSummary> events;
        events.reserve(records.size());
        for (const CalendarEventRecord &record : records)
            events.append(CalendarEventSummary::forMonth(record));
        setMonthEvents(std::move(events), cutDays, start);
    });
}

void CalendarStore::moveMonth(int months)
{
    const QDate day = m_displayedMonth.toTimeZone(m_services.timeZone).date().addMonths(months);
    if (!day.isValid())
        return;
    loadMonth(day.startOfDay(m_services.timeZone));
}

QVariantList CalendarStore::eventRows() const
{
    QVariantList rows;
    for (const CalendarEventSummary &event : m_events)
        rows.append(event.toVariant());
    return rows;
}

QString CalendarStore::eventsCutNote() const
{
    return m_eventsCut ? QStringLiteral("The calendar holds more events this week than can be read at once: "
                                        "the earliest are shown.")
                       : QString();
}

void CalendarStore::setMonthEvents(QList<CalendarEventSummary> events, const QList<QDate> &cutDays,
                                   const QDateTime &month)
{
    m_monthEvents = std::move(events);
    m_monthCutDays = QSet<QDate>(cutDays.begin(), cutDays.end());
    m_monthEventsFor = month;
    // Each event under every day it falls on, found once here rather than for each cell.
    m_monthDays.clear();
    const QTimeZone zone = m_services.timeZone;
    const QDate first = month.toTimeZone(zone).date();
    const QDate last = first.addMonths(1).addDays(-1);
    for (qsizetype index = 0; index < m_monthEvents.size(); ++index) {
        const auto [from, to] = m_monthEvents[index].daySpan(zone);
        for (QDate day = std::max(from, first); day.isValid() && day <= std::min(to, last); day = day.addDays(1))
            m_monthDays[day].append(index);
    }
    Q_EMIT monthEventsChanged();
}

QList<CalendarEventSummary> CalendarStore::monthEventsOn(const QDate &day) const
{
    QList<CalendarEventSummary> events;
    for (const qsizetype index : m_monthDays.value(day))
        events.append(m_monthEvents[index]);
    return events;
}

QString CalendarStore::dayNote(const QDate &day) const
{
    const QDate first = m_displayedMonth.toTimeZone(m_services.timeZone).date();
    const bool inMonth = day.isValid() && day.year() == first.year() && day.month() == first.month();
    if (inMonth && m_calendarAccessGranted && m_monthEventsFor != m_displayedMonth)
        return QStringLiteral("Reading the calendar…");
    if (inMonth && m_monthCutDays.contains(day))
        return hasMonthEventsOn(day)
            ? QStringLiteral("This day holds more events than can be read at once: the earliest are shown.")
            : QStringLiteral("Not all of this day's events could be read.");
    return hasMonthEventsOn(day) ? QString() : QStringLiteral("No events on this day");
}

QString CalendarStore::islandAccessButtonTitle() const
{
    return calendarServiceMissing() ? QStringLiteral("Try again") : QStringLiteral("Allow Calendar access");
}

QString CalendarStore::settingsAccessButtonTitle() const
{
    return calendarServiceMissing() ? QStringLiteral("Try again") : QStringLiteral("Allow Access");
}

QVariantList CalendarStore::monthEventRows() const
{
    QVariantList rows;
    for (const CalendarEventSummary &event : m_monthEvents)
        rows.append(event.toVariant());
    return rows;
}

void CalendarStore::setCalendarAccessGranted(bool granted)
{
    if (m_calendarAccessGranted == granted)
        return;
    m_calendarAccessGranted = granted;
    Q_EMIT calendarAccessGrantedChanged();
}

void CalendarStore::setCalendarMessage(const QString &message)
{
    if (m_calendarMessage == message)
        return;
    m_calendarMessage = message;
    Q_EMIT calendarMessageChanged();
}

void CalendarStore::setRequesting(bool requesting)
{
    if (m_requestingCalendarAccess == requesting)
        return;
    m_requestingCalendarAccess = requesting;
    Q_EMIT requestingCalendarAccessChanged();
}
