#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the machine says about itself: model, processor, core counts, memory and its graphics
// accelerators. Unreadable text is empty, an unreadable count 0.
class HardwareInfoSource {
public:
    virtual ~HardwareInfoSource() = default;

    virtual QString modelIdentifier() = 0;
    // Who made the machine; empty when the system does not say.
    virtual QString vendorName() { return {}; }
    virtual QString processorBrand() = 0;
    // Logical processors of performance level 0 (fastest) or 1; 0 when the machine has no levels.
    virtual int logicalCPUsOfPerformanceLevel(int level) = 0;
    virtual int processorCount() = 0;
    virtual quint64 physicalMemoryBytes() = 0;
    // The property tables of the graphics accelerators in registry order; nothing when the
    // registry cannot be asked.
    virtual std::optional<QList<QVariantMap>> acceleratorProperties() = 0;

    // DMI, /proc/cpuinfo, sysconf and sysinfo of this machine.
    static HardwareInfoSource &shared();
};
