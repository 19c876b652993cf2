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
    // The database's changes reach the lists a turn later, never inside the service's callback.
    connect(&m_services.calendar, &CalendarSource::storeChanged, this, &CalendarStore::refreshCalendar,
            Qt::QueuedConnection);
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

bool CalendarStore::calendarPermissionDenied() const
{
    using A = CalendarSource::Authorization;
    const A status = m_services.calendar.authorizationStatus();
    return status == A::restricted || status == A::denied || status == A::writeOnly;
}

void CalendarStore::querySortedEvents(const QDateTime &from, const QDateTime &to,
                                      std::function<void(QList<CalendarEventRecord>, bool)> done)
{
    m_services.calendar.queryEvents(from, to, this,
                                    [done = std::move(done)](const QList<CalendarEventRecord> &answer, bool cut) {
        QList<CalendarEventRecord> records = answer;
        // Stable: events that start together keep the service's order.
        std::stable_sort(records.begin(), records.end(),
                         [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });
        done(std::move(records), cut);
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
        querySortedEvents(from, to, [this, generation](const QList<CalendarEventRecord> &records, bool cut) {
            if (generation != m_upcomingGeneration || !m_calendarAccessGranted)
                return;
            m_events.clear();
            for (qsizetype i = 0; i < std::min<qsizetype>(records.size(), 5); ++i)
                m_events.append(CalendarEventSummary::forUpcoming(records[i]));
            m_eventsCut = cut;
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
    m_monthEvents.clear();
    m_monthEventsCut = false;
    Q_EMIT monthEventsChanged();
    if (calendarPermissionDenied())
        setCalendarMessage(QStringLiteral("Calendar access is off. Open System Settings to enable full access."));
    else if (const QString missing = m_services.calendar.unavailableReason(); !missing.isEmpty())
        setCalendarMessage(missing);
    else if (!m_accessFailure.isEmpty())
        setCalendarMessage(m_accessFailure);
    else
        setCalendarMessage(QStringLiteral("Allow access to show upcoming events."));
}

void CalendarStore::requestCalendarAccess()
{
    if (calendarPermissionDenied()) {
        setCalendarMessage(QStringLiteral("Enable Calendar full access for Brimlet in System Settings, then return here."));
        if (m_services.openUrl)
            m_services.openUrl(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars")));
        return;
    }
    if (m_requestingCalendarAccess)
        return;
    setRequesting(true);
    setCalendarMessage(QStringLiteral("Waiting for the calendar service…"));
    if (m_services.dismissUtilities)
        m_services.dismissUtilities();
    if (m_services.activateApplication)
        m_services.activateApplication();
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
        m_accessFailure = granted ? QString() : QStringLiteral("Calendar access is off. Enable full access in System Settings.");
        setCalendarMessage(granted ? QStringLiteral("Upcoming events") : m_accessFailure);
        if (granted) {
            m_services.calendar.reset();
            refreshCalendar();
        }
        setRequesting(false);
    });
}

void CalendarStore::loadMonth(const QDateTime &date)
{
    const QDate day = date.toTimeZone(m_services.timeZone).date();
    if (!day.isValid())
        return;
    const QDate first(day.year(), day.month(), 1);
    const QDateTime start = first.startOfDay(m_services.timeZone);
    const QDateTime end = first.addMonths(1).startOfDay(m_services.timeZone);
    if (!start.isValid() || !end.isValid())
        return;
    if (m_displayedMonth != start || m_displayedMonth.timeZone() != start.timeZone()) {
        m_displayedMonth = start;
        Q_EMIT displayedMonthChanged();
    }
    const quint64 generation = ++m_monthGeneration;
    if (m_services.calendar.authorizationStatus() != CalendarSource::Authorization::fullAccess) {
        m_monthEvents.clear();
        m_monthEventsCut = false;
        Q_EMIT monthEventsChanged();
        return;
    }
    // A month shown before its answer arrives keeps its events only while it is still the one shown.
    if ((!m_monthEvents.isEmpty() || m_monthEventsCut) && m_monthEventsFor != start) {
        m_monthEvents.clear();
        m_monthEventsCut = false;
        Q_EMIT monthEventsChanged();
    }
    querySortedEvents(start, end, [this, generation, start](const QList<CalendarEventRecord> &records, bool cut) {
        if (generation != m_monthGeneration)
            return;
        m_monthEvents.clear();
        for (const CalendarEventRecord &record : records)
            m_monthEvents.append(CalendarEventSummary::forMonth(record));
        m_monthEventsCut = cut;
        m_monthEventsFor = start;
        Q_EMIT monthEventsChanged();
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

QString CalendarStore::monthEventsCutNote() const
{
    return m_monthEventsCut ? QStringLiteral("The calendar holds more events this month than can be read at once: "
                                             "the earliest are shown.")
                            : QString();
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
