#pragma once

#include "FanRPMReading.h"
#include "ThermalAndPowerReading.h"

#include <QList>

// The machine's fans, temperatures and power draw, read afresh on every call and never written.
class FanSensorSource {
public:
    virtual ~FanSensorSource() = default;
    // At most 8 fans in index order; empty when no fan is readable.
    virtual QList<FanRPMReading> readFans() = 0;
    virtual ThermalAndPowerReading readThermalsAndPower() = 0;
};
