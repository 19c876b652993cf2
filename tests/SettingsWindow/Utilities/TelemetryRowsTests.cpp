#include "TelemetryRows.h"

#include "HardwareGroupModel.h"
#include "UtilityStandIns.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

FanRPMReading fan(int index)
{
    FanRPMReading reading;
    reading.index = index;
    return reading;
}

} // namespace

TEST(TelemetryRows, percentages)
{
    const struct {
        QVariant percent;
        QString text;
    } rows[] = {
        {0, u"0%"_s}, {42, u"42%"_s}, {100, u"100%"_s}, {QVariant(), u"Unavailable"_s},
        {QVariant::fromValue(nullptr), u"Unavailable"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(TelemetryRows::percentText(row.percent), row.text);
    }
}

TEST(TelemetryRows, hardwareRowsLeaveOutAnUnknownGpu)
{
    EXPECT_EQ(TelemetryRows::hardwareRows(QVariant()), (QStringList{u"model"_s, u"processor"_s, u"memory"_s}));
    EXPECT_EQ(TelemetryRows::hardwareRows(10), (QStringList{u"model"_s, u"processor"_s, u"gpu"_s, u"memory"_s}));
    EXPECT_EQ(TelemetryRows::processorSubtitle(10, 4, 6), u"10 Cores (4 Performance + 6 Efficiency)"_s);
    // A processor of one kind of core is not split into "8 Performance + 0 Efficiency".
    EXPECT_EQ(TelemetryRows::processorSubtitle(8, 8, 0), u"8 Cores"_s);
    EXPECT_EQ(TelemetryRows::memoryTitle(true), u"Unified Memory"_s);
    EXPECT_EQ(TelemetryRows::memoryTitle(false), u"Memory"_s);
}

TEST(TelemetryRows, coolingVariant)
{
    const struct {
        int fans;
        bool fanless;
        const char *variant;
    } rows[] = {
        {0, false, "unavailable"}, {0, true, "fanless"}, {1, false, "fans"},
        {2, true, "fans"}, // reported fans win over a fanless profile
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.variant);
        EXPECT_EQ(TelemetryRows::coolingVariant(row.fans, row.fanless), QString::fromLatin1(row.variant));
    }
}

TEST(TelemetryRows, fanDividersSitOnlyBetweenFans)
{
    const struct {
        const char *tag;
        QList<FanRPMReading> fans;
        QList<bool> dividers;
    } rows[] = {
        {"one fan", {fan(0)}, {false}},
        {"two fans", {fan(0), fan(1)}, {true, false}},
        {"three fans", {fan(0), fan(1), fan(2)}, {true, true, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(TelemetryRows::fanDividers(row.fans), row.dividers);
    }
    EXPECT_EQ(TelemetryRows::fanSubtitle(1200, 5800, 2000), u"Min: 1200 · Max: 5800 · Target: 2000 RPM"_s);
    // A limit the driver does not report reads as the island's fan card reads it, never "0".
    EXPECT_EQ(TelemetryRows::fanSubtitle(1200, 0, 2000), u"Min: 1200 · Max: — · Target: 2000 RPM"_s);
    EXPECT_EQ(TelemetryRows::fanSubtitle(0, 0, 1800), u"Min: — · Max: — · Target: 1800 RPM"_s);
}

TEST(TelemetryRows, thermalRowsFollowKnownValues)
{
    const QVariant none;
    const struct {
        const char *tag;
        QVariant cpu, battery, system, live;
        QStringList rows;
    } rows[] = {
        {"nothing known", none, none, none, none, {u"thermalPressure"_s}},
        {"everything known", 55.0, 31.0, 12.5, 9.0,
         {u"cpuTemperature"_s, u"batteryTemperature"_s, u"power"_s, u"thermalPressure"_s}},
        {"only the battery's live power", none, none, none, 9.0, {u"power"_s, u"thermalPressure"_s}},
        {"only the battery temperature", none, 31.0, none, none, {u"batteryTemperature"_s, u"thermalPressure"_s}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(TelemetryRows::thermalRows(row.cpu, row.battery, row.system, row.live), row.rows);
    }
}

// The cooling card follows the monitor's readings: a fan's new speed changes its row in place, a
// fan that comes or goes is one row inserted or removed, and the last fan has no divider.
TEST(HardwareGroupModel, fanRowsChangeInPlaceAndSayHowTheComputerIsCooled)
{
    OwnUtilityStandIns own;
    FakeHwmonFans &hwmon = own.stores.hwmon;
    SystemMonitorStore &monitor = *own.stores.monitor;
    HardwareGroupModel group;
    group.bind(&monitor);
    EXPECT_EQ(group.cooling(), u"unavailable"_s);
    EXPECT_EQ(group.fans()->count(), 0);

    hwmon.setFans({{2100, 1500, 5900, 2100}, {2200, 1400, 6000, 2200}});
    monitor.refresh();
    EXPECT_EQ(group.cooling(), u"fans"_s);
    ASSERT_EQ(group.fans()->count(), 2);
    EXPECT_EQ(group.fans()->value(0, u"readout"_s).toString(), u"2100 RPM"_s);
    EXPECT_EQ(group.fans()->value(0, u"subtitle"_s).toString(), u"Min: 1500 · Max: 5900 · Target: 2100 RPM"_s);
    EXPECT_TRUE(group.fans()->value(0, u"dividerAfter"_s).toBool());
    EXPECT_FALSE(group.fans()->value(1, u"dividerAfter"_s).toBool());

    QSignalSpy changed(group.fans(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(group.fans(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(group.fans(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(group.fans(), &QAbstractItemModel::modelReset);
    hwmon.setFans({{2400, 1500, 5900, 2100}, {2200, 1400, 6000, 2200}});
    monitor.refresh();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(group.fans()->value(0, u"readout"_s).toString(), u"2400 RPM"_s);

    hwmon.setFans({{2400, 1500, 5900, 2100}, {2200, 1400, 6000, 2200}, {900}});
    monitor.refresh();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(group.fans()->value(1, u"dividerAfter"_s).toBool());
    hwmon.setFans({});
    monitor.refresh();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(group.cooling(), u"unavailable"_s);
}
