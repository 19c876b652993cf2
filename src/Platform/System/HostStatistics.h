#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// The machine-wide counters the system monitor samples: processor ticks, memory, the root volume
// and the thermal state. Every reading may fail; a failure is an absent value.
class HostStatistics {
public:
    // Processor tick counters in the order user, system, idle, nice.
    using CPUTicks = std::array<quint64, 4>;
    // As df reads a volume: the blocks reserved for root are free but not available.
    struct VolumeSpace {
        quint64 size = 0;       // bytes
        quint64 free = 0;       // bytes, reserve included
        quint64 available = 0;  // bytes an ordinary user may still write
    };
    // 0 nominal, 1 fair, 2 serious, 3 critical; unknown where no thermal zone reports a temperature.
    enum ThermalState : int { unknown = -1, nominal = 0, fair = 1, serious = 2, critical = 3 };

    virtual ~HostStatistics() = default;

    virtual std::optional<CPUTicks> cpuTicks() = 0;
    // Memory in use, bytes; not capped at the physical memory.
    virtual std::optional<quint64> usedMemoryBytes() = 0;
    virtual quint64 physicalMemoryBytes() = 0;
    virtual std::optional<VolumeSpace> rootVolume() = 0;
    virtual int thermalState() = 0;

    // /proc, /sys and statvfs of this machine.
    static HostStatistics &shared();
};
