#include "LinuxHardwareInfoSource.h"
#include "LogindBacklightDevice.h"
#include "PowerSupplySource.h"
#include "ProcfsHostStatistics.h"
#include "TestWait.h"
#include "UPowerPowerSourceReader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include <sys/statvfs.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

TEST(ProcfsHostStatistics, processorTicksFromTheAggregateLine)
{
    QTemporaryDir proc;
    ProcfsHostStatistics statistics(ProcfsHostStatistics::Paths{proc.path(), proc.path() + "/thermal", proc.path()});
    EXPECT_EQ(statistics.cpuTicks(), std::nullopt);  // no file
    // user nice system idle iowait irq softirq steal
    writeFile(proc.path() + "/stat", "cpu  100 5 40 800 20 3 2 9 0 0\ncpu0 50 2 20 400 10 1 1 4 0 0\nintr 1\n");
    EXPECT_EQ(statistics.cpuTicks(), (HostStatistics::CPUTicks{100, 45, 820, 5}));
    writeFile(proc.path() + "/stat", "cpu0 50 2 20 400\n");
    EXPECT_EQ(statistics.cpuTicks(), std::nullopt);
    writeFile(proc.path() + "/stat", "cpu  100 x 40 800\n");
    EXPECT_EQ(statistics.cpuTicks(), std::nullopt);
}

TEST(ProcfsHostStatistics, usedMemoryIsTotalLessAvailable)
{
    QTemporaryDir proc;
    ProcfsHostStatistics statistics(ProcfsHostStatistics::Paths{proc.path(), proc.path(), proc.path()});
    writeFile(proc.path() + "/meminfo",
              "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    6000000 kB\nCached: 4000000 kB\n");
    EXPECT_EQ(statistics.usedMemoryBytes(), 10000000ull * 1024);
    writeFile(proc.path() + "/meminfo", "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n");
    EXPECT_EQ(statistics.usedMemoryBytes(), std::nullopt);  // too old a kernel to say
}

