#include "FanControlMode.h"
#include "FanRPMReading.h"

#include <gtest/gtest.h>

TEST(FanRPMReading, statusFollowsSpeedAndMinimum)
{
    struct Row {
        int minRPM;
        int rpm;
        const char *status;
    };
    const Row rows[] = {
        {1200, 1250, "Whisper Quiet"}, {1200, 1251, "Active Normal"}, {1200, 0, "Whisper Quiet"},
        {0, 1500, "Whisper Quiet"}, {0, 1501, "Active Normal"}, {0, 2799, "Active Normal"},
        {0, 2800, "Elevated Flow"}, {0, 3999, "Elevated Flow"}, {0, 4000, "Maximum Turbo"},
        {3000, 3050, "Whisper Quiet"}, {3000, 3051, "Elevated Flow"}, {4500, 4551, "Maximum Turbo"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.minRPM) + " " + std::to_string(row.rpm));
        FanRPMReading fan;
        fan.minRPM = row.minRPM;
        fan.rpm = row.rpm;
        EXPECT_EQ(fan.statusDescription(), QString::fromLatin1(row.status));
    }
}

// Most drivers report no maximum (nct6775, it87, thinkpad_acpi): their fans are measured against
// the fan tool's own 6000 RPM, as the panel's slider, never left at an empty gauge.
TEST(FanRPMReading, percentOfMaxStaysWithinZeroAndOne)
{
    struct Row {
        int rpm;
        int maxRPM;
        double percent;
    };
    const Row rows[] = {{3000, 6000, 0.5}, {3000, 4000, 0.75}, {7000, 6000, 1.0}, {0, 6000, 0.0}, {6000, 6000, 1.0},
                        {3000, 0, 0.5},    {1500, 0, 0.25},   {3000, 30000, 0.5}, {9000, 0, 1.0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.rpm) + " of " + std::to_string(row.maxRPM));
        FanRPMReading fan;
        fan.rpm = row.rpm;
        fan.maxRPM = row.maxRPM;
        EXPECT_DOUBLE_EQ(fan.percentOfMax(), row.percent);
    }
}

TEST(FanControlMode, casesValuesTitlesAndIcons)
{
    struct Row {
        FanControlMode mode;
        const char *raw;
        const char *title;
        const char *icon;
    };
    const Row rows[] = {
        {FanControlMode::automatic, "Auto", "Auto (firmware)", "sparkles"},
        {FanControlMode::custom, "Custom", "Custom RPM", "slider.horizontal.3"},
        {FanControlMode::turbo, "Turbo", "Turbo 100%", "bolt.fill"},
    };
    ASSERT_EQ(FanControlModes::allCases().size(), 3);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(FanControlModes::allCases().at(qsizetype(i)), row.mode);
        EXPECT_EQ(FanControlModes::valueOf(row.mode), QString::fromLatin1(row.raw));
        EXPECT_EQ(FanControlModes::title(row.mode), QString::fromLatin1(row.title));
        EXPECT_EQ(FanControlModes::icon(row.mode), QString::fromLatin1(row.icon));
        EXPECT_EQ(FanControlModes::fromValue(QString::fromLatin1(row.raw)), row.mode);
    }
    for (const char *other : {"auto", "TURBO", "Auto ", ""})
        EXPECT_FALSE(FanControlModes::fromValue(QString::fromLatin1(other))) << other;
}
