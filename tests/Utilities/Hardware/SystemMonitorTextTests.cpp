#include "SystemMonitorText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

QList<FanRPMReading> fansAt(const std::vector<int> &speeds)
{
    QList<FanRPMReading> fans;
    for (int rpm : speeds) {
        FanRPMReading fan;
        fan.index = static_cast<int>(fans.size());
        fan.rpm = rpm;
        fans.append(fan);
    }
    return fans;
}

} // namespace

TEST(SystemMonitorText, usageDetailInBinaryUnits)
{
    const struct {
        quint64 used;
        quint64 total;
        const char *text;
    } rows[] = {
        {6ull << 30, 16ull << 30, "6 GB of 16 GB"},
        {256ull << 30, 512ull << 30, "256 GB of 512 GB"},
        {0, 0, "Zero KB of Zero KB"},
        {3ull << 29, 16ull << 30, "1.5 GB of 16 GB"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SystemMonitorText::usageDetail(row.used, row.total), QString::fromUtf8(row.text));
    }
    // Counts beyond the largest signed 64-bit value read as that value.
    const quint64 largest = std::numeric_limits<qint64>::max();
    EXPECT_EQ(SystemMonitorText::usageDetail(std::numeric_limits<quint64>::max(), std::numeric_limits<quint64>::max()),
              SystemMonitorText::usageDetail(largest, largest));
}

TEST(SystemMonitorText, systemPowerPrefersTheSystemsDraw)
{
    const struct {
        std::optional<double> system;
        std::optional<double> battery;
        const char *text;
    } rows[] = {
        {std::nullopt, std::nullopt, "—"},
        {14.24, 6.24, "14.2 W"},
        {std::nullopt, 6.24, "6.2 W"},
        {0.0, 6.24, "0.0 W"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SystemMonitorText::systemPower(row.system, row.battery), QString::fromUtf8(row.text));
    }
}

TEST(SystemMonitorText, fanSummaryForms)
{
    const struct {
        const char *tag;
        std::vector<int> fans;
        bool fanless;
        std::optional<double> cpuCelsius;
        bool fahrenheit;
        const char *summary;
    } rows[] = {
        {"fanless, no temperature", {}, true, std::nullopt, false, "Passive Cooling"},
        {"fanless with a temperature", {}, true, 41.5, false, "Passive · 41.5°C"},
        {"fanless in Fahrenheit", {}, true, 41.5, true, "Passive · 106.7°F"},
        {"fanless design with fans read", {2400}, true, 41.5, false, "2400 RPM"},
        {"no fans read", {}, false, 41.5, false, "Unavailable"},
        {"two fans", {2400, 2512}, false, std::nullopt, false, "L: 2400 · R: 2512"},
        {"one fan", {2400}, false, std::nullopt, false, "2400 RPM"},
        {"three fans", {1200, 1300, 1400}, false, std::nullopt, false, "1200 RPM · 1300 RPM · 1400 RPM"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(SystemMonitorText::fanSummary(fansAt(row.fans), row.fanless, row.cpuCelsius, row.fahrenheit),
                  QString::fromUtf8(row.summary));
    }
}

TEST(SystemMonitorText, batteryDetailAndTimeTitle)
{
    const struct {
        const char *tag;
        std::optional<int> percent;
        PowerSourceKind kind;
        const char *source;
        bool charging;
        const char *health;
        const char *detail;
        const char *timeTitle;
    } rows[] = {
        {"charging", 50, PowerSourceKind::powerAdapter, "Power adapter", true, "Good",
         "Power adapter · Charging · Good", "Time to full"},
        {"on battery", 50, PowerSourceKind::battery, "Battery", false, "Fair", "Battery · Not charging · Fair",
         "Time remaining"},
        {"on the adapter, full", 100, PowerSourceKind::powerAdapter, "Power adapter", false,
         "Not reported by the system", "Power adapter · Not charging · Not reported by the system", "Time estimate"},
        {"other source while charging", 50, PowerSourceKind::other, "UPS Power", true, "Good",
         "UPS Power · Charging · Good", "Time to full"},
        {"no stated source", 50, PowerSourceKind::unreported, "Unknown", false, "Good",
         "Unknown · Not charging · Good", "Time estimate"},
        {"no battery reading", std::nullopt, PowerSourceKind::noBattery, "No battery detected", false, "Unavailable",
         "No battery detected", "Time estimate"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        // Only another source is shown by the system's own name.
        const QString source = SystemMonitorText::powerSource(row.kind, QStringLiteral("UPS Power"));
        EXPECT_EQ(source, QString::fromUtf8(row.source));
        EXPECT_EQ(SystemMonitorText::batteryDetail(row.percent, source, row.charging, QString::fromUtf8(row.health)),
                  QString::fromUtf8(row.detail));
        EXPECT_EQ(SystemMonitorText::batteryTimeTitle(row.charging, row.kind), QString::fromUtf8(row.timeTitle));
    }
}