TEST(ProcfsHostStatistics, volumeSpaceKeepsTheRootReserveApart)
{
    const struct {
        const char *tag;
        unsigned long frsize, bsize;
        fsblkcnt_t blocks, bfree, bavail;
        HostStatistics::VolumeSpace expected;
    } rows[] = {
        // 5 % reserved for root: free counts the reserve, available does not.
        {"ext4 with a reserve", 4096, 4096, 1000, 820, 770, {4096000, 3358720, 3153920}},
        {"no reserve", 4096, 4096, 1000, 820, 820, {4096000, 3358720, 3358720}},
        {"fragment size is the unit", 1024, 4096, 10, 4, 2, {10240, 4096, 2048}},
        {"no fragment size", 0, 512, 10, 4, 2, {5120, 2048, 1024}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        struct statvfs info {};
        info.f_frsize = row.frsize;
        info.f_bsize = row.bsize;
        info.f_blocks = row.blocks;
        info.f_bfree = row.bfree;
        info.f_bavail = row.bavail;
        const auto space = ProcfsHostStatistics::volumeSpace(info);
        EXPECT_EQ(space.size, row.expected.size);
        EXPECT_EQ(space.free, row.expected.free);
        EXPECT_EQ(space.available, row.expected.available);
    }

    QTemporaryDir volume;
    ProcfsHostStatistics statistics(ProcfsHostStatistics::Paths{volume.path(), volume.path(), volume.path()});
    const auto space = statistics.rootVolume();
    ASSERT_TRUE(space.has_value());
    EXPECT_GE(space->free, space->available);
    EXPECT_GE(space->size, space->free);
}

// The highest level over every zone, counting passive, hot and critical trips only.
TEST(ProcfsHostStatistics, thermalStateIsTheHighestOverAllZones)
{
    struct Zone {
        int temperature;
        std::vector<std::pair<int, const char *>> trips;
    };
    const struct {
        const char *tag;
        std::vector<Zone> zones;
        int state;
    } rows[] = {
        {"no zones", {}, HostStatistics::unknown},
        {"below every trip", {{45000, {{60000, "active"}, {95000, "passive"}, {105000, "critical"}}}}, HostStatistics::nominal},
        // Active trips only switch fans on.
        {"past an active trip", {{65000, {{60000, "active"}, {95000, "passive"}}}}, HostStatistics::nominal},
        {"past a passive trip", {{96000, {{60000, "active"}, {95000, "passive"}}}}, HostStatistics::fair},
        {"past hot", {{99000, {{90000, "hot"}, {105000, "critical"}}}}, HostStatistics::serious},
        {"at critical", {{105000, {{90000, "hot"}, {105000, "critical"}}}}, HostStatistics::critical},
        {"a disabled trip point", {{50000, {{0, "critical"}}}}, HostStatistics::nominal},
        {"a cooler zone past its passive trip counts", {{70000, {{60000, "passive"}}}, {80000, {{100000, "critical"}}}},
         HostStatistics::fair},
        {"the highest level over the zones", {{91000, {{90000, "hot"}}}, {97000, {{95000, "passive"}}}}, HostStatistics::serious},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir root;
        int index = 0;
        for (const Zone &zone : row.zones) {
            const QString folder = root.path() + QStringLiteral("/thermal_zone%1").arg(index++);
            writeFile(folder + "/temp", QByteArray::number(zone.temperature));
            int trip = 0;
            for (const auto &[temperature, type] : zone.trips) {
                writeFile(folder + QStringLiteral("/trip_point_%1_temp").arg(trip), QByteArray::number(temperature));
                writeFile(folder + QStringLiteral("/trip_point_%1_type").arg(trip), QByteArray(type) + "\n");
                ++trip;
            }
        }
        ProcfsHostStatistics statistics(ProcfsHostStatistics::Paths{root.path(), root.path(), root.path()});
        EXPECT_EQ(statistics.thermalState(), row.state);
    }
}

// The real readers, once, on the machine the tests run on.
TEST(LinuxHardwareSources, thisMachineGivesPlausibleReadings)
{
    HostStatistics &host = HostStatistics::shared();
    const auto ticks = host.cpuTicks();
    ASSERT_TRUE(ticks);
    EXPECT_GT((*ticks)[0] + (*ticks)[1] + (*ticks)[2] + (*ticks)[3], 0u);
    const quint64 physical = host.physicalMemoryBytes();
    EXPECT_GT(physical, 64ull << 20);
    const auto used = host.usedMemoryBytes();
    ASSERT_TRUE(used);
    EXPECT_GT(*used, 0u);
    EXPECT_LE(*used, physical);
    const auto volume = host.rootVolume();
    ASSERT_TRUE(volume);
    EXPECT_GT(volume->size, 0u);
    EXPECT_LE(volume->free, volume->size);
    EXPECT_LE(volume->available, volume->free);
    const int thermal = host.thermalState();
    EXPECT_GE(thermal, HostStatistics::unknown);  // a machine without thermal zones reports none
    EXPECT_LE(thermal, 3);

    HardwareInfoSource &info = HardwareInfoSource::shared();
    EXPECT_GT(info.processorCount(), 0);
    EXPECT_GT(info.physicalMemoryBytes(), 64ull << 20);
    // Every machine has performance cores: all of them unless the kernel reports core types.
    EXPECT_GT(info.logicalCPUsOfPerformanceLevel(0), 0);
    EXPECT_GE(info.logicalCPUsOfPerformanceLevel(1), 0);
    ASSERT_TRUE(info.acceleratorProperties());
    EXPECT_TRUE(info.acceleratorProperties()->isEmpty());
    info.modelIdentifier();  // may be empty in a container; must not crash
    info.processorBrand();
}

TEST(LinuxHardwareInfoSource, modelAndBrandFromFixtures)
{
    QTemporaryDir root;
    writeFile(root.path() + "/product_name", "Latitude 7420\n");
    writeFile(root.path() + "/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: 11th Gen Intel(R) Core(TM) i7\n\n"
                                        "processor\t: 1\nmodel name\t: 11th Gen Intel(R) Core(TM) i7\n");
    writeFile(root.path() + "/sys_vendor", "Dell Inc.\n");
    LinuxHardwareInfoSource source(LinuxHardwareInfoSource::Paths{root.path() + "/product_name", root.path() + "/cpuinfo",
                                                                  root.path() + "/sys_vendor"});
    EXPECT_EQ(source.modelIdentifier(), QStringLiteral("Latitude 7420"));
    EXPECT_EQ(source.vendorName(), QStringLiteral("Dell Inc."));
    EXPECT_EQ(source.processorBrand(), QStringLiteral("11th Gen Intel(R) Core(TM) i7"));
    LinuxHardwareInfoSource missing(LinuxHardwareInfoSource::Paths{root.path() + "/none", root.path() + "/none",
                                                                   root.path() + "/none"});
    EXPECT_TRUE(missing.modelIdentifier().isEmpty());
    EXPECT_TRUE(missing.vendorName().isEmpty());
    EXPECT_TRUE(missing.processorBrand().isEmpty());
}

TEST(LinuxHardwareInfoSource, coreTypesFromSysfs)
{
    const struct {
        const char *tag;
        std::vector<std::pair<const char *, const char *>> files;  // under /sys/devices
        int performance, efficiency;
    } rows[] = {
        {"Intel hybrid, SMT on the big cores", {{"cpu_core/cpus", "0-11\n"}, {"cpu_atom/cpus", "12-19\n"}}, 12, 8},
        {"Intel hybrid, split lists", {{"cpu_core/cpus", "0-3,8,10-11\n"}, {"cpu_atom/cpus", "4-7,9\n"}}, 7, 5},
        {"Intel hybrid without efficiency cores online", {{"cpu_core/cpus", "0-5\n"}}, 6, 0},
        {"ARM big.LITTLE",
         {{"system/cpu/cpu0/cpu_capacity", "446\n"}, {"system/cpu/cpu1/cpu_capacity", "446\n"},
          {"system/cpu/cpu2/cpu_capacity", "1024\n"}, {"system/cpu/cpu3/cpu_capacity", "1024\n"},
          {"system/cpu/cpu4/cpu_capacity", "1024\n"}, {"system/cpu/cpufreq/policy0", ""}},
         3, 2},
        {"ARM of one kind", {{"system/cpu/cpu0/cpu_capacity", "1024\n"}, {"system/cpu/cpu1/cpu_capacity", "1024\n"}}, 2, 0},
        {"no core types: every processor is a performance core", {{"system/cpu/cpu0/online", "1\n"}}, -1, 0},
        {"unreadable list", {{"cpu_core/cpus", "zero\n"}}, -1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir root;
        for (const auto &[path, content] : row.files)
            writeFile(root.path() + "/devices/" + path, content);
        LinuxHardwareInfoSource source(
            LinuxHardwareInfoSource::Paths{root.path() + "/product_name", root.path() + "/cpuinfo", root.path() + "/sys_vendor",
                                           root.path() + "/devices"});
        const int performance = row.performance < 0 ? source.processorCount() : row.performance;
        EXPECT_GT(performance, 0);
        EXPECT_EQ(source.logicalCPUsOfPerformanceLevel(0), performance);
        EXPECT_EQ(source.logicalCPUsOfPerformanceLevel(1), row.efficiency);
        EXPECT_EQ(source.logicalCPUsOfPerformanceLevel(2), 0);
    }

    const struct {
        const char *list;
        std::optional<int> count;
    } lists[] = {{"0-7", 8}, {"0", 1}, {"0,2,4-5", 4}, {"", 0}, {"3-1", std::nullopt}, {"a-b", std::nullopt}, {"1-", std::nullopt}};
    for (const auto &row : lists) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(LinuxHardwareInfoSource::cpuListCount(row.list), row.count);
    }
}

TEST(LogindBacklightDevice, findsAndReadsTheBacklightFolders)
{
    QTemporaryDir root;
    const QString backlight = root.path() + "/backlight";
    const QString leds = root.path() + "/leds";
    QDBusConnection none(QStringLiteral("no-bus"));
    EXPECT_FALSE(LogindBacklightDevice::display(backlight, none).canRead());
    EXPECT_FALSE(LogindBacklightDevice::keyboard(leds, none).canWrite());

    writeFile(backlight + "/acpi_video0/max_brightness", "15\n");
    writeFile(backlight + "/acpi_video0/brightness", "15\n");
    writeFile(backlight + "/acpi_video0/type", "firmware\n");
    writeFile(backlight + "/intel_backlight/max_brightness", "1200\n");
    writeFile(backlight + "/intel_backlight/brightness", "300\n");
    writeFile(backlight + "/intel_backlight/actual_brightness", "600\n");
    writeFile(backlight + "/intel_backlight/type", "raw\n");
    writeFile(leds + "/input3::capslock/max_brightness", "1\n");
    writeFile(leds + "/tpacpi::kbd_backlight/max_brightness", "2\n");
    writeFile(leds + "/tpacpi::kbd_backlight/brightness", "1\n");

    LogindBacklightDevice display = LogindBacklightDevice::display(backlight, none);
    EXPECT_EQ(display.name(), QStringLiteral("acpi_video0"));  // firmware before raw
    EXPECT_EQ(display.readLevel(), 1.0f);
    QFile::remove(backlight + "/acpi_video0/max_brightness");
    EXPECT_EQ(display.readLevel(), std::nullopt);  // a failed reading, not 0
    LogindBacklightDevice raw = LogindBacklightDevice::display(backlight, none);
    EXPECT_EQ(raw.name(), QStringLiteral("intel_backlight"));
    EXPECT_FLOAT_EQ(*raw.readLevel(), 0.5f);  // what the hardware runs at

    LogindBacklightDevice keyboard = LogindBacklightDevice::keyboard(leds, none);
    EXPECT_EQ(keyboard.name(), QStringLiteral("tpacpi::kbd_backlight"));
    EXPECT_FLOAT_EQ(*keyboard.readLevel(), 0.5f);
}

TEST(UPowerPowerSourceReader, displayDeviceBecomesADescription)
{
    const QVariantMap laptop{{"Type", 2u},           {"IsPresent", true},         {"Energy", 40.0},
                             {"EnergyFull", 50.0},   {"EnergyFullDesign", 55.5}, {"Percentage", 80.0},
                             {"State", 2u},          {"TimeToEmpty", qint64(7500)}, {"TimeToFull", qint64(0)}};
    const auto described = UPowerPowerSourceReader::describe(laptop, true);
    ASSERT_TRUE(described);
    EXPECT_EQ(described->value("Current Capacity").toLongLong(), 40000);
    EXPECT_EQ(described->value("Max Capacity").toLongLong(), 50000);
    EXPECT_EQ(described->value("DesignCapacity").toLongLong(), 55500);
    EXPECT_EQ(described->value("Is Charging"), QVariant(false));
    EXPECT_EQ(described->value("Power Source State").toString(), QStringLiteral("Battery Power"));
    EXPECT_DOUBLE_EQ(described->value("Time to Empty").toDouble(), 125.0);
    EXPECT_FALSE(described->contains("BatteryHealth"));

    QVariantMap percentOnly{{"Type", 2u}, {"IsPresent", true}, {"Percentage", 57.0}, {"State", 1u}};
    const auto charging = UPowerPowerSourceReader::describe(percentOnly, false);
    ASSERT_TRUE(charging);
    EXPECT_EQ(charging->value("Current Capacity").toLongLong(), 57);
    EXPECT_EQ(charging->value("Max Capacity").toLongLong(), 100);
    EXPECT_EQ(charging->value("Is Charging"), QVariant(true));
    EXPECT_EQ(charging->value("Power Source State").toString(), QStringLiteral("AC Power"));
    EXPECT_FALSE(charging->contains("DesignCapacity"));

    EXPECT_FALSE(UPowerPowerSourceReader::describe({{"Type", 0u}, {"IsPresent", false}}, false));  // a desktop
    EXPECT_FALSE(UPowerPowerSourceReader::describe({{"Type", 2u}, {"IsPresent", false}}, false));
    EXPECT_FALSE(UPowerPowerSourceReader::describe(percentOnly, std::nullopt)->contains("Power Source State"));
}

// On the private bus of run-on-private-bus.sh only: fake UPower and logind services.

namespace {

// QtDBus answers Properties.GetAll from the Q_PROPERTYs of the registered object.
class FakeUPowerDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(uint Type READ type)
    Q_PROPERTY(bool IsPresent READ isPresent)
    Q_PROPERTY(double Percentage READ percentage)
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(double Energy READ energy)
    Q_PROPERTY(double EnergyFull READ energyFull)
    Q_PROPERTY(qlonglong TimeToEmpty READ timeToEmpty)
public:
    struct Values {
        uint type = 2;
        bool present = true;
        double percentage = 64;
        uint state = 2;
        double energy = 32;
        double energyFull = 50;
        qlonglong timeToEmpty = 3600;
    };
    // On the service's thread, between two of its answers: UPower answers GetAll from one reading,
    // never with some properties old and some new, while Qt reads this object's one at a time.
    void set(const Values &values)
    {
        QMetaObject::invokeMethod(
            this,
            [this, values] {
                const std::lock_guard lock(m_mutex);
                m_values = values;
            },
            Qt::BlockingQueuedConnection);
    }
    // Keeps the service from answering until the lock is dropped.
    std::unique_lock<std::mutex> hold() { return std::unique_lock(m_mutex); }
    void setWhileHeld(const Values &values) { m_values = values; }
    uint type() const { return get().type; }
    bool isPresent() const { return get().present; }
    double percentage() const { return get().percentage; }
    uint state() const { return get().state; }
    double energy() const { return get().energy; }
    double energyFull() const { return get().energyFull; }
    qlonglong timeToEmpty() const { return get().timeToEmpty; }

private:
    Values get() const
    {
        const std::lock_guard lock(m_mutex);
        return m_values;
    }
    mutable std::mutex m_mutex;
    Values m_values;
};

class FakeUPowerDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery READ onBattery)
public:
    bool onBattery() const { return true; }
};

class FakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public:
    QStringList calls;
    mutable std::mutex mutex;
    QStringList takeCalls()
    {
        const std::lock_guard lock(mutex);
        return calls;
    }
public Q_SLOTS:
    void SetBrightness(const QString &subsystem, const QString &name, uint brightness)
    {
        const std::lock_guard lock(mutex);
        calls << QStringLiteral("%1 %2 %3").arg(subsystem, name).arg(brightness);
    }
};

struct HardwarePrivateBus : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-services"));
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("brimlet"));
        impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
        ASSERT_TRUE(service.isConnected());
        serviceThread.start();
        device.moveToThread(&serviceThread);
        daemon.moveToThread(&serviceThread);
        session.moveToThread(&serviceThread);
        ASSERT_TRUE(service.registerObject(UPowerPowerSourceReader::displayDevicePath, &device, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerObject(UPowerPowerSourceReader::daemonPath, &daemon, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerObject(LogindBacklightDevice::sessionPath, &session, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(UPowerPowerSourceReader::service));
        ASSERT_TRUE(service.registerService(LogindBacklightDevice::logindService));
    }
    void TearDown() override
    {
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-services"));
        QDBusConnection::disconnectFromBus(QStringLiteral("brimlet"));
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }
    static void propertiesChanged(QDBusConnection &connection, const QString &path)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << UPowerPowerSourceReader::deviceInterface << QVariantMap{{QStringLiteral("State"), 1u}} << QStringList();
        connection.send(signal);
        connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    QThread serviceThread;
    FakeUPowerDevice device;
    FakeUPowerDaemon daemon;
    FakeLogindSession session;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    QDBusConnection impostor{QString()};
};

} // namespace

