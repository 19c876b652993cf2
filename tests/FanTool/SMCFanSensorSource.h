#pragma once

#include "BatteryHardwareReading.h"
#include "FanRPMReading.h"
#include "ThermalAndPowerReading.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SMCConnection;
class SMCService;

// Synchronous readers without state; each reading opens and closes its own connection to the
// controller and never writes to it. The overloads without a service read the kernel's hardware
// monitors under /sys.
namespace HardwareReader {

// At most 8 fans in index order; empty when the controller, its fan count or every fan is unreadable.
QList<FanRPMReading> readFanSpeeds(SMCService &service);
QList<FanRPMReading> readFanSpeeds();
ThermalAndPowerReading readThermalsAndPower(SMCService &service);
ThermalAndPowerReading readThermalsAndPower();
// The first battery among the power supplies under `powerSupplyRoot` (sysfs layout).
BatteryHardwareReading readBatteryHardware(const QString &powerSupplyRoot);
BatteryHardwareReading readBatteryHardware();

struct KeyValue {
    std::string type;
    std::vector<std::uint8_t> bytes;
};
// Key information, then the value: two exchanges, one when the information fails, none for a
// key that is not four bytes.
std::optional<KeyValue> readKey(const std::string &key, SMCConnection &connection);

} // namespace HardwareReader
