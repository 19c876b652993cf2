#pragma once

#include "SMCFanSensorSource.h"
#include "SimulatedSMCDevice.h"
#include "SimulatedSMCService.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// A simulated controller in a scratch folder and test-side encoders for filling it; the codec
// itself is checked on golden bytes.
using Bytes = std::vector<std::uint8_t>;

namespace SimulatedSMCFixture {

inline Bytes fpe2(double rpm)
{
    const auto raw = static_cast<std::uint16_t>(rpm * 4);
    return {static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw)};
}

inline Bytes flt(float value)
{
    const auto raw = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw >> 16),
            static_cast<std::uint8_t>(raw >> 24)};
}

inline Bytes sp78(double celsius)
{
    const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(celsius * 256));
    return {static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw)};
}

inline void addFan(SimulatedSMCDevice &device, int index, double actual, double minimum, double maximum, double target)
{
    const std::string prefix = "F" + std::to_string(index);
    device.setKey(prefix + "Ac", "fpe2", fpe2(actual));
    device.setKey(prefix + "Mn", "fpe2", fpe2(minimum));
    device.setKey(prefix + "Mx", "fpe2", fpe2(maximum));
    device.setKey(prefix + "Tg", "fpe2", fpe2(target));
}


class SimulatedController {
public:
    SimulatedController() : m_service(path()), m_fans(m_service) {}
    // The file name the test build of the fan tool opens in its working directory.
    std::string path() const { return (m_folder.path() + QStringLiteral("/simulated-smc")).toStdString(); }
    QString folder() const { return m_folder.path(); }
    void install(const SimulatedSMCDevice &device) { ASSERT_TRUE(device.save(path())); }
    SimulatedSMCDevice device() const { return SimulatedSMCDevice::load(path()).value_or(SimulatedSMCDevice()); }
    SimulatedSMCService &service() { return m_service; }
    // The readings the application takes, from what the controller holds.
    SMCFanSensorSource &fans() { return m_fans; }

private:
    QTemporaryDir m_folder;
    SimulatedSMCService m_service;
    SMCFanSensorSource m_fans;
};

} // namespace SimulatedSMCFixture

using namespace SimulatedSMCFixture;
