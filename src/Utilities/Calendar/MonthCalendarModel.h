#pragma once

#include "ConnectionGroup.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CalendarStore;
struct CalendarEventSummary;

// What the month panel shows: the month title, weekday header, day cells with today, selection
// and event dots, the picked day's events, and the access row when the calendars are closed.
class MonthCalendarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CalendarStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY changed)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(QString selectedDayTitle READ selectedDayTitle NOTIFY changed)
    Q_PROPERTY(QVariantList dayEvents READ dayEvents NOTIFY changed)
    // Under the day's events: that it has none, or that only some could be read.
    Q_PROPERTY(QString dayNote READ dayNote NOTIFY changed)
    Q_PROPERTY(QString accessButtonTitle READ accessButtonTitle NOTIFY changed)

public:
    explicit MonthCalendarModel(QObject *parent = nullptr);

    CalendarStore *store() const { return m_store; }
    void setStore(CalendarStore *store);

    QString monthTitle() const;
    QStringList weekdaySymbols() const;
    QVariantList cells() const;
    QString selectedDayTitle() const;
    QVariantList dayEvents() const;
    QString dayNote() const;
    QString accessButtonTitle() const;
    QDateTime selectedDay() const { return m_selectedDay; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    Q_INVOKABLE void today();
    Q_INVOKABLE void selectDay(const QDateTime &day);
    Q_INVOKABLE void requestAccess();

    // Blank cells before day 1: (w - f + 7) mod 7 with both weekdays numbered alike.
    static int leadingBlanks(int firstDayWeekday, int firstWeekday);
    // An event belongs to a day when it starts before the day's end and either ends after its
    // start or starts on that day (so events of no length at midnight count).
    static bool belongsToDay(const CalendarEventSummary &event, const QDate &day, const QTimeZone &zone);
    // The cells of a month: invalid dates for the blanks, then every day.
    static QList<QDate> monthDays(const QDate &anyDayOfMonth, Qt::DayOfWeek firstWeekday);
    // A start time in the locale's short form, hours and minutes only.
    static QString timeText(const QTime &time, const QLocale &locale);

Q_SIGNALS:
    void storeChanged();
    void changed();

private:
    QDate displayedDate() const;

    QPointer<CalendarStore> m_store;
    ConnectionGroup m_storeConnections;
    QDateTime m_selectedDay;
};
