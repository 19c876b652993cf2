#pragma once

#include "ConnectionGroup.h"
#include "DerivedProperties.h"
#include "KeyedListModel.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

class CalendarStore;
struct CalendarEventSummary;

// What the month panel shows: the month title, weekday header, day cells with today, selection
// and event dots, the picked day's events, and the access row when the calendars are closed. Each
// property is announced on its own signal when it changed; cells and events change in place.
class MonthCalendarModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(CalendarStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthTitleChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY weekdaySymbolsChanged)
    // One cell per place of the month's grid, keyed by its day (a blank by its place): key,
    // isBlank, day, date, isToday, isSelected, hasEvents.
    Q_PROPERTY(KeyedListModel *cells READ cells CONSTANT)
    Q_PROPERTY(QString selectedDayTitle READ selectedDayTitle NOTIFY selectedDayTitleChanged)
    // The picked day's events: id, timeText, title.
    Q_PROPERTY(KeyedListModel *dayEvents READ dayEvents CONSTANT)
    // Under the day's events: that it has none, or that only some could be read.
    Q_PROPERTY(QString dayNote READ dayNote NOTIFY dayNoteChanged)
    Q_PROPERTY(QString accessButtonTitle READ accessButtonTitle NOTIFY accessButtonTitleChanged)

public:
    explicit MonthCalendarModel(QObject *parent = nullptr);

    CalendarStore *store() const { return m_store; }
    void setStore(CalendarStore *store);

    QString monthTitle() const;
    QStringList weekdaySymbols() const;
    KeyedListModel *cells() { return &m_cells; }
    QString selectedDayTitle() const;
    KeyedListModel *dayEvents() { return &m_dayEvents; }
    QString dayNote() const;
    QString accessButtonTitle() const;
    QDateTime selectedDay() const { return m_selectedDay; }

    // The panel came on screen: today's month is shown, today is picked and the calendars are
    // read again. A view's model appears as the view's creation completes.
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

    void classBegin() override {}
    void componentComplete() override { appear(); }

Q_SIGNALS:
    void storeChanged();
    void monthTitleChanged();
    void weekdaySymbolsChanged();
    void selectedDayTitleChanged();
    void dayNoteChanged();
    void accessButtonTitleChanged();

private:
    QDate displayedDate() const;
    // Announces what changed since the last look and brings the rows up to date.
    void update();
    QList<QVariantMap> cellValues() const;
    QList<QVariantMap> dayEventValues() const;
    void setSelectedDay(const QDateTime &day);

    QPointer<CalendarStore> m_store;
    ConnectionGroup m_storeConnections;
    QDateTime m_selectedDay;
    DerivedProperties m_derived;
    KeyedListModel m_cells{{"key", "isBlank", "day", "date", "isToday", "isSelected", "hasEvents"}, "key", this};
    KeyedListModel m_dayEvents{{"id", "timeText", "title"}, "id", this};
};
