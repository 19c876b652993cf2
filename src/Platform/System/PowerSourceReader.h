#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

// The machine's power sources, each as a description keyed like the system's power-source
// dictionary: "Current Capacity", "Max Capacity" and "DesignCapacity" (one unit per source),
// "Is Charging", "Power Source State" ("AC Power" or "Battery Power"), "BatteryHealth",
// "Time to Full Charge" and "Time to Empty" (minutes). A key is left out when it is unknown.
class PowerSourceReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empty when there is no battery or the power service cannot be asked.
    virtual QList<QVariantMap> powerSources() = 0;
    // Follows changes from now on; false when the service cannot be followed (asked again on the
    // next call).
    virtual bool startChangeNotifications() = 0;

    // UPower on the system bus.
    static PowerSourceReader *shared();

Q_SIGNALS:
    void powerSourcesChanged();
};
