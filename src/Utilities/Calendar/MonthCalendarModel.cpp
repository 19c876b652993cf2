#include "MonthCalendarModel.h"

#include "CalendarStore.h"
#include "ShortTime.h"

#include <QRegularExpression>

MonthCalendarModel::MonthCalendarModel(QObject *parent)
    : QObject(parent)
{
    using Model = MonthCalendarModel;
    m_derived.add(this, &Model::monthTitle, &Model::monthTitleChanged);
    m_derived.add(this, &Model::weekdaySymbols, &Model::weekdaySymbolsChanged);
    m_derived.add(this, &Model::selectedDayTitle, &Model::selectedDayTitleChanged);
    m_derived.add(this, &Model::dayNote, &Model::dayNoteChanged);
    m_derived.add(this, &Model::accessButtonTitle, &Model::accessButtonTitleChanged);
    update();
}

void MonthCalendarModel::update()
{
    m_cells.setRows(cellValues());
    m_dayEvents.setRows(dayEventValues());
    m_derived.update();
}

void MonthCalendarModel::setSelectedDay(const QDateTime &day)
{
    m_selectedDay = day;
    update();
}

void MonthCalendarModel::setStore(CalendarStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_storeConnections.disconnectAll();
    m_storeConnections.connectEach(
        store,
        {&CalendarStore::displayedMonthChanged, &CalendarStore::monthEventsChanged,
         &CalendarStore::calendarAccessGrantedChanged, &CalendarStore::calendarMessageChanged,
         &CalendarStore::requestingCalendarAccessChanged},
        this, &MonthCalendarModel::update);
    if (store)
        m_selectedDay = store->now();
    Q_EMIT storeChanged();
    update();
}

int MonthCalendarModel::leadingBlanks(int firstDayWeekday, int firstWeekday)
{
    return (firstDayWeekday - firstWeekday + 7) % 7;
}

bool MonthCalendarModel::belongsToDay(const CalendarEventSummary &event, const QDate &day, const QTimeZone &zone)
{
    const auto [first, last] = event.daySpan(zone);
    return day.isValid() && first <= day && day <= last;
}

QList<QDate> MonthCalendarModel::monthDays(const QDate &anyDayOfMonth, Qt::DayOfWeek firstWeekday)
{
    QList<QDate> days;
    if (!anyDayOfMonth.isValid())
        return days;
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    for (int i = 0; i < leadingBlanks(first.dayOfWeek(), int(firstWeekday)); ++i)
        days.append(QDate());
    for (int d = 1; d <= first.daysInMonth(); ++d)
        days.append(first.addDays(d - 1));
    return days;
}

QDate MonthCalendarModel::displayedDate() const
{
    return m_store ? m_store->displayedMonth().toTimeZone(m_store->timeZone()).date() : QDate();
}

QString MonthCalendarModel::monthTitle() const
{
    if (!m_store)
        return QString();
    return m_store->locale().toString(displayedDate(), QStringLiteral("MMMM yyyy"));
}

QStringList MonthCalendarModel::weekdaySymbols() const
{
    QStringList symbols;
    if (!m_store)
        return symbols;
    const QLocale locale = m_store->locale();
    const int first = int(locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i)
        symbols.append(locale.standaloneDayName((first - 1 + i) % 7 + 1, QLocale::NarrowFormat));
    return symbols;
}

QList<QVariantMap> MonthCalendarModel::cellValues() const
{
    QList<QVariantMap> cells;
    if (!m_store)
        return cells;
    const QTimeZone zone = m_store->timeZone();
    const QDate today = m_store->now().date();
    const QDate selected = m_selectedDay.toTimeZone(zone).date();
    const bool granted = m_store->calendarAccessGranted();
    for (const QDate &day : monthDays(displayedDate(), m_store->locale().firstDayOfWeek())) {
        if (!day.isValid()) {
            // A blank keeps its place: the next month's blanks are the same cells.
            cells.append({{QStringLiteral("key"), QStringLiteral("blank %1").arg(cells.size())},
                          {QStringLiteral("isBlank"), true},
                          {QStringLiteral("day"), 0},
                          {QStringLiteral("date"), QDateTime()},
                          {QStringLiteral("isToday"), false},
                          {QStringLiteral("isSelected"), false},
                          {QStringLiteral("hasEvents"), false}});
            continue;
        }
        const bool hasEvents = granted && m_store->hasMonthEventsOn(day);
        cells.append({{QStringLiteral("key"), day.toString(Qt::ISODate)},
                      {QStringLiteral("isBlank"), false},
                      {QStringLiteral("day"), day.day()},
                      {QStringLiteral("date"), day.startOfDay(zone)},
                      {QStringLiteral("isToday"), day == today},
                      {QStringLiteral("isSelected"), day == selected},
                      {QStringLiteral("hasEvents"), hasEvents}});
    }
    return cells;
}

QString MonthCalendarModel::selectedDayTitle() const
{
    if (!m_store)
        return QString();
    return m_store->locale().toString(m_selectedDay.toTimeZone(m_store->timeZone()).date(), QLocale::LongFormat);
}

QList<QVariantMap> MonthCalendarModel::dayEventValues() const
{
    QList<QVariantMap> rows;
    if (!m_store)
        return rows;
    const QTimeZone zone = m_store->timeZone();
    const QDate selected = m_selectedDay.toTimeZone(zone).date();
    for (const CalendarEventSummary &event : m_store->monthEventsOn(selected)) {
        const QString time = event.isAllDay
            ? QStringLiteral("All day")
            : timeText(event.start.toTimeZone(zone).time(), m_store->locale());
        rows.append({{QStringLiteral("id"), event.id},
                                {QStringLiteral("timeText"), time},
                                {QStringLiteral("title"), event.title}});
    }
    return rows;
}

QString MonthCalendarModel::dayNote() const
{
    return m_store ? m_store->dayNote(m_selectedDay.toTimeZone(m_store->timeZone()).date()) : QString();
}

QString MonthCalendarModel::accessButtonTitle() const
{
    return m_store ? m_store->islandAccessButtonTitle() : QStringLiteral("Allow Calendar access");
}

void MonthCalendarModel::appear()
{
    if (!m_store)
        return;
    // Opened again it starts as new, at today in today's month, whichever month it left at.
    m_selectedDay = m_store->now();
    m_store->refreshFromTodaysMonth();
    update();
}

void MonthCalendarModel::previousMonth()
{
    if (!m_store)
        return;
    m_store->moveMonth(-1);
    setSelectedDay(m_store->displayedMonth());
}

void MonthCalendarModel::nextMonth()
{
    if (!m_store)
        return;
    m_store->moveMonth(1);
    setSelectedDay(m_store->displayedMonth());
}

void MonthCalendarModel::today()
{
    if (!m_store)
        return;
    setSelectedDay(m_store->now());
    m_store->loadMonth(m_selectedDay);
}

void MonthCalendarModel::selectDay(const QDateTime &day)
{
    setSelectedDay(day);
}

void MonthCalendarModel::requestAccess()
{
    if (m_store)
        m_store->requestCalendarAccess();
}

QString MonthCalendarModel::timeText(const QTime &time, const QLocale &locale)
{
    return ShortTime::text(time, locale);
}
