#include "FakeHwmonTree.h"
#include "FanToolRoot.h"
#include "ToolRun.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString productionTool = QStringLiteral(VENTKEEPER_PATH);

// The installed tool over a fake tree with fans it could change, standing for "/".
class VentKeeperTest : public ::testing::Test {
protected:
    VentKeeperTest()
        : m_tree(std::filesystem::path(m_folder.path().toStdString()) / "root")
    {
        m_tree.build(FakeHwmonTree::Layout::appleSMC);
        handToToolUser(m_folder.path().toStdString());
        m_before = m_tree.snapshot();
    }

    ToolRun run(const QStringList &arguments, const QString &hwmonRoot)
    {
        return runFanTool(productionTool, arguments, hwmonRoot, m_folder.path());
    }
    ToolRun run(const QStringList &arguments) { return run(arguments, QString::fromStdString(m_tree.root().string())); }

    // Nothing under the tree changed and no record was made.
    bool untouched() const
    {
        return m_tree.snapshot() == m_before && !std::filesystem::exists(m_tree.root().string() + ".state");
    }

    QTemporaryDir m_folder;
    FakeHwmonTree m_tree;
    std::map<std::string, std::string> m_before;
};

const QByteArray missingController = "Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon\n";

// The usage names the program by its file name, never by the folder it was started from.
QByteArray usageLine(const QString &program)
{
    return "Usage: " + QFileInfo(program).fileName().toUtf8() + " auto | turbo | set <rpm>\n";
}

} // namespace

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
        const ToolRun result = run(row.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.error + usageLine(productionTool));
        EXPECT_TRUE(untouched());
    }

    const ToolRun bare = run({});
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.out, usageLine(productionTool));
    EXPECT_EQ(bare.err, "");
    EXPECT_TRUE(untouched());
}

// --help and -h answer with the usage and what each command does, before the controller is touched.
TEST_F(VentKeeperTest, helpAnswersWithTheUsage)
{
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ToolRun result = run({QString::fromLatin1(option)});
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out.startsWith(usageLine(productionTool))) << result.out.toStdString();
        for (const char *command : {"  auto ", "  turbo ", "  set <rpm> "})
            EXPECT_TRUE(result.out.contains(command)) << command;
        // The manual page holds what the usage leaves out.
        EXPECT_TRUE(result.out.contains("The manual page ventkeeper(1) describes")) << result.out.toStdString();
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(untouched());
    }
}

// Lines that never reach standard output (a full disk) are no answer: the run says so on standard
// error and fails, a command that changed the fans with status 5, a failed one with its own.
TEST_F(VentKeeperTest, outputThatCannotBeWrittenFailsTheRun)
{
    const QByteArray reason = "Error: The tool's lines could not be written to standard output: No space left on device\n";
    struct Row {
        QStringList arguments;
        int status;
        QByteArray err;
        bool fansChanged;  // since the first row
    };
    const Row rows[] = {
        {{"--help"}, 5, reason, false},
        {{}, 1, reason, false},
        {{"set", "2000"}, 5, reason, true},
        {{"auto"}, 5, reason, false},  // gives the fans back all the same
        {{"bogus"}, 1, "Error: Unknown command\n" + usageLine(productionTool), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun result = runFanTool(productionTool, row.arguments, QString::fromStdString(m_tree.root().string()),
                                          m_folder.path(), QStringLiteral("/dev/full"));
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(m_tree.snapshot() != m_before, row.fansChanged);
    }
}

TEST_F(VentKeeperTest, installedToolWithoutHardwareMonitorsReportsTheControllerUnavailable)
{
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
        const ToolRun result = run(row.arguments, m_folder.path());
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
    }
    EXPECT_TRUE(untouched());
}

TEST_F(VentKeeperTest, installedToolNeedsNoLibraryButTheCLibrary)
{
    const ToolRun result = runFanTool(QStringLiteral("readelf"), {QStringLiteral("-d"), productionTool});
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
