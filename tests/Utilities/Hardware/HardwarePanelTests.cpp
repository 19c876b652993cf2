#include "FanModeControl.h"
#include "BrightnessPanelModel.h"
#include "FakeBacklightDevice.h"
#include "FakeHardwareInfoSource.h"
#include "FakeHostStatistics.h"
#include "FakePowerSourceReader.h"
#include "FakeProcessRunner.h"
#include "FanHardwarePanelModel.h"
#include "HardwareBrightnessStore.h"
#include "HardwarePalette.h"
#include "HardwarePanelFormat.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "FakeHwmonFans.h"
#include "SystemMonitorPanelModel.h"
#include "SystemMonitorStore.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The panel's two stores over fakes: a simulated controller with the given fans, a fan tool that
// never answers unless told, and host counters.
struct PanelFixture {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeHostStatistics host;
    FakePowerSourceReader power;
    FakeHardwareInfoSource hardware;
    FakeHwmonFans hwmon;
    QTemporaryDir supplies;
    FakeProcessRunner runner;
    std::unique_ptr<SystemMonitorStore> monitor;
    std::unique_ptr<FanModeControl> fanControl;
    FanHardwarePanelModel model;

    explicit PanelFixture(std::vector<std::array<double, 3>> fans = {{2100, 1500, 5900}, {2200, 1400, 6000}},
                          const QString &modelIdentifier = QStringLiteral("MacBookPro18,3"))
    {
        hardware.model = modelIdentifier;
        hardware.brand = QStringLiteral("Apple M1 Pro");
        std::vector<FakeHwmonFans::Fan> readings;
        for (const auto &fan : fans)
            readings.push_back({fan[0], fan[1], fan[2], fan[0]});
        hwmon.setFans(readings);
        monitor = std::make_unique<SystemMonitorStore>(
            scheduler, SystemMonitorStore::Sources{host, power, hardware, hwmon.fans(), supplies.path()});
        // Two identical copies: the installed one runs directly, through the fake runner.
        FanToolLocations locations;
        locations.installedPath = supplies.path() + QStringLiteral("/installed-tool");
        locations.bundledPath = supplies.path() + QStringLiteral("/bundled-tool");
        for (const QString &path : {locations.installedPath, locations.bundledPath}) {
            QFile tool(path);
            EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\n");
            tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        fanControl = std::make_unique<FanModeControl>(hwmon.fans(), runner, locations);
        model.setScheduler(&scheduler);
        model.setMonitor(monitor.get());
        model.setFanControl(fanControl.get());
    }
    QStringList lastArguments() const
    {
        return runner.calls().empty() ? QStringList() : runner.calls().back().request.arguments;
    }
    void answer(const ProcessResult &result) { runner.finish(runner.calls().size() - 1, result); }
};

QStringList selectedChips(FanHardwarePanelModel &model)
{
    QStringList labels;
    for (const QVariantMap &chip : model.presetChipRows()->rows())
        if (chip.value(QStringLiteral("selected")).toBool())
            labels << chip.value(QStringLiteral("label")).toString();
    return labels;
}

} // namespace

TEST(HardwarePanelFormat, cpuVerdictAndColourUseDifferentSteps)
{
    const struct {
        std::optional<double> celsius;
        const char *text;
        QColor colour;
    } rows[] = {
        {std::nullopt, "Unavailable", HardwarePalette::dimmed()}, {59.9, "Cool", HardwarePalette::cyan()},
        {60, "Normal", HardwarePalette::cyan()},           {65, "Normal", HardwarePalette::orange()},
        {75, "Warm", HardwarePalette::orange()},           {80, "Warm", HardwarePalette::red()},
        {88, "Hot", HardwarePalette::red()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.celsius.value_or(-1));
        EXPECT_EQ(HardwarePanelFormat::cpuTempStatusText(row.celsius), QString::fromUtf8(row.text));
        EXPECT_EQ(HardwarePanelFormat::cpuTempColor(row.celsius), row.colour);
    }
}

TEST(HardwarePanelFormat, metricCardsFromTheStore)
{
    PanelFixture f;
    f.hwmon.setTemperature("Tp01", 77);
    f.hwmon.setTemperature("TB0T", 31.5);
    f.hwmon.setPower("PSTR", 14.24);
    f.hwmon.setPower("PDTR", 0.4);
    f.power.sources = {{{QStringLiteral("Current Capacity"), 64}, {QStringLiteral("Max Capacity"), 100},
                        {QStringLiteral("Power Source State"), QStringLiteral("AC Power")}}};
    f.host.thermal = 2;
    f.monitor->refresh();
    f.monitor->setUseFahrenheit(true);  // the verdict stays in Celsius

    const auto cpu = HardwarePanelFormat::cpuCard(*f.monitor);
    EXPECT_EQ(cpu.value, QStringLiteral("170.6°F"));
    EXPECT_EQ(cpu.badge, QStringLiteral("Warm"));
    EXPECT_EQ(cpu.badgeColor, HardwarePalette::orange());
    const auto thermal = HardwarePanelFormat::thermalCard(*f.monitor);
    EXPECT_EQ(thermal.value, QStringLiteral("Heavy Pressure"));
    EXPECT_EQ(thermal.badge, QStringLiteral("Elevated"));
    const auto power = HardwarePanelFormat::powerCard(*f.monitor);
    EXPECT_EQ(power.value, QStringLiteral("14.2 W"));
    EXPECT_EQ(power.badge, QStringLiteral("DC In: 0 W"));
    const auto battery = HardwarePanelFormat::batteryCard(*f.monitor);
    EXPECT_EQ(battery.icon, QStringLiteral("bolt.badge.checkmark.fill"));
    EXPECT_EQ(battery.title, QStringLiteral("Charging · Battery"));
    EXPECT_EQ(battery.value, QStringLiteral("88.7°F · 64%"));
    EXPECT_EQ(battery.badge, QStringLiteral("⚡ 0 W"));
    EXPECT_EQ(battery.iconColor, HardwarePalette::emeraldGreen());
}

