#pragma once

#include "HostStatistics.h"

#include <QString>

struct statvfs;

// The counters of a Linux machine: /proc/stat, /proc/meminfo, statvfs of the root volume and the
// thermal zones under /sys/class/thermal. The roots are settings so that tests read fixture trees.
class ProcfsHostStatistics final : public HostStatistics {
public:
    struct Paths {
        QString proc = QStringLiteral("/proc");
        QString thermal = QStringLiteral("/sys/class/thermal");
        QString rootVolume = QStringLiteral("/");
    };
    ProcfsHostStatistics() = default;
    explicit ProcfsHostStatistics(Paths paths) : m_paths(std::move(paths)) {}

    std::optional<CPUTicks> cpuTicks() override;
    std::optional<quint64> usedMemoryBytes() override;
    quint64 physicalMemoryBytes() override;
    std::optional<VolumeSpace> rootVolume() override;
    int thermalState() override;

    static VolumeSpace volumeSpace(const struct statvfs &info);

private:
    Paths m_paths;
};
