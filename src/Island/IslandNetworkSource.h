#pragma once

#include <QObject>
#include <QString>

// What the island uses of the network monitor.
class IslandNetworkSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;

    // "—" (U+2014) while no address is known.
    virtual QString localIPAddress() const = 0;
    virtual QString downloadSpeedText() const = 0;
    virtual QString uploadSpeedText() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