TEST(HardwarePanelFormat, badgesForThermalPowerAndBattery)
{
    PanelFixture f;
    const struct {
        int state;
        const char *badge;
        QColor colour;
    } thermalRows[] = {{0, "Optimal", HardwarePalette::emeraldGreen()}, {1, "Moderate", HardwarePalette::yellow()},
                       {2, "Elevated", HardwarePalette::orange()},     {3, "Throttled", HardwarePalette::red()},
                       {9, "OK", HardwarePalette::cyan()},             {-1, "Unavailable", HardwarePalette::dimmed()}};
    for (const auto &row : thermalRows) {
        SCOPED_TRACE(row.badge);
        f.host.thermal = row.state;
        f.monitor->refresh();
        EXPECT_EQ(HardwarePanelFormat::thermalCard(*f.monitor).badge, QString::fromUtf8(row.badge));
        EXPECT_EQ(HardwarePanelFormat::thermalCard(*f.monitor).iconColor, row.colour);
    }
    // No thermal zone: no reading at all.
    EXPECT_EQ(HardwarePanelFormat::thermalCard(*f.monitor).value, QStringLiteral("—"));

    // Nothing known: "Unavailable" over "—", not a live reading, and the health text.
    EXPECT_EQ(HardwarePanelFormat::powerCard(*f.monitor).badge, QStringLiteral("Unavailable"));
    EXPECT_EQ(HardwarePanelFormat::powerCard(*f.monitor).value, QStringLiteral("—"));
    EXPECT_EQ(HardwarePanelFormat::cpuCard(*f.monitor).badge, QStringLiteral("Unavailable"));
    const auto battery = HardwarePanelFormat::batteryCard(*f.monitor);
    EXPECT_EQ(battery.value, QStringLiteral("Unavailable"));
    EXPECT_EQ(battery.badge, QStringLiteral("Unavailable"));
    EXPECT_EQ(battery.title, QStringLiteral("Battery Health"));
    // No battery at all: an empty grey battery beside "Unavailable", not a full green one.
    EXPECT_EQ(battery.icon, QStringLiteral("battery.0"));
    EXPECT_EQ(battery.iconColor, HardwarePalette::dimmed());

    f.hwmon.setTemperature("TB0T", 30);
    f.monitor->refresh();
    EXPECT_EQ(HardwarePanelFormat::batteryCard(*f.monitor).value, QStringLiteral("30.0°C · "));
    EXPECT_EQ(HardwarePanelFormat::batteryCard(*f.monitor).icon, QStringLiteral("battery.100"));
    EXPECT_EQ(HardwarePanelFormat::batteryCard(*f.monitor).iconColor, HardwarePalette::green());

    f.power.sources = {{{QStringLiteral("Current Capacity"), 50}, {QStringLiteral("Max Capacity"), 100},
                        {QStringLiteral("Power Source State"), QStringLiteral("AC Power")}}};
    f.monitor->readBattery();
    EXPECT_EQ(HardwarePanelFormat::batteryCard(*f.monitor).badge, QStringLiteral("⚡ Charging"));
}

