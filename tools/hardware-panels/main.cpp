// hardware-panels [output folder]: draws the island's hardware panels over made-up readings and
// writes one PNG per panel state. Runs offscreen with the software renderer.
#include "FanModeControl.h"
#include "BacklightDevice.h"
#include "HardwareBrightnessStore.h"
#include "HardwareInfoSource.h"
#include "HostStatistics.h"
#include "ManualClock.h"
#include "PowerSourceReader.h"
#include "ProcessRunner.h"
#include "Scheduler.h"
#include "SMCFanSensorSource.h"
#include "SimulatedSMCDevice.h"
#include "SimulatedSMCService.h"
#include "SystemMonitorStore.h"

#include "ScreenshotSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <bit>
#include <cstdio>
#include <memory>

using namespace ScreenshotSupport;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fpe2(double rpm)
{
    const auto raw = static_cast<std::uint16_t>(rpm * 4);
    return {static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw)};
}

Bytes sp78(double celsius)
{
    const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(celsius * 256));
    return {static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw)};
}

Bytes flt(float value)
{
    const auto raw = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw >> 16),
            static_cast<std::uint8_t>(raw >> 24)};
}

class MadeUpHost final : public HostStatistics {
public:
    std::optional<CPUTicks> cpuTicks() override { return CPUTicks{1000, 500, 8000, 10}; }
    std::optional<quint64> usedMemoryBytes() override { return 11ull << 30; }
    quint64 physicalMemoryBytes() override { return 32ull << 30; }
    std::optional<VolumeSpace> rootVolume() override { return VolumeSpace{1ull << 40, 412ull << 30, 412ull << 30}; }
    int thermalState() override { return fair; }
};

class MadeUpPower final : public PowerSourceReader {
public:
    QList<QVariantMap> powerSources() override
    {
        return {{{QStringLiteral("Current Capacity"), 4120}, {QStringLiteral("Max Capacity"), 5000},
                 {QStringLiteral("DesignCapacity"), 5500}, {QStringLiteral("Is Charging"), true},
                 {QStringLiteral("Power Source State"), QStringLiteral("AC Power")},
                 {QStringLiteral("BatteryHealth"), QStringLiteral("Good")},
                 {QStringLiteral("Time to Full Charge"), 38}}};
    }
    bool startChangeNotifications() override { return true; }
};

class MadeUpHardware final : public HardwareInfoSource {
public:
    QString model;
    QString modelIdentifier() override { return model; }
    QString processorBrand() override { return QStringLiteral("Apple M1 Pro"); }
    int logicalCPUsOfPerformanceLevel(int level) override { return level == 0 ? 8 : 2; }
    int processorCount() override { return 10; }
    quint64 physicalMemoryBytes() override { return 32ull << 30; }
    std::optional<QList<QVariantMap>> acceleratorProperties() override
    {
        return QList<QVariantMap>{{{QStringLiteral("gpu-core-count"), 16}}};
    }
};

class MadeUpLight final : public BacklightDevice {
public:
    MadeUpLight(float level, bool present) : m_level(level), m_present(present) {}
    bool canRead() const override { return m_present; }
    bool canWrite() const override { return m_present; }
    std::optional<float> readLevel() override { return m_level; }
    void writeLevel(float level) override { m_level = level; }

private:
    float m_level;
    bool m_present;
};

// Every fan command succeeds at once.
class AgreeingRunner final : public ProcessRunner {
public:
    void run(const ProcessRequest &, QObject *, Completion completion) override
    {
        ProcessResult result;
        result.outcome = ProcessResult::Outcome::exited;
        result.exitStatus = 0;
        result.standardOutput = "OK\n";
        completion(result);
    }
};

struct Scene {
    QString file;
    QString qml;
    QVariantMap properties;
    std::function<void(QQuickItem *)> prepare;
};

} // namespace