TEST_F(HardwarePrivateBus, upowerDisplayDeviceAndItsChanges)
{
    UPowerPowerSourceReader reader(client);
    QSignalSpy changes(&reader, &PowerSourceReader::powerSourcesChanged);
    // Asked in the background: nothing until UPower answers, then one change.
    EXPECT_TRUE(reader.powerSources().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
    const QList<QVariantMap> sources = reader.powerSources();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0].value("Current Capacity").toLongLong(), 32000);
    EXPECT_EQ(sources[0].value("Power Source State").toString(), QStringLiteral("Battery Power"));
    EXPECT_DOUBLE_EQ(sources[0].value("Time to Empty").toDouble(), 60.0);

    ASSERT_TRUE(reader.startChangeNotifications());
    device.set({2, true, 64, 1, 40, 50, 0});
    propertiesChanged(impostor, UPowerPowerSourceReader::displayDevicePath);  // not UPower: ignored
    propertiesChanged(service, UPowerPowerSourceReader::displayDevicePath);
    ASSERT_TRUE(waitUntil([&] { return changes.count() >= 2; }));
    EXPECT_EQ(reader.powerSources().value(0).value("Current Capacity").toLongLong(), 40000);
    EXPECT_TRUE(reader.powerSources().value(0).value("Is Charging").toBool());
    // A notice that changes nothing announces nothing.
    propertiesChanged(service, UPowerPowerSourceReader::daemonPath);
    reader.powerSources();
    device.set({0, false, 0, 0, 0, 0, 0});  // a desktop
    propertiesChanged(service, UPowerPowerSourceReader::displayDevicePath);
    ASSERT_TRUE(waitUntil([&] { return changes.count() >= 3; }));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(reader.powerSources().isEmpty());
}

