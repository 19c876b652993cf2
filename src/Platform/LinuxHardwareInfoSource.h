#pragma once

#include "HardwareInfoSource.h"

// The model is the DMI product name and the vendor the DMI system vendor, the brand the first "model name" of /proc/cpuinfo; Linux
// has no performance levels and no accelerator registry with core counts, so those read as none.
class LinuxHardwareInfoSource final : public HardwareInfoSource {
public:
    struct Paths {
        QString productName = QStringLiteral("/sys/class/dmi/id/product_name");
        QString cpuinfo = QStringLiteral("/proc/cpuinfo");
        QString vendorName = QStringLiteral("/sys/class/dmi/id/sys_vendor");
    };
    LinuxHardwareInfoSource() = default;
    explicit LinuxHardwareInfoSource(Paths paths) : m_paths(std::move(paths)) {}

    QString modelIdentifier() override;
    QString vendorName() override;
    QString processorBrand() override;
    int logicalCPUsOfPerformanceLevel(int) override { return 0; }
    int processorCount() override;
    quint64 physicalMemoryBytes() override;
    std::optional<QList<QVariantMap>> acceleratorProperties() override { return QList<QVariantMap>{}; }

private:
    Paths m_paths;
};
