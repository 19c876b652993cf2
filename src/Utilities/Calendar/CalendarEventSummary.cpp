#include "CalendarEventSummary.h"

#include "WeatherCondition.h"

#include <QUuid>

namespace {
CalendarEventSummary converted(const CalendarEventRecord &record, const QString &id)
{
    return {id, record.title ? *record.title : QStringLiteral("Untitled event"), record.start, record.end,
            record.isAllDay, record.location};
}
} // namespace

CalendarEventSummary CalendarEventSummary::forUpcoming(const CalendarEventRecord &record)
{
    const QString id = record.identifier.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                   : record.identifier;
    return converted(record, id);
}

CalendarEventSummary CalendarEventSummary::forMonth(const CalendarEventRecord &record)
{
    const QString identifier = record.identifier.isEmpty()
        ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : record.identifier;
    QString seconds = WeatherText::shortestDecimal(record.start.toMSecsSinceEpoch() / 1000.0);
    if (!seconds.contains(QLatin1Char('.')) && !seconds.contains(QLatin1Char('e')))
        seconds += QStringLiteral(".0");
    return converted(record, identifier + QLatin1Char('-') + seconds);
}

QVariantMap CalendarEventSummary::toVariant() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end},
            {QStringLiteral("isAllDay"), isAllDay},
            {QStringLiteral("location"), location ? QVariant(*location) : QVariant()}};
}

std::pair<QDate, QDate> CalendarEventSummary::daySpan(const QTimeZone &zone) const
{
    const QDate first = start.toTimeZone(zone).date();
    // The day of its last moment: an event that ends at midnight does not reach the next day.
    const QDate last = end > start ? end.addMSecs(-1).toTimeZone(zone).date() : first;
    return {first, std::max(first, last)};
}