TEST_F(HardwarePrivateBus, aBusyUPowerNeverHoldsUpTheCaller)
{
    UPowerPowerSourceReader reader(client);
    QSignalSpy changes(&reader, &PowerSourceReader::powerSourcesChanged);
    reader.powerSources();
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
    {
        // UPower stuck answering: the last reading comes back at once, not after a time-out.
        const auto stuck = device.hold();
        EXPECT_EQ(reader.powerSources().size(), 1);
        EXPECT_EQ(reader.powerSources().value(0).value("Current Capacity").toLongLong(), 32000);
        device.setWhileHeld({2, true, 64, 2, 20, 50, 3600});
    }
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 2; }));
    EXPECT_EQ(reader.powerSources().value(0).value("Current Capacity").toLongLong(), 20000);
}

TEST_F(HardwarePrivateBus, withoutUPowerThereIsNoBattery)
{
    service.unregisterService(UPowerPowerSourceReader::service);
    UPowerPowerSourceReader reader(client);
    EXPECT_TRUE(reader.powerSources().isEmpty());
}

TEST_F(HardwarePrivateBus, brightnessIsWrittenThroughTheSession)
{
    QTemporaryDir root;
    writeFile(root.path() + "/backlight/intel_backlight/max_brightness", "1200\n");
    writeFile(root.path() + "/backlight/intel_backlight/brightness", "600\n");
    writeFile(root.path() + "/leds/smc::kbd_backlight/max_brightness", "255\n");
    writeFile(root.path() + "/leds/smc::kbd_backlight/brightness", "0\n");
    LogindBacklightDevice display = LogindBacklightDevice::display(root.path() + "/backlight", client);
    LogindBacklightDevice keyboard = LogindBacklightDevice::keyboard(root.path() + "/leds", client);
    display.writeLevel(0.25f);
    keyboard.writeLevel(0.4f);
    keyboard.writeLevel(7.0f);  // limited to the maximum
    ASSERT_TRUE(waitUntil([&] { return session.takeCalls().size() >= 3; }));
    EXPECT_EQ(session.takeCalls(), (QStringList{"backlight intel_backlight 300", "leds smc::kbd_backlight 102",
                                                "leds smc::kbd_backlight 255"}));
}

