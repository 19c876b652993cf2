#pragma once

#include <QObject>
#include <QString>

#include <QDateTime>

#include <optional>

// What the island uses of the calendar-and-weather store.
class IslandCalendarWeatherSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct EventSummary {
        QString title;
        QDateTime start;
    };

    virtual void refreshCalendar() = 0;
    // With ifStale, fetches only when the last fetch is old enough.
    virtual void refreshSavedWeather(bool ifStale) = 0;

    // The soonest upcoming event; absent without events.
    virtual std::optional<EventSummary> firstEvent() const = 0;
    virtual QString weatherLocation() const = 0;
    virtual QString temperature() const = 0;
    virtual QString condition() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
