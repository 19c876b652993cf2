#pragma once

#include "BatteryHardwareReading.h"

#include <QString>

// The battery's own counters from the kernel's power-supply class (sysfs layout): the first
// supply of type "Battery" under the root, read afresh on every call.
class PowerSupplySource {
public:
    explicit PowerSupplySource(QString root = QStringLiteral("/sys/class/power_supply"));
    BatteryHardwareReading readBattery() const;

private:
    QString m_root;
};
