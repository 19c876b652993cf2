#include "FakeHwmonTree.h"
#include "HwmonFanSource.h"
#include "HwmonSMCService.h"
#include "SMCFanSensorSource.h"
#include "SimulatedSMCFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace {

struct Fan {
    int index;
    QString name;
    int rpm, minRPM, maxRPM, targetRPM;
};

} // namespace

TEST(SMCFanSensorSource, fanSpeedsFromEveryDecodeCase)
{
    using Prepare = std::function<void(SimulatedSMCDevice &)>;
    struct Row {
        const char *tag;
        Prepare prepare;
        std::vector<Fan> fans;
    };
    const auto twoFans = [](SimulatedSMCDevice &d) {
        d.setKey("FNum", "ui8", {2});
        addFan(d, 0, 2000, 1200, 5900, 2100);
        d.setKey("F1Ac", "flt", flt(2200.5f));
        d.setKey("F1Mn", "flt", flt(1299.5f));
        d.setKey("F1Mx", "flt", flt(6000));
        d.setKey("F1Tg", "flt", flt(2200));
    };
    const Row rows[] = {
        {"two fans, left and right, halves rounded away from zero", twoFans,
         {{0, "Left Fan", 2000, 1200, 5900, 2100}, {1, "Right Fan", 2201, 1300, 6000, 2200}}},
        {"one fan is the main fan", [](SimulatedSMCDevice &d) { d.setKey("FNum", "ui8", {1}); addFan(d, 0, 1800, 1200, 5000, 1800); },
         {{0, "Main Fan", 1800, 1200, 5000, 1800}}},
        {"three fans are numbered from 1", [](SimulatedSMCDevice &d) {
             d.setKey("FNum", "ui32", {3, 0, 0, 0});
             for (int i = 0; i < 3; ++i) addFan(d, i, 1000 + i, 900, 5000, 1000);
         },
         {{0, "Fan 1", 1000, 900, 5000, 1000}, {1, "Fan 2", 1001, 900, 5000, 1000}, {2, "Fan 3", 1002, 900, 5000, 1000}}},
        {"no fan count", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.keys.erase("FNum"); }, {}},
        {"a fan count of 0", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.setKey("FNum", "ui8", {0}); }, {}},
        {"a negative fan count", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.setKey("FNum", "sp78", {0xfe, 0x00}); }, {}},
        {"a fraction of a fan truncates to none", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.setKey("FNum", "fpe2", fpe2(0.75)); }, {}},
        {"a fan count that is not finite", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.setKey("FNum", "flt", flt(std::numeric_limits<float>::infinity())); }, {}},
        {"a fan count of an unknown type", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.setKey("FNum", "si8", {2}); }, {}},
        {"fan 0 unreadable: fan 1 keeps its index and name", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.keys.erase("F0Ac"); },
         {{1, "Right Fan", 2201, 1300, 6000, 2200}}},
        {"actual speed of 20000 is left out, 0 is kept", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.setKey("F0Ac", "flt", flt(20000)); d.setKey("F1Ac", "fpe2", fpe2(0));
         },
         {{1, "Right Fan", 0, 1300, 6000, 2200}}},
        {"a negative actual speed is left out", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.setKey("F1Ac", "flt", flt(-1)); },
         {{0, "Left Fan", 2000, 1200, 5900, 2100}}},
        {"an actual speed that is not a number is left out", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.setKey("F1Ac", "flt", flt(std::numeric_limits<float>::quiet_NaN()));
         },
         {{0, "Left Fan", 2000, 1200, 5900, 2100}}},
        {"missing limits read 0, a missing target is the actual speed", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.keys.erase("F0Mn"); d.keys.erase("F0Mx"); d.keys.erase("F0Tg");
         },
         {{0, "Left Fan", 2000, 0, 0, 2000}, {1, "Right Fan", 2201, 1300, 6000, 2200}}},
        {"unknown keys answered with a not-found result read the same", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.unknownKeys = SimulatedSMCDevice::UnknownKeyAnswer::notFoundResult;
             d.keys.erase("F0Mn"); d.keys.erase("F0Mx"); d.keys.erase("F0Tg"); d.keys.erase("F1Ac");
         },
         {{0, "Left Fan", 2000, 0, 0, 2000}}},
        {"limits of an unknown type, of size 0 or beyond 32 bytes read 0", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.setKey("F0Mn", "si16", {0x04, 0xb0}); d.setKey("F0Mx", "fpe2", {});
             d.setKey("F1Mx", "fpe2", Bytes(33, 0x10));
         },
         {{0, "Left Fan", 2000, 0, 0, 2100}, {1, "Right Fan", 2201, 1300, 0, 2200}}},
        {"a limit that is not finite reads 0", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.setKey("F1Mx", "flt", flt(std::numeric_limits<float>::infinity()));
         },
         {{0, "Left Fan", 2000, 1200, 5900, 2100}, {1, "Right Fan", 2201, 1300, 0, 2200}}},
        {"failed calls and short replies give no value", [twoFans](SimulatedSMCDevice &d) {
             twoFans(d); d.failures[{"F0Tg", 5}] = 0xe00002bc; d.shortReplies[{"F1Ac", 9}] = 79;
         },
         {{0, "Left Fan", 2000, 1200, 5900, 2000}}},
        {"no controller service", [twoFans](SimulatedSMCDevice &d) { twoFans(d); d.serviceAvailable = false; }, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SimulatedController controller;
        SimulatedSMCDevice device;
        row.prepare(device);
        controller.install(device);
        const QList<FanRPMReading> fans = SMCFanSensorSource(controller.service()).readFans();
        ASSERT_EQ(fans.size(), qsizetype(row.fans.size()));
        for (std::size_t i = 0; i < row.fans.size(); ++i) {
            const Fan &want = row.fans[i];
            const FanRPMReading &got = fans.at(qsizetype(i));
            EXPECT_EQ(got.index, want.index);
            EXPECT_EQ(got.id(), want.index);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.rpm, want.rpm);
            EXPECT_EQ(got.minRPM, want.minRPM);
            EXPECT_EQ(got.maxRPM, want.maxRPM);
            EXPECT_EQ(got.targetRPM, want.targetRPM);
        }
        EXPECT_TRUE(controller.device().writeLog.empty()) << "the reader never writes";
    }
}

