// hardware-panels [output folder]: draws the island's hardware panels over made-up readings and
// writes one PNG per panel state. Runs offscreen with the software renderer.
#include "FakeHwmonFans.h"
#include "FanModeControl.h"
#include "BacklightDevice.h"
#include "HardwareBrightnessStore.h"
#include "HardwareInfoSource.h"
#include "HostStatistics.h"
#include "ManualClock.h"
#include "PowerSourceReader.h"
#include "ProcessRunner.h"
#include "Scheduler.h"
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
    FakeHwmonFans twoFanTree;
    twoFanTree.setFans({{2380, 1200, 5779}, {3720, 1200, 6241}});
    twoFanTree.setTemperature("Tp01", 67.4);
    twoFanTree.setTemperature("TB0T", 31.2);
    twoFanTree.setPower("PSTR", 18.6);
    twoFanTree.setPower("PDTR", 61.0);
    HwmonFanSource &twoFanService = twoFanTree.fans();
    FakeHwmonFans absentTree;
    absentTree.removeMonitors();
    HwmonFanSource &noController = absentTree.fans();

    // Two fans that report no limits, as mainboard chips (nct6775, it87) leave them.
    FakeHwmonFans boardTree;
    boardTree.setFans({{910}, {1420}});
    boardTree.setTemperature("Tp01", 54.0);
    HwmonFanSource &boardService = boardTree.fans();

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
