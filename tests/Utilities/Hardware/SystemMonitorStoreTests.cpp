#include "FakeHardwareInfoSource.h"
#include "FakeHostStatistics.h"
#include "FakePowerSourceReader.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "FakeHwmonFans.h"
#include "SystemMonitorPanelModel.h"
#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A store over fakes: host counters, power sources, hardware information, a simulated controller
// (no fans unless the test adds them) and a power-supply folder.
struct MonitorFixture {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeHostStatistics host;
    FakePowerSourceReader power;
    FakeHardwareInfoSource hardware;
    FakeHwmonFans hwmon;
    QTemporaryDir supplies;
    std::unique_ptr<SystemMonitorStore> store;

    MonitorFixture() { hardware.model = QStringLiteral("Mac14,7"); }

    SystemMonitorStore &make()
    {
        store = std::make_unique<SystemMonitorStore>(
            scheduler, SystemMonitorStore::Sources{host, power, hardware, hwmon.fans(), supplies.path()});
        return *store;
    }
    void setFans(std::initializer_list<double> speeds)
    {
        std::vector<FakeHwmonFans::Fan> fans;
        for (double rpm : speeds)
            fans.push_back({rpm, 1200, 6000, rpm});
        hwmon.setFans(fans);
    }
    void setCPUTemperature(double celsius)
    {
        hwmon.setTemperature("Tp01", celsius);
    }
    void writeBattery(const QString &name, const QMap<QString, QByteArray> &files)
    {
        QDir root(supplies.path());
        root.mkpath(name);
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile file(root.filePath(name + QLatin1Char('/') + it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
    }
};

QVariantMap battery(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    QVariantMap map;
    for (const auto &[key, value] : entries)
        map.insert(QString::fromUtf8(key), value);
    return map;
}

} // namespace

TEST(SystemMonitorStore, thermalLabelIsNormalUntilTheFirstPass)
{
    const struct {
        int state;
        const char *label;
    } rows[] = {
        {-1, "Unavailable"}, {0, "Nominal (Cool)"}, {1, "Elevated"}, {2, "Heavy Pressure"}, {3, "Thermal Throttling"},
        {7, "Unknown"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        MonitorFixture f;
        f.host.thermal = row.state;
        SystemMonitorStore &store = f.make();
        SystemMonitorPanelModel texts;
        texts.setMonitor(&store);
        EXPECT_EQ(texts.thermalLabel(), QStringLiteral("Normal"));
        store.refresh();
        EXPECT_EQ(texts.thermalLabel(), QString::fromUtf8(row.label));
        EXPECT_EQ(store.thermalState(), row.state);
    }
}

TEST(SystemMonitorStore, firstPassHasNoProcessorValueAndTheSecondIsMeasuredAgainstIt)
{
    MonitorFixture f;
    f.host.ticks = HostStatistics::CPUTicks{100, 100, 800, 0};
    f.host.usedMemory = 4ull << 30;
    SystemMonitorStore &store = f.make();
    store.refresh();
    EXPECT_EQ(store.cpuPercent(), 0);
    EXPECT_TRUE(store.cpuHistory().isEmpty());
    EXPECT_EQ(store.memoryHistory(), QList<double>{25});

    // user +30, system +10, idle +50, nice +10: 50 of 100 ticks busy.
    f.host.ticks = HostStatistics::CPUTicks{130, 110, 850, 10};
    store.refresh();
    EXPECT_EQ(store.cpuPercent(), 50);
    EXPECT_EQ(store.cpuHistory(), QList<double>{50});

    // Identical counters: a load of 0, not a failure.
    store.refresh();
    EXPECT_EQ(store.cpuPercent(), 0);
    EXPECT_EQ(store.cpuHistory(), (QList<double>{50, 0}));

    // A failed reading keeps the value, the history and the last good counters.
    f.host.ticks = std::nullopt;
    f.host.usedMemory = std::nullopt;
    store.refresh();
    EXPECT_EQ(store.cpuHistory(), (QList<double>{50, 0}));
    EXPECT_EQ(store.memoryHistory().size(), 3);
    f.host.ticks = HostStatistics::CPUTicks{130 + 1, 110, 850 + 3, 10};
    store.refresh();
    EXPECT_EQ(store.cpuPercent(), 25);
}

TEST(SystemMonitorStore, countersThatWrapStillGiveTheLoad)
{
    MonitorFixture f;
    const quint64 top = std::numeric_limits<quint64>::max();
    f.host.ticks = HostStatistics::CPUTicks{top - 9, 0, 0, 0};
    SystemMonitorStore &store = f.make();
    store.refresh();
    f.host.ticks = HostStatistics::CPUTicks{20, 0, 70, 0};  // user +30 through the wrap, idle +70
    store.refresh();
    EXPECT_EQ(store.cpuPercent(), 30);
}

TEST(SystemMonitorStore, historiesKeepTheLastThirtySamples)
{
    MonitorFixture f;
    f.host.ticks = HostStatistics::CPUTicks{0, 0, 0, 0};
    f.host.physicalMemory = 100;
    SystemMonitorStore &store = f.make();
    QList<double> expected;
    for (int pass = 1; pass <= 31; ++pass) {
        // Each pass after the first adds `pass` busy ticks of 100.
        const auto previous = *f.host.ticks;
        f.host.ticks = HostStatistics::CPUTicks{previous[0] + pass, previous[1], previous[2] + 100 - pass, previous[3]};
        f.host.usedMemory = pass;
        store.refresh();
        if (pass >= 2)
            expected.append(pass);
    }
    EXPECT_EQ(store.cpuHistory(), expected);  // passes 2 to 31
    EXPECT_EQ(store.memoryHistory().size(), 30);
    EXPECT_EQ(store.memoryHistory().first(), 2);
    EXPECT_EQ(store.memoryHistory().last(), 31);
}

TEST(SystemMonitorStore, memoryAndDiskPercentages)
{
    const struct {
        const char *tag;
        std::optional<quint64> used;
        quint64 physical;
        int memoryPercent;
        quint64 shownUsed;
    } memoryRows[] = {
        {"half", 8, 16, 50, 8},
        {"halves round away from zero", 1, 8, 13, 1},  // 12.5 %
        {"above the physical memory", 20, 16, 100, 16},
        {"no physical memory", 5, 0, 0, 0},
    };
    for (const auto &row : memoryRows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        f.host.usedMemory = row.used;
        f.host.physicalMemory = row.physical;
        SystemMonitorStore &store = f.make();
        store.refresh();
        EXPECT_EQ(store.memoryPercent(), row.memoryPercent);
        EXPECT_EQ(store.memoryUsedBytes(), row.shownUsed);
    }

    const struct {
        const char *tag;
        std::optional<HostStatistics::VolumeSpace> volume;
        int percent;
        quint64 used, total;
    } diskRows[] = {
        {"quarter free", HostStatistics::VolumeSpace{400, 100, 100}, 75, 300, 400},
        // df: 180 used, 770 available to users, 50 reserved for root: 180 / 950.
        {"root reserve is neither used nor room", HostStatistics::VolumeSpace{1000, 820, 770}, 19, 180, 1000},
        {"all free reserved", HostStatistics::VolumeSpace{400, 100, 0}, 100, 300, 400},
        {"available above free", HostStatistics::VolumeSpace{400, 100, 300}, 75, 300, 400},
        {"free above size", HostStatistics::VolumeSpace{400, 500, 500}, 0, 0, 400},
        {"size 0 keeps the fields", HostStatistics::VolumeSpace{0, 0, 0}, 0, 0, 0},
        {"unreadable", std::nullopt, 0, 0, 0},
    };
    for (const auto &row : diskRows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        f.host.volume = row.volume;
        SystemMonitorStore &store = f.make();
        store.refresh();
        EXPECT_EQ(store.diskPercent(), row.percent);
        EXPECT_EQ(store.diskUsedBytes(), row.used);
        EXPECT_EQ(store.diskTotalBytes(), row.total);
    }
}

TEST(SystemMonitorStore, detailTextsUseBinaryUnits)
{
    MonitorFixture f;
    f.host.usedMemory = 6ull << 30;
    f.host.volume = HostStatistics::VolumeSpace{512ull << 30, 256ull << 30, 230ull << 30};
    SystemMonitorStore &store = f.make();
    SystemMonitorPanelModel texts;
    texts.setMonitor(&store);
    store.refresh();
    EXPECT_EQ(texts.memoryDetail(), QStringLiteral("6 GB of 16 GB"));
    EXPECT_EQ(texts.diskDetail(), QStringLiteral("256 GB of 512 GB"));
}

TEST(SystemMonitorStore, temperatureAndPowerTexts)
{
    MonitorFixture f;
    SystemMonitorStore &store = f.make();
    SystemMonitorPanelModel texts;
    texts.setMonitor(&store);
    const struct {
        std::optional<double> celsius;
        bool fahrenheit;
        const char *text;
    } rows[] = {
        {std::nullopt, false, "—"}, {std::nullopt, true, "—"}, {21.04, false, "21.0°C"},
        {21.04, true, "69.9°F"},    {0.0, true, "32.0°F"},     {-3.25, false, "-3.2°C"},
        {21.25, false, "21.2°C"},   {21.35, false, "21.4°C"},  // as C's printf: exact halves to even
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SystemMonitorText::temperature(row.celsius, row.fahrenheit), QString::fromUtf8(row.text));
    }

    EXPECT_EQ(texts.systemPower(), QStringLiteral("—"));
    // Battery power comes from the battery's voltage and current: 12.0 V x 520 mA = 6.24 W.
    f.writeBattery(QStringLiteral("BAT0"), {{QStringLiteral("type"), "Battery\n"},
                                            {QStringLiteral("voltage_now"), "12000000\n"},
                                            {QStringLiteral("current_now"), "-520000\n"}});
    store.refresh();
    EXPECT_EQ(texts.systemPower(), QStringLiteral("6.2 W"));
    EXPECT_EQ(store.batteryAmperageMa(), -520);
}

TEST(SystemMonitorStore, cycleCountKeepsItsLastValueWhenUnreadable)
{
    MonitorFixture f;
    f.writeBattery(QStringLiteral("BAT0"), {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("cycle_count"), "412\n"},
                                            {QStringLiteral("voltage_now"), "12000000\n"}});
    SystemMonitorStore &store = f.make();
    store.refresh();
    EXPECT_EQ(store.batteryCycleCount(), 412);
    EXPECT_EQ(store.batteryVoltageMv(), 12000);
    QFile::remove(f.supplies.path() + QStringLiteral("/BAT0/cycle_count"));
    QFile::remove(f.supplies.path() + QStringLiteral("/BAT0/voltage_now"));
    store.refresh();
    EXPECT_EQ(store.batteryCycleCount(), 412);
    EXPECT_EQ(store.batteryVoltageMv(), std::nullopt);
}

