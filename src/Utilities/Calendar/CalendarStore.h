#pragma once

#include "CalendarEventSummary.h"

#include "CalendarSource.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

// The store behind the island's calendar section: calendar access, the next five events of the
// coming week and the events of one displayed month.
class CalendarStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool calendarAccessGranted READ calendarAccessGranted NOTIFY calendarAccessGrantedChanged)
    Q_PROPERTY(QString calendarMessage READ calendarMessage NOTIFY calendarMessageChanged)
    Q_PROPERTY(QVariantList events READ eventRows NOTIFY eventsChanged)
    Q_PROPERTY(QVariantList monthEvents READ monthEventRows NOTIFY monthEventsChanged)
    // Said when the calendar answered with only the earliest of the week's events.
    Q_PROPERTY(QString eventsCutNote READ eventsCutNote NOTIFY eventsChanged)
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth NOTIFY displayedMonthChanged)
    Q_PROPERTY(bool requestingCalendarAccess READ requestingCalendarAccess NOTIFY requestingCalendarAccessChanged)
    // The access button of the settings group: asking again where no calendar service runs.
    Q_PROPERTY(QString settingsAccessButtonTitle READ settingsAccessButtonTitle NOTIFY calendarMessageChanged)

public:
    struct Services {
        Scheduler &scheduler;  // its clock gives now
        CalendarSource &calendar;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        QLocale locale = QLocale::system();
        std::function<void()> dismissUtilities;    // closes the island before asking for access
        std::function<void()> activateApplication;
    };

    explicit CalendarStore(Services services, QObject *parent = nullptr);
    ~CalendarStore() override;

    static CalendarStore *shared();
    static void setShared(CalendarStore *store);
    static CalendarStore *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void refreshCalendar();
    // What a panel opening anew shows: today's month, whichever month was shown last, with the
    // calendars read again.
    void refreshFromTodaysMonth();
    Q_INVOKABLE void requestCalendarAccess();
    Q_INVOKABLE void loadMonth(const QDateTime &date);
    Q_INVOKABLE void moveMonth(int months);
    // The environment calls it when the application becomes active.
    void applicationBecameActive() { refreshCalendar(); }

    bool calendarAccessGranted() const { return m_calendarAccessGranted; }
    QString calendarMessage() const { return m_calendarMessage; }
    const QList<CalendarEventSummary> &events() const { return m_events; }
    const QList<CalendarEventSummary> &monthEvents() const { return m_monthEvents; }
    QVariantList eventRows() const;
    QString eventsCutNote() const;
    QVariantList monthEventRows() const;
    // The displayed month's events that fall on a day (the month panel's rule), in the month's
    // order; none for a day outside the month.
    QList<CalendarEventSummary> monthEventsOn(const QDate &day) const;
    bool hasMonthEventsOn(const QDate &day) const { return m_monthDays.contains(day); }
    // What the month panel says under a day's events: that it has none, that only its earliest
    // could be read, or that the month is still being read; empty when its list is whole.
    QString dayNote(const QDate &day) const;
    // Where no calendar service runs, asking again is all that can help.
    bool calendarServiceMissing() const { return !m_services.calendar.unavailableReason().isEmpty(); }
    QString islandAccessButtonTitle() const;
    QString settingsAccessButtonTitle() const;
    QDateTime displayedMonth() const { return m_displayedMonth; }
    bool requestingCalendarAccess() const { return m_requestingCalendarAccess; }
    QTimeZone timeZone() const { return m_services.timeZone; }
    QLocale locale() const { return m_services.locale; }
    QDateTime now() const;

Q_SIGNALS:
    void calendarAccessGrantedChanged();
    void calendarMessageChanged();
    void eventsChanged();
    void monthEventsChanged();
    void displayedMonthChanged();
    void requestingCalendarAccessChanged();

private:
    // The calendar's answer for [from, to) sorted by start, handed to done on the main thread.
    // A newer query for the same list (`list`: the week's or the month's) gives up the older one.
    void querySortedEvents(QObject &list, const QDateTime &from, const QDateTime &to,
                           std::function<void(QList<CalendarEventRecord>, QList<QDate> cutDays)> done);
    // The start of the month that holds `date`, in the store's zone; invalid for an invalid date.
    QDateTime monthStart(const QDateTime &date) const;
    void setDisplayedMonth(const QDateTime &start);
    void setMonthEvents(QList<CalendarEventSummary> events, const QList<QDate> &cutDays, const QDateTime &month);
    void setCalendarAccessGranted(bool granted);
    void setCalendarMessage(const QString &message);
    void setRequesting(bool requesting);

    Services m_services;
    bool m_calendarAccessGranted = false;
    QString m_calendarMessage;
    QList<CalendarEventSummary> m_events;
    QList<CalendarEventSummary> m_monthEvents;
    bool m_eventsCut = false;  // the week's list may lack events earlier than its last
    // The month's events by the days they fall on (indexes into m_monthEvents), and the days of
    // which only the earliest could be read.
    QHash<QDate, QList<qsizetype>> m_monthDays;
    QSet<QDate> m_monthCutDays;
    QDateTime m_displayedMonth;
    bool m_requestingCalendarAccess = false;
    // How the last request for access ended without it; said in place of the prompt until access
    // comes, since the island closes for the request and reopens to a refresh.
    QString m_accessFailure;
    // The lists the calendar is asked for, each the context of its queries.
    QObject m_weekQueries;
    QObject m_monthQueries;
    // Changes in the calendar come in bursts: one refresh for a burst.
    bool m_refreshQueued = false;
    // Each query takes a new generation; an answer to an older one is dropped.
    quint64 m_upcomingGeneration = 0;
    quint64 m_monthGeneration = 0;
    QDateTime m_monthEventsFor;  // the month m_monthEvents belong to
};