TEST(HardwarePanelFormat, specRowsShowFourToSixRows)
{
    PanelFixture f;
    QStringList labels;
    for (const auto &row : HardwarePanelFormat::specRows(*f.monitor))
        labels << row.label;
    // No efficiency cores and no battery: neither is shown as if it were there.
    EXPECT_EQ(labels, (QStringList{"Model Identifier", "CPU Cores", "Unified Memory"}));
    EXPECT_EQ(HardwarePanelFormat::specRows(*f.monitor)[1].value, QStringLiteral("8 Total"));

    f.hardware.accelerators = QList<QVariantMap>{{{QStringLiteral("gpu-core-count"), 16}}};
    f.hardware.model = QStringLiteral("MacBookAir10,1");  // a new profile is read when the fans disagree
    f.monitor = std::make_unique<SystemMonitorStore>(
        f.scheduler,
        SystemMonitorStore::Sources{f.host, f.power, f.hardware, f.hwmon.fans(), f.supplies.path()});
    QDir(f.supplies.path()).mkpath(QStringLiteral("BAT0"));
    for (const auto &[name, text] : {std::pair{"type", "Battery"}, std::pair{"voltage_now", "12345000"},
                                     std::pair{"current_now", "-1500000"}, std::pair{"cycle_count", "87"}}) {
        QFile file(f.supplies.path() + QStringLiteral("/BAT0/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    f.monitor->refresh();
    const auto rows = HardwarePanelFormat::specRows(*f.monitor);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[2].value, QStringLiteral("16-Core Apple GPU"));
    EXPECT_EQ(rows[4].value, QStringLiteral("Unavailable · 87 Cycles"));
    EXPECT_EQ(rows[5].value, QStringLiteral("12.35V · -1500 mA"));

    // A server without firmware names, efficiency cores or a battery.
    f.hardware.model.clear();
    f.hardware.brand = QStringLiteral("AMD EPYC 7763 64-Core Processor");
    f.hardware.accelerators = QList<QVariantMap>{};
    QDir(f.supplies.path() + QStringLiteral("/BAT0")).removeRecursively();
    f.monitor = std::make_unique<SystemMonitorStore>(
        f.scheduler,
        SystemMonitorStore::Sources{f.host, f.power, f.hardware, f.hwmon.fans(), f.supplies.path()});
    labels.clear();
    for (const auto &row : HardwarePanelFormat::specRows(*f.monitor))
        labels << row.label;
    EXPECT_EQ(labels, (QStringList{"CPU Cores", "Memory"}));
}

TEST(HardwarePanelFormat, fanGaugeColourBarAndSpin)
{
    EXPECT_FALSE(HardwarePanelFormat::fanIsHot(3500));
    EXPECT_TRUE(HardwarePanelFormat::fanIsHot(3501));
    EXPECT_DOUBLE_EQ(HardwarePanelFormat::fanBarWidth(200, 0), 6);
    EXPECT_DOUBLE_EQ(HardwarePanelFormat::fanBarWidth(200, 0.5), 100);
    const struct {
        double seconds;
        int rpm;
        double angle;
    } rows[] = {
        {1.0, 0, 0},          // a stopped fan stands still
        {1.0, 1, 120},        // 1 to 400 rpm spin as fast as 400: 400 / 60 * 180 = 1200 -> 120
        {0.5, 400, 240},      // 0.5 s at 400 rpm: 600 -> 240
        {0.05, 6000, 180},    // 0.05 * 100 * 180 = 900 -> 180
        {0.05, 9000, 180},    // above 6000 as fast as 6000
        {0.01, 3000, 90},     // 0.01 * 50 * 180
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rpm);
        EXPECT_NEAR(HardwarePanelFormat::fanAngle(row.seconds, row.rpm), row.angle, 1e-9);
    }
}

TEST(FanHardwarePanelModel, showingTakesTheSliderFromTheFirstFan)
{
    const struct {
        const char *tag;
        std::vector<std::array<double, 3>> fans;
        double slider;
        const char *layout;
        double minimum, maximum;
    } rows[] = {
        {"below its minimum", {{1200, 1500, 5000}}, 1500, "list", 1500, 5000},
        {"above its minimum", {{2100, 1500, 5000}, {2000, 1300, 6200}}, 2100, "pair", 1300, 6200},
        {"three fans", {{2100, 1500, 5000}, {2000, 1300, 6200}, {1900, 1200, 5500}}, 2100, "list", 1200, 6200},
        {"no fans read on a machine with fans", {}, 2600, "passive", 1400, 5000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        PanelFixture f(row.fans);
        f.model.shown();
        EXPECT_EQ(f.model.sliderRPM(), row.slider);
        EXPECT_EQ(f.model.fanLayout(), QString::fromUtf8(row.layout));
        EXPECT_EQ(f.model.minFanRPM(), row.minimum);
        EXPECT_EQ(f.model.maxFanRPM(), row.maximum);
        EXPECT_EQ(f.model.showsFanControlCard(), !row.fans.empty());
    }
    PanelFixture pair;
    pair.model.shown();
    EXPECT_EQ(pair.model.fanAccent(0), HardwarePalette::cyan());
    EXPECT_EQ(pair.model.fanAccent(1), HardwarePalette::teal());
}

TEST(FanHardwarePanelModel, manualButtonSendsTheSliderThenOnlyTogglesTheControls)
{
    PanelFixture f;
    f.model.shown();
    f.model.setSliderRPM(2600);
    f.model.manualPressed();
    EXPECT_EQ(f.lastArguments(), (QStringList{"set", "2600"}));
    EXPECT_TRUE(f.model.isManualExpanded());
    EXPECT_EQ(f.model.manualChevron(), QStringLiteral("chevron.up"));
    f.answer(FakeProcessRunner::exited(0));
    const std::size_t calls = f.runner.calls().size();
    f.model.manualPressed();
    EXPECT_FALSE(f.model.isManualExpanded());
    EXPECT_EQ(f.model.manualChevron(), QStringLiteral("chevron.down"));
    f.model.manualPressed();
    EXPECT_TRUE(f.model.isManualExpanded());
    EXPECT_EQ(f.runner.calls().size(), calls);

    // Reopening the panel in manual mode shows the controls at once.
    FanHardwarePanelModel reopened;
    reopened.setMonitor(f.monitor.get());
    reopened.setFanControl(f.fanControl.get());
    reopened.shown();
    EXPECT_TRUE(reopened.isManualExpanded());
    // ... at the speed the fans are held at, not the first fan's reading.
    EXPECT_EQ(reopened.sliderRPM(), 2600);
    EXPECT_EQ(reopened.targetText(), QStringLiteral("2600 RPM"));

    // Any change to a mode other than manual closes them.
    f.model.turboPressed();
    EXPECT_FALSE(f.model.isManualExpanded());
    EXPECT_FALSE(reopened.isManualExpanded());
    EXPECT_TRUE(f.model.turboSelected());
}

TEST(FanHardwarePanelModel, stepButtonsStopAtTheFanLimitsAndSendAtOnce)
{
    PanelFixture f;  // limits 1400 to 6000
    f.model.shown();
    f.model.setSliderRPM(1500);
    f.model.decreasePressed();
    EXPECT_EQ(f.model.sliderRPM(), 1400);
    EXPECT_EQ(f.lastArguments(), (QStringList{"set", "1400"}));
    f.answer(FakeProcessRunner::exited(0));
    f.model.setSliderRPM(5850);
    f.model.increasePressed();
    EXPECT_EQ(f.model.sliderRPM(), 6000);
    EXPECT_EQ(f.model.targetText(), QStringLiteral("6000 RPM"));
    EXPECT_EQ(f.lastArguments(), (QStringList{"set", "6000"}));
    f.answer(FakeProcessRunner::exited(0));
    // Dragging changes only the value; the release sends it once.
    const std::size_t calls = f.runner.calls().size();
    f.model.setSliderRPM(3250.7);
    EXPECT_EQ(f.runner.calls().size(), calls);
    EXPECT_EQ(f.model.targetText(), QStringLiteral("3250 RPM"));
    f.model.sliderReleased();
    EXPECT_EQ(f.lastArguments(), (QStringList{"set", "3250"}));
}

TEST(FanHardwarePanelModel, presetChipSelectionRanges)
{
    PanelFixture f;
    const struct {
        double slider;
        QStringList selected;
    } rows[] = {
        {1800, {"Quiet"}}, {1850, {}},          {2400, {"Balanced"}}, {3200, {"Balanced"}}, {3300, {}},
        {3400, {"High Flow"}}, {4100, {"High Flow"}}, {4150, {}}, {1800.9, {"Quiet"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.slider);
        f.model.setSliderRPM(row.slider);
        EXPECT_EQ(selectedChips(f.model), row.selected);
    }
    f.model.setSliderRPM(2800);
    f.fanControl->setTurboMode();
    EXPECT_EQ(selectedChips(f.model), (QStringList{"Balanced", "Max Turbo"}));
}

TEST(FanHardwarePanelModel, chipsHandTheirOwnSpeed)
{
    PanelFixture f;
    f.model.shown();
    const QList<QVariantMap> chips = f.model.presetChipRows()->rows();
    EXPECT_EQ(chips[0].value(QStringLiteral("rpm")).toInt(), 1400);
    EXPECT_EQ(chips[3].value(QStringLiteral("rpm")).toInt(), 6000);
    f.model.presetChosen(2, 3800);
    EXPECT_EQ(f.model.sliderRPM(), 3800);
    EXPECT_EQ(f.lastArguments(), (QStringList{"set", "3800"}));
    f.answer(FakeProcessRunner::exited(0));
    f.model.manualPressed();  // in manual mode: only opens
    ASSERT_TRUE(f.model.isManualExpanded());
    f.model.presetChosen(3, 6000);
    EXPECT_EQ(f.model.sliderRPM(), 6000);
    EXPECT_FALSE(f.model.isManualExpanded());
    EXPECT_EQ(f.lastArguments(), QStringList{"turbo"});
}

// A new reading every few seconds changes the fans' speeds: their rows change in place, and
// nothing else is announced, so the panel's layouts keep what they measured.
TEST(FanHardwarePanelModel, aNewReadingChangesOnlyTheRowsAndPropertiesItChanged)
{
    PanelFixture f({{2100, 1500, 5900}, {2200, 1400, 6000}});
    f.model.shown();
    QSignalSpy layout(&f.model, &FanHardwarePanelModel::fanLayoutChanged);
    QSignalSpy limits(&f.model, &FanHardwarePanelModel::fanLimitsChanged);
    QSignalSpy header(&f.model, &FanHardwarePanelModel::headerChanged);
    QSignalSpy mode(&f.model, &FanHardwarePanelModel::activeModeChanged);
    QSignalSpy fanChanges(f.model.fanRows(), &QAbstractItemModel::dataChanged);
    QSignalSpy fanRemovals(f.model.fanRows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy chipChanges(f.model.presetChipRows(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(f.model.fanRows(), &QAbstractItemModel::modelReset);

    f.hwmon.setFans({{2500, 1500, 5900, 2500}, {2200, 1400, 6000, 2200}});
    f.monitor->refresh();
    ASSERT_EQ(fanChanges.count(), 1);
    EXPECT_EQ(fanChanges.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(f.model.fanRows()->value(0, QStringLiteral("rpm")).toInt(), 2500);
    EXPECT_EQ(layout.count() + limits.count() + header.count() + mode.count() + chipChanges.count(), 0);

    // A fan that goes is one row removed; the two cards become a list.
    f.hwmon.setFans({{2500, 1500, 5900, 2500}});
    f.monitor->refresh();
    EXPECT_EQ(fanRemovals.count(), 1);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(f.model.fanLayout(), QStringLiteral("list"));
    EXPECT_EQ(resets.count(), 0);
}

TEST(FanHardwarePanelModel, refreshSpinsHalfASecondPerPress)
{
    PanelFixture f;
    f.host.ticks = HostStatistics::CPUTicks{0, 0, 0, 0};
    f.model.refreshPressed();
    EXPECT_TRUE(f.model.isRefreshing());
    EXPECT_EQ(f.host.cpuReads, 1);
    f.clock.advance(300ms);
    f.model.refreshPressed();
    EXPECT_EQ(f.host.cpuReads, 2);
    f.clock.advance(200ms);  // the first press's reset ends the spin
    EXPECT_FALSE(f.model.isRefreshing());
    f.clock.advance(300ms);
    EXPECT_FALSE(f.model.isRefreshing());
}

TEST(FanHardwarePanelModel, unitButtonAndMessages)
{
    PanelFixture f;
    EXPECT_EQ(f.model.unitText(), QStringLiteral("°C"));
    f.model.toggleUnit();
    EXPECT_TRUE(f.monitor->useFahrenheit());
    EXPECT_EQ(f.model.unitText(), QStringLiteral("°F"));

    f.model.turboPressed();
    EXPECT_TRUE(f.model.isApplying());
    f.answer(FakeProcessRunner::exited(2, {}, "Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon\n"));
    EXPECT_EQ(f.model.errorMessage(), QStringLiteral("Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon"));
    f.model.dismissMessages();
    EXPECT_TRUE(f.model.errorMessage().isEmpty());
    EXPECT_EQ(f.model.headerTitle(), QStringLiteral("MacBook Pro 14″ (M1 Pro)"));
    EXPECT_EQ(f.model.headerSubtitle(), QStringLiteral("Apple M1 Pro · 16 GB"));
}

// Most drivers report no maximum (thinkpad_acpi, nct6775, it87) and Super I/O chips no floor:
// the slider, the step buttons and the chips then use the fan control's own limits, 1200 to 6000.
TEST(FanHardwarePanelModel, fansThatReportNoLimitsUseTheFanControlsDefaults)
{
    struct Row {
        const char *tag;
        std::vector<std::array<double, 3>> fans;  // speed, minimum, maximum; 0 is unreported
        int minimum;
        int maximum;
    };
    const Row rows[] = {
        {"no limits at all", {{2000, 0, 0}, {2100, 0, 0}}, 1200, 6000},
        {"a minimum but no maximum", {{2000, 1500, 0}}, 1500, 6000},
        {"a maximum but no minimum", {{2000, 0, 4800}}, 1200, 4800},
    };
    {
        // A fan turning below the floor starts the slider at the floor, not below the range.
        PanelFixture slow({{900, 0, 0}});
        slow.model.shown();
        EXPECT_EQ(slow.model.sliderRPM(), 1200);
    }
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        PanelFixture f(row.fans);
        f.model.shown();
        EXPECT_EQ(f.model.minFanRPM(), row.minimum);
        EXPECT_EQ(f.model.maxFanRPM(), row.maximum);
        EXPECT_EQ(f.model.sliderMaximum(), row.maximum);
        const QList<QVariantMap> chips = f.model.presetChipRows()->rows();
        EXPECT_EQ(chips.first().value(QStringLiteral("label")).toString(), QStringLiteral("Quiet"));
        EXPECT_EQ(chips.first().value(QStringLiteral("rpm")).toInt(), row.minimum);
        EXPECT_EQ(chips.last().value(QStringLiteral("label")).toString(), QStringLiteral("Max Turbo"));
        EXPECT_EQ(chips.last().value(QStringLiteral("rpm")).toInt(), row.maximum);

        EXPECT_EQ(f.model.minimumText(0), QStringLiteral("Min: \u2014"));
        EXPECT_EQ(f.model.maximumText(0), QStringLiteral("Max: \u2014"));

        // +300 from the first fan's 2000 RPM: 2300, sent at once, never a slider at 0.
        f.model.increasePressed();
        EXPECT_EQ(f.model.sliderRPM(), 2300);
        EXPECT_EQ(f.lastArguments(), (QStringList{"set", "2300"}));
        f.answer(FakeProcessRunner::exited(0));
        f.model.setSliderRPM(row.maximum - 100);
        f.model.increasePressed();
        EXPECT_EQ(f.model.sliderRPM(), row.maximum);
        EXPECT_EQ(f.lastArguments(), (QStringList{"set", QString::number(row.maximum)}));
        f.answer(FakeProcessRunner::exited(0));
        f.model.setSliderRPM(row.minimum + 100);
        f.model.decreasePressed();
        EXPECT_EQ(f.model.sliderRPM(), row.minimum);
        EXPECT_EQ(f.lastArguments(), (QStringList{"set", QString::number(row.minimum)}));
    }
}

// Views, loaded offscreen over the fake-backed stores.

namespace {

std::unique_ptr<QObject> loadView(QQmlEngine &engine, const char *file, const QVariantMap &properties)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Hardware/") + QLatin1String(file)));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

QQuickItem *item(QObject *root, const char *name)
{
    auto *found = root->findChild<QQuickItem *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// The texts of the visible items, Repeater delegates included (they are visual children only).
void collectTexts(QQuickItem *item, QStringList &shown)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        shown << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        collectTexts(child, shown);
}

QStringList texts(QObject *root)
{
    QStringList shown;
    collectTexts(qobject_cast<QQuickItem *>(root), shown);
    return shown;
}

} // namespace

TEST(HardwareViews, fanPanelShowsPairOfGaugesAndControls)
{
    PanelFixture f;
    QQmlEngine engine;
    auto root = loadView(engine, "IslandFanHardwareView.qml",
                         {{QStringLiteral("monitor"), QVariant::fromValue(f.monitor.get())},
                          {QStringLiteral("fanControl"), QVariant::fromValue(f.fanControl.get())},
                          {QStringLiteral("width"), 420}});
    ASSERT_TRUE(root);
    EXPECT_EQ(item(root.get(), "headerTitle")->property("text").toString(), QStringLiteral("MacBook Pro 14″ (M1 Pro)"));
    EXPECT_TRUE(item(root.get(), "fanPair")->isVisible());
    EXPECT_FALSE(item(root.get(), "passiveCoolingCard")->isVisible());
    EXPECT_TRUE(item(root.get(), "fanControlCard")->isVisible());
    EXPECT_FALSE(item(root.get(), "manualControls")->isVisible());
    const QStringList shown = texts(root.get());
    EXPECT_TRUE(shown.contains(QStringLiteral("Left Fan")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Right Fan")));
    EXPECT_TRUE(shown.contains(QStringLiteral("CPU / SoC Temp")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Min: 1500 RPM")));

    QMetaObject::invokeMethod(root->property("model").value<QObject *>(), "manualPressed");
    EXPECT_TRUE(item(root.get(), "manualControls")->isVisible());
    EXPECT_EQ(item(root.get(), "targetText")->property("text").toString(), QStringLiteral("2100 RPM"));
    EXPECT_FALSE(item(root.get(), "hardwareDetails")->isVisible());
    QMetaObject::invokeMethod(root->property("model").value<QObject *>(), "toggleHardwareDetails");
    EXPECT_TRUE(item(root.get(), "hardwareDetails")->isVisible());
    EXPECT_TRUE(texts(root.get()).contains(QStringLiteral("MacBookPro18,3")));
}

namespace {

// The visible items of that name, Repeater delegates included, in the order they are laid out.
void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, found);
}

} // namespace

// Fans whose driver reports no maximum (every nct6775 and it87 fan) fill their gauges against the
// fan tool's own 6000 RPM; a reported maximum is the fan's own.
TEST(HardwareViews, fanGaugesFillWithoutAReportedMaximum)
{
    PanelFixture f({{3000, 0, 0}, {1500, 0, 3000}});
    QQmlEngine engine;
    auto root = loadView(engine, "IslandFanHardwareView.qml",
                         {{QStringLiteral("monitor"), QVariant::fromValue(f.monitor.get())},
                          {QStringLiteral("fanControl"), QVariant::fromValue(f.fanControl.get())},
                          {QStringLiteral("width"), 420}});
    ASSERT_TRUE(root);
    QList<QQuickItem *> bars;
    collectNamed(qobject_cast<QQuickItem *>(root.get()), QStringLiteral("fanBar"), bars);
    ASSERT_EQ(bars.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double track = bars[i]->parentItem()->width();
        ASSERT_GT(track, 100);
        EXPECT_DOUBLE_EQ(bars[i]->width(), track * 0.5);
    }
}

TEST(HardwareViews, fanPanelWithoutFansClaimsPassiveCoolingOnlyForAKnownFanlessProfile)
{
    struct Row {
        const char *tag;
        const char *model;
        const char *title;
        const char *badge;
        QColor accent;  // green only for a computer known to be fanless
    };
    const Row rows[] = {
        {"fanless by its model", "Mac14,2", "Passive Cooling Architecture", "0 dB Silent", HardwarePalette::emeraldGreen()},
        {"a model with fans, none read", "MacBookPro18,3", "No Fan Readings", "Unavailable", HardwarePalette::dimmed()},
        {"a computer the profile does not know", "ThinkPad X1 Carbon", "No Fan Readings", "Unavailable",
         HardwarePalette::dimmed()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        PanelFixture f(std::vector<std::array<double, 3>>{}, QString::fromLatin1(row.model));
        f.monitor->refresh();
        QQmlEngine engine;
        auto root = loadView(engine, "IslandFanHardwareView.qml",
                             {{QStringLiteral("monitor"), QVariant::fromValue(f.monitor.get())},
                              {QStringLiteral("fanControl"), QVariant::fromValue(f.fanControl.get())},
                              {QStringLiteral("width"), 420}});
        ASSERT_TRUE(root);
        EXPECT_TRUE(item(root.get(), "passiveCoolingCard")->isVisible());
        EXPECT_FALSE(item(root.get(), "fanControlCard")->isVisible());
        EXPECT_EQ(item(root.get(), "passiveTitle")->property("text").toString(), QString::fromLatin1(row.title));
        EXPECT_EQ(item(root.get(), "passiveBadge")->property("text").toString(), QString::fromLatin1(row.badge));
        EXPECT_EQ(item(root.get(), "passiveBadge")->property("color").value<QColor>().rgb(), row.accent.rgb());
    }
}

TEST(HardwareViews, brightnessPanelWithAndWithoutKeyboardBacklight)
{
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "keyboard backlight" : "no keyboard backlight");
        ManualClock clock;
        Scheduler scheduler(clock);
        FakeBacklightDevice display;
        FakeBacklightDevice keys;
        display.level = 0.75f;
        keys.level = 0.8f;
        keys.writable = keyboard;
        HardwareBrightnessStore store(scheduler, display, keys);
        QQmlEngine engine;
        auto root = loadView(engine, "IslandBrightnessControlView.qml",
                             {{QStringLiteral("store"), QVariant::fromValue(&store)}, {QStringLiteral("width"), 420}});
        ASSERT_TRUE(root);
        EXPECT_EQ(item(root.get(), "displayPercent")->property("text").toString(), QStringLiteral("75%"));
        EXPECT_EQ(item(root.get(), "keyboardBacklightCard")->isVisible(), keyboard);
        EXPECT_EQ(item(root.get(), "keyboardUnavailableCard")->isVisible(), !keyboard);
        if (keyboard) {
            EXPECT_EQ(item(root.get(), "keyboardChipText")->property("text").toString(), QStringLiteral("80%"));
        }

        // A press at the slider's leading end sets the floor and keeps the fill a circle.
        QQuickItem *slider = item(root.get(), "displaySlider");
        QMetaObject::invokeMethod(slider, "editingChanged", Q_ARG(double, 0.0));
        EXPECT_DOUBLE_EQ(store.displayBrightness(), 0.02);
        EXPECT_EQ(item(root.get(), "displayPercent")->property("text").toString(), QStringLiteral("2%"));
        EXPECT_DOUBLE_EQ(slider->findChild<QQuickItem *>(QStringLiteral("fill"))->width(), slider->height());
    }
}

TEST(SystemMonitorPanelModel, percentAndBatteryTexts)
{
    struct Row {
        const char *tag;
        std::optional<int> percent;
        const char *expected;
    };
    const Row rows[] = {
        {"no battery", std::nullopt, "Unavailable"},
        {"empty", 0, "0%"},
        {"partly charged", 57, "57%"},
        {"full", 100, "100%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(SystemMonitorPanelModel::batteryText(row.percent), QString::fromUtf8(row.expected));
    }
    EXPECT_EQ(SystemMonitorPanelModel::percentText(7), QStringLiteral("7%"));
    EXPECT_EQ(SystemMonitorPanelModel::batterySymbol(true), QStringLiteral("battery.100.bolt"));
    EXPECT_EQ(SystemMonitorPanelModel::batterySymbol(false), QStringLiteral("battery.100"));
    // No battery: an empty battery beside "Unavailable", not a full one.
    EXPECT_EQ(SystemMonitorPanelModel::batterySymbol(false, false), QStringLiteral("battery.0"));
    EXPECT_EQ(SystemMonitorPanelModel::batterySymbol(true, false), QStringLiteral("battery.0"));
}

TEST(SystemMonitorPanelModel, detailTextsFollowTheStoreAndItsTemperatureUnit)
{
    PanelFixture f;
    SystemMonitorPanelModel texts;
    const auto shown = [&texts] {
        return QStringList{texts.memoryDetail(),   texts.diskDetail(),         texts.batteryDetail(),
                           texts.batteryTimeTitle(), texts.cpuTemperature(), texts.batteryTemperature(),
                           texts.systemPower()};
    };
    // No store: nothing to show.
    EXPECT_EQ(shown(), QStringList(7));

    QSignalSpy memory(&texts, &SystemMonitorPanelModel::memoryChanged);
    QSignalSpy disk(&texts, &SystemMonitorPanelModel::diskChanged);
    QSignalSpy battery(&texts, &SystemMonitorPanelModel::batteryChanged);
    QSignalSpy sensors(&texts, &SystemMonitorPanelModel::sensorsChanged);
    texts.setMonitor(f.monitor.get());
    for (const QSignalSpy *spy : {&memory, &disk, &battery, &sensors})
        EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Zero KB of 16 GB"), QStringLiteral("Zero KB of Zero KB"),
                                    QStringLiteral("No battery detected"), QStringLiteral("Time estimate"),
                                    QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—")}));

    f.host.usedMemory = 6ull << 30;
    f.host.volume = HostStatistics::VolumeSpace{512ull << 30, 256ull << 30, 230ull << 30};
    f.hwmon.setTemperature("Tp01", 41.5);
    f.hwmon.setPower("PSTR", 14.24);
    f.monitor->refresh();
    EXPECT_EQ(memory.count(), 2);
    EXPECT_EQ(disk.count(), 2);
    EXPECT_EQ(sensors.count(), 2);
    EXPECT_EQ(texts.memoryDetail(), QStringLiteral("6 GB of 16 GB"));
    EXPECT_EQ(texts.diskDetail(), QStringLiteral("256 GB of 512 GB"));
    EXPECT_EQ(texts.cpuTemperature(), QStringLiteral("41.5°C"));
    EXPECT_EQ(texts.systemPower(), QStringLiteral("14.2 W"));

    // The unit is the store's: changing it announces new temperatures.
    f.monitor->setUseFahrenheit(true);
    EXPECT_EQ(sensors.count(), 3);
    EXPECT_EQ(texts.cpuTemperature(), QStringLiteral("106.7°F"));
    EXPECT_EQ(texts.batteryTemperature(), QStringLiteral("—"));

    f.power.sources = {{{QStringLiteral("Power Source State"), QStringLiteral("AC Power")},
                        {QStringLiteral("Is Charging"), true},
                        {QStringLiteral("Current Capacity"), 64},
                        {QStringLiteral("Max Capacity"), 100},
                        {QStringLiteral("BatteryHealth"), QStringLiteral("Good")}}};
    f.monitor->readBattery();
    EXPECT_EQ(battery.count(), 2);
    EXPECT_EQ(texts.batteryDetail(), QStringLiteral("Power adapter · Charging · Good"));
    EXPECT_EQ(texts.batteryTimeTitle(), QStringLiteral("Time to full"));
}

TEST(HardwareViews, systemMonitorPanelShowsFourCardsWithoutABattery)
{
    PanelFixture f;
    f.monitor->refresh();
    QQmlEngine engine;
    auto root = loadView(engine, "IslandSystemMonitorView.qml",
                         {{QStringLiteral("monitor"), QVariant::fromValue(f.monitor.get())}, {QStringLiteral("width"), 420}});
    ASSERT_TRUE(root);
    const struct {
        const char *card;
        const char *title;
        QString value;
        bool hasHistory;
    } cards[] = {
        {"cpuCard", "CPU", QString::number(f.monitor->cpuPercent()) + "%", true},
        {"memoryCard", "Memory", QString::number(f.monitor->memoryPercent()) + "%", true},
        {"storageCard", "Storage", QString::number(f.monitor->diskPercent()) + "%", false},
        {"batteryCard", "Battery", QStringLiteral("Unavailable"), false},
    };
    for (const auto &card : cards) {
        SCOPED_TRACE(card.card);
        QQuickItem *found = item(root.get(), card.card);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->property("title").toString(), QLatin1String(card.title));
        EXPECT_EQ(found->property("value").toString(), card.value);
        if (!card.hasHistory) {
            EXPECT_TRUE(found->property("history").toList().isEmpty());
        }
    }
    EXPECT_EQ(item(root.get(), "batteryCard")->property("icon").toString(), QStringLiteral("battery.0"));
    EXPECT_EQ(item(root.get(), "memoryCard")->property("detail").toString(),
              QStringLiteral("Zero KB of 16 GB"));
    // Two columns: the second card sits beside the first, the third below it.
    EXPECT_GT(item(root.get(), "memoryCard")->x(), item(root.get(), "cpuCard")->x());
    EXPECT_GT(item(root.get(), "storageCard")->y(), item(root.get(), "cpuCard")->y());
}

TEST(HardwareViews, batteryPanelFollowsChargeAndCharger)
{
    PanelFixture f;
    QQmlEngine engine;
    auto root = loadView(engine, "IslandBatteryView.qml",
                         {{QStringLiteral("monitor"), QVariant::fromValue(f.monitor.get())}, {QStringLiteral("width"), 420}});
    ASSERT_TRUE(root);
    f.monitor->readBattery();
    EXPECT_EQ(item(root.get(), "batteryCharge")->property("text").toString(), QStringLiteral("Unavailable"));
    EXPECT_EQ(item(root.get(), "batteryBar")->property("value").toDouble(), 0);

    f.power.sources = {{{QStringLiteral("Type"), QStringLiteral("InternalBattery")},
                        {QStringLiteral("Power Source State"), QStringLiteral("AC Power")},
                        {QStringLiteral("Is Charging"), true},
                        {QStringLiteral("Current Capacity"), 64},
                        {QStringLiteral("Max Capacity"), 100}}};
    f.monitor->readBattery();
    ASSERT_EQ(f.monitor->batteryPercent(), 64);
    EXPECT_EQ(item(root.get(), "batteryCharge")->property("text").toString(), QStringLiteral("64%"));
    EXPECT_EQ(item(root.get(), "batteryBar")->property("value").toDouble(), 64);
    EXPECT_EQ(item(root.get(), "batterySymbol")->property("name").toString(), QStringLiteral("battery.100.bolt"));
    EXPECT_EQ(item(root.get(), "powerSource")->property("text").toString(), QStringLiteral("Power adapter"));
    EXPECT_EQ(item(root.get(), "timeTitle")->property("text").toString(), QStringLiteral("Time to full"));
}
