#include "FanToolRoot.h"
#include "ToolRun.h"
#include "SMCConnection.h"
#include "SimulatedSMCDevice.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using ToolBytes = std::vector<std::uint8_t>;
using Write = SimulatedSMCDevice::Write;

namespace {

const QString simulatedTool = QStringLiteral(VENTKEEPER_SIM_PATH);
const QString productionTool = QStringLiteral(VENTKEEPER_PATH);

// Two fans as a laptop reports them: fan 0 with 2-byte "fpe2" speeds (1200 to 5900), fan 1 with
// 4-byte "flt" speeds (1300 to 6000).
SimulatedSMCDevice twoFans()
{
    SimulatedSMCDevice device;
    device.setKey("FNum", "ui8", {0x02});
    device.setKey("F0Md", "ui8", {0x00});
    device.setKey("F0Mn", "fpe2", {0x12, 0xc0});
    device.setKey("F0Mx", "fpe2", {0x5c, 0x30});
    device.setKey("F0Tg", "fpe2", {0x00, 0x00});
    device.setKey("F1Md", "ui8", {0x00});
    device.setKey("F1Mn", "flt", {0x00, 0x80, 0xa2, 0x44});
    device.setKey("F1Mx", "flt", {0x00, 0x80, 0xbb, 0x45});
    device.setKey("F1Tg", "flt", {0x00, 0x00, 0x00, 0x00});
    return device;
}

class VentKeeperTest : public ::testing::Test {
protected:
    std::string devicePath() const { return (m_folder.path() + QStringLiteral("/simulated-smc")).toStdString(); }

    void install(const SimulatedSMCDevice &device) { ASSERT_TRUE(device.save(devicePath())); }

    SimulatedSMCDevice device() const
    {
        auto device = SimulatedSMCDevice::load(devicePath());
        return device ? *device : SimulatedSMCDevice();
    }

    // `hwmonRoot` stands for "/" in the installed tool's reading of the hardware monitors.
    ToolRun run(const QString &program, const QStringList &arguments, const QString &hwmonRoot = {})
    {
        return runFanTool(program, arguments, hwmonRoot, m_folder.path());
    }

    QTemporaryDir m_folder;
};

const QByteArray missingController = "Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon\n";

// The usage names the program by its file name, never by the folder it was started from.
QByteArray usageLine(const QString &program)
{
    return "Usage: " + QFileInfo(program).fileName().toUtf8() + " auto | turbo | set <rpm>\n";
}

} // namespace