int main(int argc, char **argv)
{
    useOffscreenRendering();
    QGuiApplication app(argc, argv);
    const std::optional<QDir> output = outputFolder(argc > 1 ? argv[1] : nullptr);
    if (!output)
        return 1;

    QTemporaryDir scratch;
    ManualClock clock;
    Scheduler scheduler(clock);
    MadeUpHost host;
    MadeUpPower power;

    // Two fans, a warm processor, a battery on the adapter.
    const std::string twoFansPath = (scratch.path() + QStringLiteral("/two-fans")).toStdString();
    SimulatedSMCDevice twoFans;
    twoFans.setKey("FNum", "ui8", {2});
    const double fans[2][3] = {{2380, 1200, 5779}, {3720, 1200, 6241}};
    for (int i = 0; i < 2; ++i) {
        const std::string prefix = "F" + std::to_string(i);
        twoFans.setKey(prefix + "Ac", "fpe2", fpe2(fans[i][0]));
        twoFans.setKey(prefix + "Mn", "fpe2", fpe2(fans[i][1]));
        twoFans.setKey(prefix + "Mx", "fpe2", fpe2(fans[i][2]));
        twoFans.setKey(prefix + "Tg", "fpe2", fpe2(fans[i][0]));
    }
    twoFans.setKey("Tp01", "sp78", sp78(67.4));
    twoFans.setKey("TB0T", "sp78", sp78(31.2));
    twoFans.setKey("PSTR", "flt", flt(18.6f));
    twoFans.setKey("PDTR", "flt", flt(61.0f));
    twoFans.save(twoFansPath);
    SimulatedSMCService twoFanController(twoFansPath);
    SimulatedSMCService absentController((scratch.path() + QStringLiteral("/none")).toStdString());
    SMCFanSensorSource twoFanService(twoFanController);
    SMCFanSensorSource noController(absentController);

    // A mainboard's two fans that report no limits, as nct6775 and it87 do.
    const std::string boardPath = (scratch.path() + QStringLiteral("/board")).toStdString();
    SimulatedSMCDevice board;
    board.setKey("FNum", "ui8", {2});
    board.setKey("F0Ac", "fpe2", fpe2(910));
    board.setKey("F1Ac", "fpe2", fpe2(1420));
    board.setKey("Tp01", "sp78", sp78(54.0));
    board.save(boardPath);
    SimulatedSMCService boardController(boardPath);
    SMCFanSensorSource boardService(boardController);

    const QString supplies = scratch.path() + QStringLiteral("/supplies");
    QDir().mkpath(supplies + QStringLiteral("/BAT0"));
    for (const auto &[name, text] : {std::pair{"type", "Battery"}, std::pair{"cycle_count", "214"},
                                     std::pair{"voltage_now", "12684000"}, std::pair{"current_now", "1840000"}}) {
        QFile file(supplies + QStringLiteral("/BAT0/") + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    MadeUpHardware pro;
    pro.model = QStringLiteral("MacBookPro18,3");
    MadeUpHardware air;
    air.model = QStringLiteral("Mac14,2");
    SystemMonitorStore proMonitor(scheduler, {host, power, pro, twoFanService, supplies});
    SystemMonitorStore airMonitor(scheduler, {host, power, air, noController, scratch.path()});
    AgreeingRunner runner;
    FanToolLocations locations;
    locations.installedPath = scratch.path() + QStringLiteral("/tool");
    locations.bundledPath = locations.installedPath;
    {
        QFile tool(locations.installedPath);
        if (tool.open(QIODevice::WriteOnly))
            tool.write("#!/bin/sh\n");
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    FanModeControl proFans(twoFanService, runner, locations);
    FanModeControl airFans(noController, runner, locations);
    MadeUpHardware desktop;
    desktop.model = QStringLiteral("Desktop");
    SystemMonitorStore boardMonitor(scheduler, {host, power, desktop, boardService, scratch.path()});
    FanModeControl boardFans(boardService, runner, locations);

    MadeUpLight display(0.62f, true);
    MadeUpLight keyboard(0.35f, true);
    MadeUpLight noKeyboard(0, false);
    HardwareBrightnessStore brightness(scheduler, display, keyboard);
    HardwareBrightnessStore desktopBrightness(scheduler, display, noKeyboard);

    const auto invoke = [](QQuickItem *view, const char *method) {
        QMetaObject::invokeMethod(view->property("model").value<QObject *>(), method);
    };
    const QList<Scene> scenes{
        {QStringLiteral("fan-panel-two-fans.png"), QStringLiteral("IslandFanHardwareView.qml"),
         {{QStringLiteral("monitor"), QVariant::fromValue(&proMonitor)},
          {QStringLiteral("fanControl"), QVariant::fromValue(&proFans)}},
         [&](QQuickItem *view) {
             invoke(view, "manualPressed");
             invoke(view, "toggleHardwareDetails");
         }},
        {QStringLiteral("fan-panel-no-limits.png"), QStringLiteral("IslandFanHardwareView.qml"),
         {{QStringLiteral("monitor"), QVariant::fromValue(&boardMonitor)},
          {QStringLiteral("fanControl"), QVariant::fromValue(&boardFans)}},
         [&](QQuickItem *view) { invoke(view, "manualPressed"); }},
        {QStringLiteral("fan-panel-fanless.png"), QStringLiteral("IslandFanHardwareView.qml"),
         {{QStringLiteral("monitor"), QVariant::fromValue(&airMonitor)},
          {QStringLiteral("fanControl"), QVariant::fromValue(&airFans)}},
         {}},
        {QStringLiteral("brightness-panel.png"), QStringLiteral("IslandBrightnessControlView.qml"),
         {{QStringLiteral("store"), QVariant::fromValue(&brightness)}}, {}},
        {QStringLiteral("brightness-panel-no-keyboard.png"), QStringLiteral("IslandBrightnessControlView.qml"),
         {{QStringLiteral("store"), QVariant::fromValue(&desktopBrightness)}}, {}},
        {QStringLiteral("compact-slider.png"), QStringLiteral("../../Controls/CapsuleSlider.qml"),
         {{QStringLiteral("large"), true}, {QStringLiteral("value"), 0.72}, {QStringLiteral("icon"), QStringLiteral("speaker.wave.2.fill")},
          {QStringLiteral("label"), QStringLiteral("Sound")}},
         {}},
    };

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (const Scene &scene : scenes) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Hardware/")).resolved(QUrl(scene.qml)));
        QVariantMap properties = scene.properties;
        properties.insert(QStringLiteral("width"), 440);
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!view) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        if (scene.prepare)
            scene.prepare(view.get());
        QQuickWindow window;
        hostOnBlack(window, *view, 16, 3);
        QCoreApplication::processEvents();
        if (!saveImage(window.grabWindow(), output->filePath(scene.file)))
            return 1;
    }
    return 0;
}
