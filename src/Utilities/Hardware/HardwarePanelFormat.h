#pragma once

#include "HardwareProfile.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class SystemMonitorStore;

// The decisions, texts and numbers of the fan and hardware panel, computed from the store.
namespace HardwarePanelFormat {

struct MetricCard {
    QString icon;
    QColor iconColor;
    QString title;
    QString value;
    QString badge;
    QColor badgeColor;

    QVariantMap toMap() const;
    bool operator==(const MetricCard &) const = default;
};

struct SpecRow {
    QString label;
    QString value;
    bool operator==(const SpecRow &) const = default;
};

// The verdict compares Celsius at 60, 75 and 88; the colour steps are 65 and 80.
QString cpuTempStatusText(std::optional<double> celsius);
QColor cpuTempColor(std::optional<double> celsius);
MetricCard cpuCard(const SystemMonitorStore &monitor);
MetricCard thermalCard(const SystemMonitorStore &monitor);
MetricCard powerCard(const SystemMonitorStore &monitor);
MetricCard batteryCard(const SystemMonitorStore &monitor);
QList<SpecRow> specRows(const SystemMonitorStore &monitor);

// Fans from 3501 rpm on are drawn in orange.
constexpr int hotFanRPM = 3501;
bool fanIsHot(int rpm);
// The fan icon's rotation in degrees at `secondsSinceReferenceDate` (since 2001-01-01 UTC).
double fanAngle(double secondsSinceReferenceDate, int rpm);
// The speed bar's filled width; never below a 6-point stub.
double fanBarWidth(double trackWidth, double percentOfMax);

} // namespace HardwarePanelFormat