TEST_F(VentKeeperTest, commandsWriteEveryFanAndReportEachLine)
{
    struct Row {
        const char *tag;
        std::function<void(SimulatedSMCDevice &)> prepare;
        QStringList arguments;
        int status;
        QByteArray out;
        QByteArray err;
        std::vector<Write> writes;
    };
    const auto none = [](SimulatedSMCDevice &) {};
    const Row rows[] = {
        {"auto gives every fan back, targets untouched", none, {"auto"}, 0,
         "OK: All fans restored to Auto mode\n", "",
         {{"F0Md", {0x00}}, {"F1Md", {0x00}}}},
        {"turbo writes each maximum's own bytes", none, {"turbo"}, 0,
         "OK: Fan 0 Turbo set to 5900 RPM\nOK: Fan 1 Turbo set to 6000 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x80, 0xbb, 0x45}}}},
        {"set within the limits, encoded per target size", none, {"set", "2500"}, 0,
         "OK: Fan 0 set to 2500 RPM\nOK: Fan 1 set to 2500 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x27, 0x10}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x40, 0x1c, 0x45}}}},
        {"set above the maximum is held to each fan's maximum", none, {"set", "99999"}, 0,
         "OK: Fan 0 set to 5900 RPM\nOK: Fan 1 set to 6000 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x80, 0xbb, 0x45}}}},
        {"set below the minimum is raised to each fan's minimum", none, {"set", "100"}, 0,
         "OK: Fan 0 set to 1200 RPM\nOK: Fan 1 set to 1300 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x12, 0xc0}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x80, 0xa2, 0x44}}}},
        {"unreadable fan count handles two fans", [](SimulatedSMCDevice &d) { d.keys.erase("FNum"); }, {"auto"}, 0,
         "OK: All fans restored to Auto mode\n", "", {{"F0Md", {0x00}}, {"F1Md", {0x00}}}},
        {"a fan count of 0 handles one fan", [](SimulatedSMCDevice &d) { d.setKey("FNum", "ui8", {0x00}); }, {"auto"}, 0,
         "OK: All fans restored to Auto mode\n", "", {{"F0Md", {0x00}}}},
        {"failed limit calls fall back to 1200 and 6000",
         [](SimulatedSMCDevice &d) { d.keys.erase("F0Mn"); d.keys.erase("F0Mx"); d.setKey("FNum", "ui8", {0x01}); },
         {"set", "99999"}, 0, "OK: Fan 0 set to 6000 RPM\n", "", {{"F0Md", {0x01}}, {"F0Tg", {0x5d, 0xc0}}}},
        {"limits the controller does not know are never 0",
         [](SimulatedSMCDevice &d) {
             d.unknownKeys = SimulatedSMCDevice::UnknownKeyAnswer::notFoundResult;
             d.keys.erase("F0Mn"); d.keys.erase("F0Mx"); d.setKey("FNum", "ui8", {0x01});
         },
         {"set", "5000"}, 0, "OK: Fan 0 set to 5000 RPM\n", "", {{"F0Md", {0x01}}, {"F0Tg", {0x4e, 0x20}}}},
        {"limits of no usable size are never 0",
         [](SimulatedSMCDevice &d) {
             d.setKey("F0Mn", "ui24", {0, 0, 0}); d.setKey("F0Mx", "fpe2", {0x00, 0x00}); d.setKey("FNum", "ui8", {0x01});
         },
         {"set", "100"}, 0, "OK: Fan 0 set to 1200 RPM\n", "", {{"F0Md", {0x01}}, {"F0Tg", {0x12, 0xc0}}}},
        {"a fan count above ten addresses fans 0 to 9 only",
         [](SimulatedSMCDevice &d) {
             d.setKey("FNum", "ui8", {12});
             for (int fan = 2; fan < 12; ++fan)
                 d.setKey("F" + std::to_string(fan) + "Md", "ui8", {0x00});
         },
         {"auto"}, 0, "OK: All fans restored to Auto mode\n", "",
         {{"F0Md", {0}}, {"F1Md", {0}}, {"F2Md", {0}}, {"F3Md", {0}}, {"F4Md", {0}}, {"F5Md", {0}}, {"F6Md", {0}},
          {"F7Md", {0}}, {"F8Md", {0}}, {"F9Md", {0}}}},
        {"a mode key of two bytes stops before writing", [](SimulatedSMCDevice &d) { d.setKey("F0Md", "ui16", {0, 0}); },
         {"auto"}, 2, "", "Error: writeSMCKey F0Md failed (0xe00002c2)\n", {}},
        {"a missing mode key names the failed call's status", [](SimulatedSMCDevice &d) { d.keys.erase("F0Md"); },
         {"set", "2000"}, 2, "", "Error: writeSMCKey F0Md failed (0xe00002f0)\n", {}},
        {"a short reply is a failed access",
         [](SimulatedSMCDevice &d) { d.shortReplies[{"F0Md", 9}] = 40; },
         {"auto"}, 2, "", "Error: writeSMCKey F0Md failed (0xe00002e7)\n", {}},
        // Only a lack of permission is exit 3; a forced fan whose target fails is given back.
        {"turbo's 2-byte maximum does not fit a 4-byte target; the forced fan is given back",
         [](SimulatedSMCDevice &d) { d.setKey("F0Tg", "flt", {0, 0, 0, 0}); },
         {"turbo"}, 2, "", "Error: writeSMCKey F0Tg failed (0xe00002c2)\n", {{"F0Md", {0x01}}, {"F0Md", {0x00}}}},
        {"a failure on fan 1 leaves fan 0 changed and its line printed",
         [](SimulatedSMCDevice &d) { d.failures[{"F1Md", 6}] = 0xe00002bc; },
         {"turbo"}, 2, "OK: Fan 0 Turbo set to 5900 RPM\n", "Error: writeSMCKey F1Md failed (0xe00002bc)\n",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}}},
        {"a write the controller refuses in its result byte is no success",
         [](SimulatedSMCDevice &d) { d.keys["F0Tg"].writable = false; },
         {"set", "2000"}, 2, "", "Error: writeSMCKey F0Tg failed (0x86)\n", {{"F0Md", {0x01}}, {"F0Md", {0x00}}}},
        {"a target key of an unencodable size is refused before the fan is touched",
         [](SimulatedSMCDevice &d) { d.setKey("F0Tg", "ui8", {0}); },
         {"set", "2000"}, 2, "", "Error: writeSMCKey F0Tg failed (0xe00002c2)\n", {}},
        {"set refuses a fan without a target key before forcing its mode",
         [](SimulatedSMCDevice &d) { d.keys.erase("F0Tg"); },
         {"set", "2000"}, 2, "", "Error: writeSMCKey F0Tg failed (0xe00002f0)\n", {}},
        {"set refuses a target key the controller answers as unknown before forcing the mode",
         [](SimulatedSMCDevice &d) {
             d.unknownKeys = SimulatedSMCDevice::UnknownKeyAnswer::notFoundResult;
             d.keys.erase("F0Tg");
         },
         {"set", "2000"}, 2, "", "Error: writeSMCKey F0Tg failed (0x84)\n", {}},
        {"set refuses a target key of size 0 before forcing the mode",
         [](SimulatedSMCDevice &d) { d.setKey("F0Tg", "fpe2", {}); },
         {"set", "2000"}, 2, "", "Error: writeSMCKey F0Tg failed (0xe00002c2)\n", {}},
        {"set refuses fan 1 without a target before its mode, after fan 0 was set",
         [](SimulatedSMCDevice &d) { d.keys.erase("F1Tg"); },
         {"set", "2500"}, 2, "OK: Fan 0 set to 2500 RPM\n", "Error: writeSMCKey F1Tg failed (0xe00002f0)\n",
         {{"F0Md", {0x01}}, {"F0Tg", {0x27, 0x10}}}},
        {"a maximum of 20000 is unknown: set falls back to 6000",
         [](SimulatedSMCDevice &d) { d.setKey("F1Mx", "flt", {0x00, 0x40, 0x9c, 0x46}); },
         {"set", "99999"}, 0, "OK: Fan 0 set to 5900 RPM\nOK: Fan 1 set to 6000 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x80, 0xbb, 0x45}}}},
        {"a maximum of 19999 still holds",
         [](SimulatedSMCDevice &d) { d.setKey("F1Mx", "flt", {0x00, 0x3e, 0x9c, 0x46}); },
         {"set", "99999"}, 0, "OK: Fan 0 set to 5900 RPM\nOK: Fan 1 set to 19999 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x3e, 0x9c, 0x46}}}},
        {"a minimum of 25000 is unknown: set falls back to 1200",
         [](SimulatedSMCDevice &d) { d.setKey("F1Mn", "flt", {0x00, 0x50, 0xc3, 0x46}); },
         {"set", "100"}, 0, "OK: Fan 0 set to 1200 RPM\nOK: Fan 1 set to 1200 RPM\n", "",
         {{"F0Md", {0x01}}, {"F0Tg", {0x12, 0xc0}}, {"F1Md", {0x01}}, {"F1Tg", {0x00, 0x00, 0x96, 0x44}}}},
        {"turbo with a maximum of 20000 has no usable maximum",
         [](SimulatedSMCDevice &d) { d.setKey("F1Mx", "flt", {0x00, 0x40, 0x9c, 0x46}); },
         {"turbo"}, 4, "OK: Fan 0 Turbo set to 5900 RPM\n", "Error: Could not read max RPM for fan 1\n",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}}},
        {"turbo without fan 1's maximum", [](SimulatedSMCDevice &d) { d.keys.erase("F1Mx"); }, {"turbo"}, 4,
         "OK: Fan 0 Turbo set to 5900 RPM\n", "Error: Could not read max RPM for fan 1\n",
         {{"F0Md", {0x01}}, {"F0Tg", {0x5c, 0x30}}}},
        {"turbo never forces a fan to a maximum of 0", [](SimulatedSMCDevice &d) { d.setKey("F0Mx", "fpe2", {0, 0}); },
         {"turbo"}, 4, "", "Error: Could not read max RPM for fan 0\n", {}},
        {"no controller service", [](SimulatedSMCDevice &d) { d.serviceAvailable = false; }, {"turbo"}, 2, "",
         missingController, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SimulatedSMCDevice device = twoFans();
        row.prepare(device);
        install(device);
        const ToolRun result = run(simulatedTool, row.arguments);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(this->device().writeLog, row.writes);
    }
}

TEST_F(VentKeeperTest, badArgumentsExitOneBeforeTheControllerIsTouched)
{
    struct Row {
        QStringList arguments;
        QByteArray error;
    };
    const Row rows[] = {
        {{"bogus"}, "Error: Unknown command\n"},
        {{"set-fan", "0", "2000"}, "Error: Unknown command\n"},
        {{"AUTO"}, "Error: Unknown command\n"},
        {{""}, "Error: Unknown command\n"},
        {{"set"}, "Error: set needs a speed in RPM\n"},
        {{"set", "abc"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "0"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "-2000"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "+2000"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "2000.5"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "2e3"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", " 2000"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "nan"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "99999999999"}, "Error: The speed must be a whole positive number of RPM\n"},
        {{"set", "2000", "1"}, "Error: Unexpected argument after the speed\n"},
        {{"auto", "now"}, "Error: Unexpected argument after the command\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        install(twoFans());
        const ToolRun result = run(simulatedTool, row.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.error + usageLine(simulatedTool));
        EXPECT_EQ(device().exchangeCount, 0u);
    }

    install(twoFans());
    const ToolRun bare = run(simulatedTool, {});
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.out, usageLine(simulatedTool));
    EXPECT_EQ(bare.err, "");
    EXPECT_EQ(device().exchangeCount, 0u);
}

// --help and -h answer with the usage and what each command does, before the controller is touched.
TEST_F(VentKeeperTest, helpAnswersWithTheUsage)
{
    for (const QString &program : {simulatedTool, productionTool}) {
        for (const char *option : {"--help", "-h"}) {
            SCOPED_TRACE(program.toStdString() + " " + option);
            install(twoFans());
            const ToolRun result = run(program, {QString::fromLatin1(option)});
            EXPECT_EQ(result.status, 0);
            EXPECT_TRUE(result.out.startsWith(usageLine(program))) << result.out.toStdString();
            for (const char *command : {"  auto ", "  turbo ", "  set <rpm> "})
                EXPECT_TRUE(result.out.contains(command)) << command;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(device().exchangeCount, 0u);
        }
    }
}

TEST_F(VentKeeperTest, simulatedDeviceWithoutItsFileIsUnavailable)
{
    const ToolRun result = run(simulatedTool, {QStringLiteral("auto")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, missingController);
}

TEST_F(VentKeeperTest, installedToolWithoutHardwareMonitorsReportsTheControllerUnavailable)
{
    // A simulated device beside it changes nothing: the installed tool has no simulator in it.
    install(twoFans());
    struct Row {
        QStringList arguments;
        int status;
        QByteArray out;
        QByteArray err;
    };
    const Row rows[] = {
        {{"auto"}, 2, "", missingController},
        {{"turbo"}, 2, "", missingController},
        {{"set", "2000"}, 2, "", missingController},
        {{"set"}, 1, "", "Error: set needs a speed in RPM\n" + usageLine(productionTool)},
        {{}, 1, usageLine(productionTool), ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        // The working folder stands for "/" and has no /sys/class/hwmon.
        const ToolRun result = run(productionTool, row.arguments, m_folder.path());
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
    }
    EXPECT_EQ(device().exchangeCount, 0u);
}

TEST_F(VentKeeperTest, installedToolNeedsNoLibraryButTheCLibrary)
{
    const ToolRun result = run(QStringLiteral("readelf"), {QStringLiteral("-d"), productionTool});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    QStringList needed;
    for (const QByteArray &line : result.out.split('\n'))
        if (line.contains("(NEEDED)"))
            needed << QString::fromUtf8(line.mid(line.indexOf('[') + 1, line.indexOf(']') - line.indexOf('[') - 1));
    needed.sort();
    // The C library, its maths part and its loader.
    const QStringList allowed{QStringLiteral("libc.so.6"), QStringLiteral("libm.so.6"), QStringLiteral("ld-linux-x86-64.so.2")};
    for (const QString &library : needed)
        EXPECT_TRUE(allowed.contains(library)) << library.toStdString();
    EXPECT_TRUE(needed.contains(QStringLiteral("libc.so.6")));
}