TEST(SystemMonitorStore, fanSummaryForms)
{
    const struct {
        const char *tag;
        const char *model;
        std::vector<double> fans;
        std::optional<double> cpuCelsius;
        const char *summary;
    } rows[] = {
        {"fanless, no temperature", "Mac14,2", {}, std::nullopt, "Passive Cooling"},
        {"fanless with a temperature", "Mac14,2", {}, 41.5, "Passive · 41.5°C"},
        {"no fans read", "Mac14,7", {}, std::nullopt, "Unavailable"},
        {"two fans", "MacBookPro18,1", {2400, 2512}, std::nullopt, "L: 2400 · R: 2512"},
        {"one fan", "MacBookPro18,1", {2400}, std::nullopt, "2400 RPM"},
        {"three fans", "MacBookPro18,1", {1200, 1300, 1400}, std::nullopt, "1200 RPM · 1300 RPM · 1400 RPM"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        f.hardware.model = QString::fromUtf8(row.model);
        std::vector<FakeHwmonFans::Fan> fans;
        for (double rpm : row.fans)
            fans.push_back({rpm, 1200, 6000, rpm});
        f.hwmon.setFans(fans);
        if (row.cpuCelsius)
            f.hwmon.setTemperature("Tp01", *row.cpuCelsius);
        SystemMonitorStore &store = f.make();
        store.refresh();
        EXPECT_EQ(SystemMonitorText::fanSummary(store.fanReadings(), store.hardwareProfile().isFanless,
                                                store.cpuTemperatureCelsius(), store.useFahrenheit()),
                  QString::fromUtf8(row.summary));
    }
}

TEST(SystemMonitorStore, profileIsReadAgainOnlyWhenItsFanlessFlagDisagrees)
{
    struct Row {
        const char *name;
        const char *model;
        double fanRpm;  // one fan at this speed; 0: no fan read
        bool fanlessAfter;
        int profileChangesAfterTwoPasses;
    };
    const Row rows[] = {
        {"guessed fanless, fans read", "MacBookAir10,1", 1800, false, 1},
        {"fanless by the model list, no Air in the identifier: read again every pass", "Mac14,2", 0, true, 2},
        {"agreeing profile is kept", "MacBookAir10,1", 0, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MonitorFixture f;
        f.hardware.model = QString::fromUtf8(row.model);
        if (row.fanRpm > 0)
            f.setFans({row.fanRpm});
        SystemMonitorStore &store = f.make();
        EXPECT_TRUE(store.hardwareProfile().isFanless);
        QSignalSpy profileChanges(&store, &SystemMonitorStore::hardwareProfileChanged);
        store.refresh();
        EXPECT_EQ(store.hardwareProfile().isFanless, row.fanlessAfter);
        store.refresh();
        EXPECT_EQ(profileChanges.count(), row.profileChangesAfterTwoPasses);
    }
}

TEST(SystemMonitorStore, samplingLoopRunsThreeSecondsAfterEachPassUntilStopped)
{
    MonitorFixture f;
    f.host.ticks = HostStatistics::CPUTicks{0, 0, 0, 0};
    SystemMonitorStore &store = f.make();
    store.startMonitoring();
    store.startMonitoring();
    EXPECT_EQ(f.host.cpuReads, 1);  // two starts, one pass
    f.clock.advance(2999ms);
    EXPECT_EQ(f.host.cpuReads, 1);
    f.clock.advance(1ms);
    EXPECT_EQ(f.host.cpuReads, 2);
    f.clock.advance(3s);
    EXPECT_EQ(f.host.cpuReads, 3);
    f.clock.advance(1s);
    store.stopMonitoring();  // during the sleep
    f.clock.advance(10s);
    EXPECT_EQ(f.host.cpuReads, 3);
    store.stopMonitoring();
    store.startMonitoring();  // a fresh loop begins with a pass at once
    EXPECT_EQ(f.host.cpuReads, 4);
    f.clock.advance(3s);
    EXPECT_EQ(f.host.cpuReads, 5);
}

// Battery and power sources

TEST(SystemMonitorStore, batteryFieldsFromThePowerSourceDescription)
{
    const struct {
        const char *tag;
        QVariantMap description;
        std::optional<int> percent;
        const char *source, *health, *capacity, *time, *detail, *timeTitle;
        bool connected;
    } rows[] = {
        {"80 percent on battery",
         battery({{"Current Capacity", 4000}, {"Max Capacity", 5000}, {"Power Source State", "Battery Power"},
                  {"Is Charging", false}, {"BatteryHealth", "Good"}, {"DesignCapacity", 5000}, {"Time to Empty", 125}}),
         80, "Battery", "Good", "100% of design capacity", "2 hr 5 min", "Battery · Not charging · Good",
         "Time remaining", false},
        {"over-full is 100", battery({{"Current Capacity", 5100}, {"Max Capacity", 5000}, {"Power Source State", "Battery Power"}, {"Time to Empty", 45.9}}),
         100, "Battery", "Not reported by the system", "Not reported by the system", "45 min", "Battery · Not charging · Not reported by the system",
         "Time remaining", false},
        {"integer division", battery({{"Current Capacity", 1}, {"Max Capacity", 3}, {"Power Source State", "Battery Power"}, {"Time to Empty", 60}}),
         33, "Battery", "Not reported by the system", "Not reported by the system", "1 hr 0 min",
         "Battery · Not charging · Not reported by the system", "Time remaining", false},
        {"adapter, full", battery({{"Current Capacity", 100}, {"Max Capacity", 100}, {"Power Source State", "AC Power"}, {"Is Charging", false}, {"BatteryHealth", "Good"}}),
         100, "Power adapter", "Good", "Not reported by the system", "Not running on battery", "Power adapter · Not charging · Good",
         "Time estimate", true},
        {"charging without estimate", battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Power Source State", "AC Power"}, {"Is Charging", true}, {"BatteryHealth", "Poor"}}),
         50, "Power adapter", "Service recommended", "Not reported by the system", "Charging · estimate unavailable",
         "Power adapter · Charging · Service recommended", "Time to full", true},
        {"on battery, estimate -1", battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Power Source State", "Battery Power"}, {"Time to Empty", -1}, {"BatteryHealth", "Fair"}}),
         50, "Battery", "Fair", "Not reported by the system", "Estimate unavailable", "Battery · Not charging · Fair", "Time remaining", false},
        {"unknown state text, not charging", battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Power Source State", "UPS Power"}, {"BatteryHealth", "Check Battery"}, {"DesignCapacity", 0}}),
         50, "UPS Power", "Not reported by the system", "Not reported by the system", "Not running on battery",
         "UPS Power · Not charging · Not reported by the system", "Time estimate", false},
        {"unknown state text while charging counts as connected", battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Power Source State", "UPS Power"}, {"Is Charging", true}, {"Time to Full Charge", 30}}),
         50, "UPS Power", "Not reported by the system", "Not reported by the system", "30 min", "UPS Power · Charging · Not reported by the system",
         "Time to full", true},
        {"no state", battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Is Charging", "yes"}}),
         50, "Unknown", "Not reported by the system", "Not reported by the system", "Not running on battery",
         "Unknown · Not charging · Not reported by the system", "Time estimate", false},
        {"design capacity", battery({{"Current Capacity", 4500}, {"Max Capacity", 4500}, {"DesignCapacity", 5000.7}, {"Power Source State", "AC Power"}}),
         100, "Power adapter", "Not reported by the system", "90% of design capacity", "Not running on battery",
         "Power adapter · Not charging · Not reported by the system", "Time estimate", true},
        {"max capacity 0 is no battery", battery({{"Current Capacity", 10}, {"Max Capacity", 0}}),
         std::nullopt, "No battery detected", "Unavailable", "Unavailable", "Unavailable", "No battery detected", "Time estimate", false},
        {"fractional capacity is no battery", battery({{"Current Capacity", 10.5}, {"Max Capacity", 100}}),
         std::nullopt, "No battery detected", "Unavailable", "Unavailable", "Unavailable", "No battery detected", "Time estimate", false},
        {"capacity as text is no battery", battery({{"Current Capacity", "10"}, {"Max Capacity", 100}}),
         std::nullopt, "No battery detected", "Unavailable", "Unavailable", "Unavailable", "No battery detected", "Time estimate", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        MonitorFixture f;
        f.power.sources = {row.description};
        SystemMonitorStore &store = f.make();
        SystemMonitorPanelModel texts;
        texts.setMonitor(&store);
        EXPECT_EQ(store.batteryPercent(), row.percent);
        EXPECT_EQ(texts.batteryPowerSource(), QString::fromUtf8(row.source));
        EXPECT_EQ(texts.batteryHealth(), QString::fromUtf8(row.health));
        EXPECT_EQ(texts.batteryCapacityHealth(), QString::fromUtf8(row.capacity));
        EXPECT_EQ(texts.batteryTimeRemaining(), QString::fromUtf8(row.time));
        EXPECT_EQ(texts.batteryDetail(), QString::fromUtf8(row.detail));
        EXPECT_EQ(texts.batteryTimeTitle(), QString::fromUtf8(row.timeTitle));
        EXPECT_EQ(store.isChargerConnected(), row.connected);
    }
}

TEST(SystemMonitorStore, desktopWithoutBatteryShowsNoBattery)
{
    MonitorFixture f;
    SystemMonitorStore &store = f.make();
    SystemMonitorPanelModel texts;
    texts.setMonitor(&store);
    EXPECT_EQ(store.batteryPercent(), std::nullopt);
    EXPECT_EQ(texts.batteryDetail(), QStringLiteral("No battery detected"));
    EXPECT_EQ(texts.batteryTimeRemaining(), QStringLiteral("Unavailable"));
    EXPECT_FALSE(store.isChargerConnected());
    EXPECT_FALSE(store.justPluggedIn());
}

TEST(SystemMonitorStore, plugInPulseLastsFourSecondsFromEachConnection)
{
    const QVariantMap onAdapter = battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Power Source State", "AC Power"}});
    const QVariantMap onBattery = battery({{"Current Capacity", 50}, {"Max Capacity", 100}, {"Power Source State", "Battery Power"}});
    {
        SCOPED_TRACE("created while connected");
        MonitorFixture f;
        f.power.sources = {onAdapter};
        SystemMonitorStore &store = f.make();
        EXPECT_TRUE(store.justPluggedIn());
        f.clock.advance(3999ms);
        EXPECT_TRUE(store.justPluggedIn());
        f.clock.advance(1ms);
        EXPECT_FALSE(store.justPluggedIn());
    }
    {
        SCOPED_TRACE("in, out and in again: the first clearing ends it");
        MonitorFixture f;
        f.power.sources = {onBattery};
        SystemMonitorStore &store = f.make();
        EXPECT_FALSE(store.justPluggedIn());
        f.power.sources = {onAdapter};
        store.readBattery();
        EXPECT_TRUE(store.justPluggedIn());
        f.clock.advance(1s);
        f.power.sources = {onBattery};
        store.readBattery();  // unplugging never raises it, nor lowers it
        EXPECT_TRUE(store.justPluggedIn());
        f.clock.advance(1s);
        f.power.sources = {onAdapter};
        store.readBattery();
        f.clock.advance(2s);  // 4 s after the first connection
        EXPECT_FALSE(store.justPluggedIn());
    }
    {
        SCOPED_TRACE("a vanished battery keeps the charger state");
        MonitorFixture f;
        f.power.sources = {onAdapter};
        SystemMonitorStore &store = f.make();
        SystemMonitorPanelModel texts;
        texts.setMonitor(&store);
        f.power.sources = {};
        store.readBattery();
        EXPECT_TRUE(store.isChargerConnected());
        EXPECT_EQ(texts.batteryPowerSource(), QStringLiteral("No battery detected"));
    }
}

TEST(SystemMonitorStore, powerSourceChangeIsReadOnALaterTurn)
{
    MonitorFixture f;
    f.power.notificationsAvailable = false;
    SystemMonitorStore &store = f.make();
    EXPECT_EQ(f.power.notificationRequests, 1);
    store.startMonitoring();  // asked again when it could not be installed
    EXPECT_EQ(f.power.notificationRequests, 2);
    f.power.notificationsAvailable = true;
    store.startPowerSourceMonitoring();
    store.startPowerSourceMonitoring();
    EXPECT_EQ(f.power.notificationRequests, 3);

    store.stopMonitoring();
    f.power.sources = {battery({{"Current Capacity", 70}, {"Max Capacity", 100}, {"Power Source State", "Battery Power"}})};
    const int reads = f.power.reads;
    f.power.change();
    EXPECT_EQ(f.power.reads, reads);
    f.clock.runPending();
    EXPECT_EQ(f.power.reads, reads + 1);
    EXPECT_EQ(store.batteryPercent(), 70);
}
