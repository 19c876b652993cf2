#pragma once

#include "HardwareInfoSource.h"

// The model is the DMI product name and the vendor the DMI system vendor, the brand the first
// "model name" of /proc/cpuinfo. Performance levels come from the kernel's core types: Intel hybrid
// parts list their cores under cpu_core and cpu_atom, ARM big.LITTLE parts differ in cpu_capacity;
// on other machines every processor is of level 0. Linux has no accelerator registry with core
// counts, so that reads as none.
class LinuxHardwareInfoSource final : public HardwareInfoSource {
public:
    struct Paths {
        QString productName = QStringLiteral("/sys/class/dmi/id/product_name");
        QString cpuinfo = QStringLiteral("/proc/cpuinfo");
        QString vendorName = QStringLiteral("/sys/class/dmi/id/sys_vendor");
        QString devices = QStringLiteral("/sys/devices");
    };
    LinuxHardwareInfoSource() = default;
    explicit LinuxHardwareInfoSource(Paths paths) : m_paths(std::move(paths)) {}

    QString modelIdentifier() override;
    QString vendorName() override;
    QString processorBrand() override;
    int logicalCPUsOfPerformanceLevel(int level) override;
    int processorCount() override;
    quint64 physicalMemoryBytes() override;
    std::optional<QList<QVariantMap>> acceleratorProperties() override { return QList<QVariantMap>{}; }

    // Processors named by a kernel CPU list such as "0-7,16,18-19"; nothing when it does not parse.
    static std::optional<int> cpuListCount(const QByteArray &list);

private:
    struct Levels {
        int performance = 0;
        int efficiency = 0;
    };
    std::optional<Levels> hybridLevels() const;

    Paths m_paths;
};
