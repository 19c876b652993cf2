#include "FakeHardwareInfoSource.h"
#include "FakeHostStatistics.h"
#include "FakeHwmonTree.h"
#include "FakePowerSourceReader.h"
#include "HardwarePanelFormat.h"
#include "HwmonFanSource.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace std::chrono_literals;
using Layout = FakeHwmonTree::Layout;

namespace {

struct HwmonFan {
    const char *name;
    int rpm;
    int minimum;
    int maximum;
    int target;
};

void expectNear(std::optional<double> actual, std::optional<double> expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-6);
    }
}

} // namespace

// What the reader makes of each kind of tree: fans with their drivers' labels or the positional
// names, the processor temperature by label or driver, battery and power where reported.
TEST(HwmonFanSource, fansTemperaturesAndPowerFromEachKindOfTree)
{
    struct Row {
        const char *tag;
        Layout layout;
        std::vector<HwmonFan> fans;
        std::optional<double> cpu;
        std::optional<double> battery;
        std::optional<double> systemPower;
        std::optional<double> chargerPower;
    };
    const Row rows[] = {
        // The controller's processor keys win over coretemp; TB0T at 85 is implausible.
        {"applesmc", Layout::appleSMC,
         {{"Left side", 2000, 1200, 6200, 1200}, {"Right side", 2100, 1300, 6500, 1300}}, 56.0, 31.5, {}, {}},
        {"Apple-silicon SMC", Layout::appleSilicon, {{"Fan", 2300, 1000, 4900, 2300}}, 48.0, {}, 12.5, 30.25},
        // The disabled header is left out; a fan without a readable target reads its speed as one;
        // fan1_min (300) is the chip's alarm threshold, no minimum speed.
        {"pwm-only mainboard", Layout::pwmMainboard,
         {{"Fan 1", 900, 0, 0, 900}, {"Fan 2", 1400, 0, 2800, 1400}, {"Fan 3", 0, 0, 0, 0}}, 66.0, {}, {}, {}},
        {"read-only laptop", Layout::readOnlyLaptop, {{"Main Fan", 2900, 0, 0, 2900}}, 52.0, 30.0, {}, {}},
        // A thermal zone is not the processor.
        {"no fans", Layout::noFans, {}, {}, {}, {}, {}},
        {"no hardware monitors", Layout::noHwmon, {}, {}, {}, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir folder;
        FakeHwmonTree tree(folder.path().toStdString());
        tree.build(row.layout);
        HwmonFanSource source(tree.root());

        const QList<FanRPMReading> fans = source.readFans();
        ASSERT_EQ(fans.size(), qsizetype(row.fans.size()));
        for (qsizetype i = 0; i < fans.size(); ++i) {
            const HwmonFan &expected = row.fans[static_cast<std::size_t>(i)];
            EXPECT_EQ(fans[i].index, i);
            EXPECT_EQ(fans[i].name, QString::fromUtf8(expected.name));
            EXPECT_EQ(fans[i].rpm, expected.rpm);
            EXPECT_EQ(fans[i].minRPM, expected.minimum);
            EXPECT_EQ(fans[i].maxRPM, expected.maximum);
            EXPECT_EQ(fans[i].targetRPM, expected.target);
        }

        const ThermalAndPowerReading thermals = source.readThermalsAndPower();
        expectNear(thermals.cpuTemperatureCelsius, row.cpu);
        expectNear(thermals.batteryTemperatureCelsius, row.battery);
        expectNear(thermals.systemPowerWatts, row.systemPower);
        expectNear(thermals.chargerPowerWatts, row.chargerPower);
        // Reading never changes a file.
        const auto before = tree.snapshot();
        source.readFans();
        EXPECT_EQ(tree.snapshot(), before);
    }
}

TEST(HwmonFanSource, everyReadableTemperatureIsListedUnderItsDriversName)
{
    QTemporaryDir folder;
    FakeHwmonTree tree(folder.path().toStdString());
    tree.build(Layout::readOnlyLaptop);
    FakeHwmonTree::set(tree.root() / "sys/class/hwmon/hwmon1", "temp2_input", "not a number");
    HwmonFanSource source(tree.root());

    const QList<ListedTemperature> expected{{QStringLiteral("thinkpad temp1"), 47.0},
                                            {QStringLiteral("Package id 0"), 52.0},
                                            {QStringLiteral("BAT0 temp1"), 30.0}};
    EXPECT_EQ(source.readThermalsAndPower().listedTemperatures, expected);
}

// Two chips that give one label (two NVMe drives' "Composite") are told apart by driver, and by
// the kernel's order where the driver is the same; a label given once stays as it is.
TEST(HwmonFanSource, sameLabelsOnTwoChipsNameTheirDriver)
{
    QTemporaryDir folder;
    FakeHwmonTree tree(folder.path().toStdString());
    for (const auto &[number, driver] : {std::pair{0, "nvme"}, std::pair{1, "nvme"}, std::pair{2, "drivetemp"}}) {
        const auto chip = tree.addChip(number, driver);
        FakeHwmonTree::set(chip, "temp1_label", "Composite");
        FakeHwmonTree::set(chip, "temp1_input", std::to_string(40000 + number * 1000));
    }
    FakeHwmonTree::set(tree.root() / "sys/class/hwmon/hwmon0", "temp2_label", "Sensor 1");
    FakeHwmonTree::set(tree.root() / "sys/class/hwmon/hwmon0", "temp2_input", "45000");
    HwmonFanSource source(tree.root());

    const QList<ListedTemperature> expected{{QStringLiteral("Composite (nvme 1)"), 40.0},
                                            {QStringLiteral("Sensor 1"), 45.0},
                                            {QStringLiteral("Composite (nvme 2)"), 41.0},
                                            {QStringLiteral("Composite (drivetemp)"), 42.0}};
    EXPECT_EQ(source.readThermalsAndPower().listedTemperatures, expected);
}

TEST(HwmonFanSource, theSystemMonitorFollowsTheTreeEveryThreeSeconds)
{
    QTemporaryDir folder;
    FakeHwmonTree tree(folder.path().toStdString());
    tree.build(Layout::appleSMC);
    HwmonFanSource source(tree.root());
    ManualClock clock;
    Scheduler scheduler(clock);
    FakeHostStatistics host;
    FakePowerSourceReader power;
    FakeHardwareInfoSource hardware;
    hardware.model = QStringLiteral("MacBookPro16,1");
    QTemporaryDir supplies;
    SystemMonitorStore store(scheduler, SystemMonitorStore::Sources{host, power, hardware, source, supplies.path()});
    const auto fanSummary = [&] {
        return SystemMonitorText::fanSummary(store.fanReadings(), store.hardwareProfile().isFanless,
                                             store.cpuTemperatureCelsius(), store.useFahrenheit());
    };
    const auto cpuTemperature = [&] {
        return SystemMonitorText::temperature(store.cpuTemperatureCelsius(), store.useFahrenheit());
    };

    store.startMonitoring();
    EXPECT_EQ(fanSummary(), QStringLiteral("L: 2000 · R: 2100"));
    EXPECT_EQ(cpuTemperature(), QStringLiteral("56.0°C"));

    const auto smc = tree.root() / "sys/devices/platform/applesmc.768";
    FakeHwmonTree::set(smc, "fan1_input", "4100");
    FakeHwmonTree::set(smc, "temp1_input", "71000");
    clock.advance(2s);
    EXPECT_EQ(fanSummary(), QStringLiteral("L: 2000 · R: 2100"));
    clock.advance(1s);
    EXPECT_EQ(fanSummary(), QStringLiteral("L: 4100 · R: 2100"));
    EXPECT_EQ(cpuTemperature(), QStringLiteral("64.0°C"));
    EXPECT_EQ(store.fanReadings().first().statusDescription(), QStringLiteral("Maximum Turbo"));
    ASSERT_FALSE(store.listedTemperatures().isEmpty());
    EXPECT_EQ(store.listedTemperatures().first(), (ListedTemperature{QStringLiteral("Package id 0"), 61.0}));
    // The hardware details list each sensor in the chosen unit.
    store.setUseFahrenheit(true);
    const auto rows = HardwarePanelFormat::specRows(store);
    EXPECT_TRUE(rows.contains((HardwarePanelFormat::SpecRow{QStringLiteral("TC0P"), QStringLiteral("159.8°F")})));
    store.stopMonitoring();
}

TEST(HwmonFanSource, thisMachineHasNoHardwareMonitors)
{
    EXPECT_TRUE(HwmonFanSource::system().readFans().isEmpty());
    EXPECT_EQ(HwmonFanSource::system().readThermalsAndPower(), ThermalAndPowerReading());
}