TEST(PowerSupplySource, batteryCountersFromTheFirstBattery)
{
    QTemporaryDir root;
    const auto write = [&root](const QString &file, const QByteArray &text) {
        QDir().mkpath(QFileInfo(root.filePath(file)).path());
        QFile out(root.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    EXPECT_EQ(PowerSupplySource(root.path()).readBattery(), BatteryHardwareReading()) << "no power supply";

    write(QStringLiteral("AC/type"), "Mains\n");
    write(QStringLiteral("AC/voltage_now"), "20000000\n");
    EXPECT_EQ(PowerSupplySource(root.path()).readBattery(), BatteryHardwareReading()) << "no battery";

    write(QStringLiteral("BAT0/type"), "Battery\n");
    write(QStringLiteral("BAT0/cycle_count"), "412\n");
    write(QStringLiteral("BAT0/voltage_now"), "12345000\n");
    write(QStringLiteral("BAT0/current_now"), "-1500000\n");
    const BatteryHardwareReading reading = PowerSupplySource(root.path()).readBattery();
    EXPECT_EQ(reading.cycles, 412);
    EXPECT_EQ(reading.voltageMv, 12345);
    EXPECT_EQ(reading.amperageMa, -1500);
    ASSERT_TRUE(reading.watts);
    EXPECT_DOUBLE_EQ(*reading.watts, 18.5175) << "the magnitude, whatever the current's sign";

    write(QStringLiteral("BAT0/current_now"), "unknown\n");
    const BatteryHardwareReading partial = PowerSupplySource(root.path()).readBattery();
    EXPECT_EQ(partial.voltageMv, 12345);
    EXPECT_FALSE(partial.amperageMa);
    EXPECT_FALSE(partial.watts);
}

#include "LinuxHardwareSourcesTests.moc"
