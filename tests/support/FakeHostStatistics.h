#pragma once

#include "HostStatistics.h"

// Counters the test sets; an absent value is a failed reading. Counts the readings.
class FakeHostStatistics final : public HostStatistics {
public:
    std::optional<CPUTicks> ticks;
    std::optional<quint64> usedMemory;
    quint64 physicalMemory = 16ull << 30;
    std::optional<VolumeSpace> volume;
    int thermal = nominal;
    int cpuReads = 0;

    std::optional<CPUTicks> cpuTicks() override
    {
        ++cpuReads;
        return ticks;
    }
    std::optional<quint64> usedMemoryBytes() override { return usedMemory; }
    quint64 physicalMemoryBytes() override { return physicalMemory; }
    std::optional<VolumeSpace> rootVolume() override { return volume; }
    int thermalState() override { return thermal; }
};
