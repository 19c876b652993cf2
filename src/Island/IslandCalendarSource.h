#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// What the island uses of the calendar store.
class IslandCalendarSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct EventSummary {
        QString title;
        QDateTime start;
    };

    virtual void refreshCalendar() = 0;
    // The soonest upcoming event; absent without events.
    virtual std::optional<EventSummary> firstEvent() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
