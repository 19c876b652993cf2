#pragma once

#include <QObject>
#include <QString>

// What the island uses of the prayer-time store, which runs from launch for the life of
// the process.
class IslandSalahSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the countdown and alert timer on the first call; later calls do nothing.
    virtual void ensureRunning() = 0;

    virtual QString restingSummary() const = 0;

    // The raw name of the prayer whose time has begun ("Fajr" … "Isha"); empty without one.
    virtual QString currentPrayerName() const = 0;
    virtual bool notchDisplayEnabled() const = 0;
    virtual bool isQazaApproaching() const = 0;
    virtual int qazaMinutesRemaining() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