TEST(SMCFanSensorSource, readsAtMostEightFansInSixtySixExchanges)
{
    SimulatedController controller;
    SimulatedSMCDevice device;
    device.setKey("FNum", "ui8", {12});
    for (int i = 0; i < 12; ++i)
        addFan(device, i, 1500 + i, 1000, 5000, 1500);
    controller.install(device);

    const QList<FanRPMReading> fans = SMCFanSensorSource(controller.service()).readFans();
    ASSERT_EQ(fans.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fans.at(i).name, QStringLiteral("Fan %1").arg(i + 1));
    EXPECT_EQ(controller.device().exchangeCount, 66u);
    EXPECT_TRUE(controller.device().writeLog.empty());
}

TEST(SMCFanSensorSource, aKeyThatIsNotFourBytesCostsNoExchange)
{
    SimulatedController controller;
    SimulatedSMCDevice device;
    device.setKey("FNum", "ui8", {1});
    controller.install(device);
    const auto connection = controller.service().open();
    ASSERT_TRUE(connection);
    for (const char *key : {"FNu", "FNum1", "", "F\xc3\xa9Nm"})
        EXPECT_FALSE(SMCFanSensorSource::readKey(key, *connection)) << key;
    EXPECT_EQ(controller.device().exchangeCount, 0u);

    const auto value = SMCFanSensorSource::readKey("FNum", *connection);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, "ui8");
    EXPECT_EQ(value->bytes, Bytes{1});
    EXPECT_EQ(controller.device().exchangeCount, 2u);
    EXPECT_FALSE(SMCFanSensorSource::readKey("ABCD", *connection));
    EXPECT_EQ(controller.device().exchangeCount, 3u) << "a failed key information costs one exchange";
}

