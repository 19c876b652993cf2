#pragma once

#include "HardwareInfoSource.h"

// System information values the test sets; empty text and 0 read as unreadable.
class FakeHardwareInfoSource final : public HardwareInfoSource {
public:
    QString model;
    QString vendor;
    QString brand;
    int performanceLevel0 = 0;
    int performanceLevel1 = 0;
    int processors = 8;
    quint64 memory = 16ull << 30;
    std::optional<QList<QVariantMap>> accelerators = QList<QVariantMap>{};

    QString modelIdentifier() override { return model; }
    QString vendorName() override { return vendor; }
    QString processorBrand() override { return brand; }
    int logicalCPUsOfPerformanceLevel(int level) override { return level == 0 ? performanceLevel0 : performanceLevel1; }
    int processorCount() override { return processors; }
    quint64 physicalMemoryBytes() override { return memory; }
    std::optional<QList<QVariantMap>> acceleratorProperties() override { return accelerators; }
};
