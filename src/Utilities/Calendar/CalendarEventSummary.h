#pragma once

#include "CalendarSource.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>

#include <optional>
#include <utility>

// One calendar event as the views show it.
struct CalendarEventSummary {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QString> location;

    // In the upcoming list: the service's identifier, or a new UUID when it has none.
    static CalendarEventSummary forUpcoming(const CalendarEventRecord &record);
    // In the month list: the identifier, "-", and the start in seconds since 1970 written as the
    // shortest decimal with ".0" after a whole number, so repeated occurrences differ.
    static CalendarEventSummary forMonth(const CalendarEventRecord &record);
    QVariantMap toVariant() const;
    // The first and last day the event falls on in `zone`: it starts before the day ends and
    // either ends after the day starts or starts on that day (so events of no length at midnight
    // count).
    std::pair<QDate, QDate> daySpan(const QTimeZone &zone) const;
};