TEST(SMCFanSensorSource, thermalsAndPowerKeepOnlyPlausibleValues)
{
    const char *const processorKeys[] = {"Tp01", "Tp02", "Tp05", "Tp09", "Tp0T", "TC0P", "TC0D", "TC0E", "TC0F"};
    using Prepare = std::function<void(SimulatedSMCDevice &)>;
    struct Row {
        const char *tag;
        Prepare prepare;
        ThermalAndPowerReading expected;
    };
    const Row rows[] = {
        {"processor mean of the values between 15 and 125", [&](SimulatedSMCDevice &d) {
             d.setKey("Tp01", "sp78", sp78(40)); d.setKey("TC0P", "flt", flt(50)); d.setKey("TC0F", "sp78", sp78(15));
             d.setKey("Tp09", "flt", flt(125)); d.setKey("Tp0T", "sp78", sp78(60.5));
         },
         {50.166666666666664, std::nullopt, std::nullopt, std::nullopt}},
        {"nothing at all", [](SimulatedSMCDevice &) {}, {}},
        {"battery: 85 is not taken, the next key is", [](SimulatedSMCDevice &d) {
             d.setKey("TB0T", "sp78", sp78(85)); d.setKey("TB1T", "sp78", sp78(31.5)); d.setKey("TB2T", "sp78", sp78(33));
         },
         {std::nullopt, 31.5, std::nullopt, std::nullopt}},
        {"battery: 10 is not taken either", [](SimulatedSMCDevice &d) {
             d.setKey("TB0T", "sp78", sp78(10)); d.setKey("TB2T", "flt", flt(29));
         },
         {std::nullopt, 29.0, std::nullopt, std::nullopt}},
        {"power strictly between 0 and 300", [](SimulatedSMCDevice &d) {
             d.setKey("PSTR", "flt", flt(12.5f)); d.setKey("PDTR", "flt", flt(300));
         },
         {std::nullopt, std::nullopt, 12.5, std::nullopt}},
        {"power of 0 is absent", [](SimulatedSMCDevice &d) {
             d.setKey("PSTR", "flt", flt(0)); d.setKey("PDTR", "flt", flt(60));
         },
         {std::nullopt, std::nullopt, std::nullopt, 60.0}},
        {"no controller service", [&](SimulatedSMCDevice &d) {
             d.serviceAvailable = false;
             for (const char *key : processorKeys) d.setKey(key, "sp78", sp78(40));
         },
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SimulatedController controller;
        SimulatedSMCDevice device;
        row.prepare(device);
        controller.install(device);
        EXPECT_EQ(SMCFanSensorSource(controller.service()).readThermalsAndPower(), row.expected);
        EXPECT_TRUE(controller.device().writeLog.empty());
    }

    SimulatedController full;
    SimulatedSMCDevice device;
    for (const char *key : processorKeys)
        device.setKey(key, "sp78", sp78(40));
    for (const char *key : {"TB0T", "TB1T", "TB2T"})
        device.setKey(key, "sp78", sp78(5));
    device.setKey("PSTR", "flt", flt(20));
    device.setKey("PDTR", "flt", flt(30));
    full.install(device);
    const ThermalAndPowerReading reading = SMCFanSensorSource(full.service()).readThermalsAndPower();
    EXPECT_EQ(reading.cpuTemperatureCelsius, 40.0);
    EXPECT_FALSE(reading.batteryTemperatureCelsius);
    EXPECT_EQ(full.device().exchangeCount, 28u);
}

TEST(SMCFanSensorSource, seesWhatTheFanToolWroteToTheSameDevice)
{
    SimulatedController controller;
    SimulatedSMCDevice device;
    device.setKey("FNum", "ui8", {1});
    addFan(device, 0, 2000, 1200, 5900, 2000);
    device.setKey("F0Md", "ui8", {0});
    controller.install(device);

    QProcess tool;
    tool.setWorkingDirectory(controller.folder());
    tool.start(QStringLiteral(VENTKEEPER_SIM_PATH), {QStringLiteral("set"), QStringLiteral("3100")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const QList<FanRPMReading> fans = SMCFanSensorSource(controller.service()).readFans();
    ASSERT_EQ(fans.size(), 1);
    EXPECT_EQ(fans.first().targetRPM, 3100);
}

// The fan tool's keys over the hardware monitors and the application's direct reading of them
// give the same fans and sensors: the tool acts on the fans the panel shows.
TEST(SMCFanSensorSource, theToolsKeysReadWhatTheApplicationReadsFromTheHardwareMonitors)
{
    using Layout = FakeHwmonTree::Layout;
    for (const Layout layout : {Layout::appleSMC, Layout::appleSilicon, Layout::pwmMainboard, Layout::readOnlyLaptop,
                                Layout::noFans, Layout::noHwmon}) {
        SCOPED_TRACE(static_cast<int>(layout));
        QTemporaryDir folder;
        FakeHwmonTree tree(folder.path().toStdString());
        tree.build(layout);
        HwmonSMCService controller(tree.root());
        SMCFanSensorSource throughKeys(controller);
        HwmonFanSource direct(tree.root());

        EXPECT_EQ(throughKeys.readFans(), direct.readFans());
        const ThermalAndPowerReading keyed = throughKeys.readThermalsAndPower();
        const ThermalAndPowerReading read = direct.readThermalsAndPower();
        // The keys carry single-precision numbers.
        for (const auto &[a, b] : {std::pair{keyed.cpuTemperatureCelsius, read.cpuTemperatureCelsius},
                                   std::pair{keyed.batteryTemperatureCelsius, read.batteryTemperatureCelsius},
                                   std::pair{keyed.systemPowerWatts, read.systemPowerWatts},
                                   std::pair{keyed.chargerPowerWatts, read.chargerPowerWatts}}) {
            ASSERT_EQ(a.has_value(), b.has_value());
            if (a) {
                EXPECT_NEAR(*a, *b, 1e-5);
            }
        }
        EXPECT_EQ(keyed.listedTemperatures, read.listedTemperatures);
    }
}

