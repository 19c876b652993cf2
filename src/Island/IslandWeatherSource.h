#pragma once

#include <QObject>
#include <QString>

// What the island uses of the saved city's weather store.
class IslandWeatherSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // With ifStale, fetches only when the last fetch is old enough.
    virtual void refreshSavedWeather(bool ifStale) = 0;

    // Empty while no city is saved.
    virtual QString weatherLocation() const = 0;
    virtual QString temperature() const = 0;
    virtual QString condition() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
