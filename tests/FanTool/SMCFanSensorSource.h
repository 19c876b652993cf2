#pragma once

#include "FanSensorSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SMCConnection;
class SMCService;

// Fans, temperatures and power read through the fan tool's controller keys: what a test's
// simulated controller holds, as the fan tool itself sees it. Each reading opens and closes its own
// connection and never writes to it.
class SMCFanSensorSource final : public FanSensorSource {
public:
    explicit SMCFanSensorSource(SMCService &service) : m_service(service) {}

    // At most 8 fans in index order; empty when the controller, its fan count or every fan is unreadable.
    QList<FanRPMReading> readFans() override;
    ThermalAndPowerReading readThermalsAndPower() override;

    struct KeyValue {
        std::string type;
        std::vector<std::uint8_t> bytes;
    };
    // Key information, then the value: two exchanges, one when the information fails, none for a
    // key that is not four bytes.
    static std::optional<KeyValue> readKey(const std::string &key, SMCConnection &connection);

private:
    SMCService &m_service;
};
