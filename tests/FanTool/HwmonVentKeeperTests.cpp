#include "FakeHwmonTree.h"
#include "FanToolRoot.h"
#include "ToolRun.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using Layout = FakeHwmonTree::Layout;
using Files = std::map<std::string, std::string>;

const QString tool = QStringLiteral(VENTKEEPER_PATH);

// The installed tool over a fake tree that stands for "/", as an unprivileged run may choose.
ToolRun run(const std::filesystem::path &root, const QStringList &arguments)
{
    return runFanTool(tool, arguments, QString::fromStdString(root.string()));
}

const char *const applesmc = "sys/devices/platform/applesmc.768/";
const QByteArray unavailable = "Error: Fan control unavailable: no fan on this computer offers writable speed control\n";
const QByteArray noController = "Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon\n";
const QByteArray skipped = "Skipped: Fan 2 has no writable speed control\n";

} // namespace

// Every mode and every refusal on each kind of tree; a run changes exactly the files listed and
// creates none.
TEST(HwmonVentKeeper, commandsWriteOnlyTheFansOwnControls)
{
    struct Row {
        const char *tag;
        Layout layout;
        std::function<void(FakeHwmonTree &)> prepare;
        QStringList arguments;
        int status;
        QByteArray out;
        QByteArray err;
        Files changes;
    };
    const auto none = [](FakeHwmonTree &) {};
    const auto forcedAppleSMC = [](FakeHwmonTree &tree) {
        FakeHwmonTree::set(tree.root() / applesmc, "fan1_manual", "1", true);
        FakeHwmonTree::set(tree.root() / applesmc, "fan2_manual", "1", true);
    };
    const std::string smc = applesmc;
    const Row rows[] = {
        // Nothing recorded: fans some other program forced are not this tool's to give back.
        {"applesmc: auto leaves fans the tool never changed alone", Layout::appleSMC, forcedAppleSMC, {"auto"}, 0,
         "OK: All fans restored to Auto mode\n", "", {}},
        {"applesmc: turbo forces each fan to its maximum", Layout::appleSMC, none, {"turbo"}, 0,
         "OK: Fan 0 Turbo set to 6200 RPM\nOK: Fan 1 Turbo set to 6500 RPM\n", "",
         {{smc + "fan1_manual", "1"}, {smc + "fan1_output", "6200"}, {smc + "fan2_manual", "1"}, {smc + "fan2_output", "6500"}}},
        {"applesmc: set within the limits", Layout::appleSMC, none, {"set", "2500"}, 0,
         "OK: Fan 0 set to 2500 RPM\nOK: Fan 1 set to 2500 RPM\n", "",
         {{smc + "fan1_manual", "1"}, {smc + "fan1_output", "2500"}, {smc + "fan2_manual", "1"}, {smc + "fan2_output", "2500"}}},
        {"applesmc: set below the minimums is raised to each", Layout::appleSMC, none, {"set", "100"}, 0,
         "OK: Fan 0 set to 1200 RPM\nOK: Fan 1 set to 1300 RPM\n", "",
         {{smc + "fan1_manual", "1"}, {smc + "fan1_output", "1200"}, {smc + "fan2_manual", "1"}, {smc + "fan2_output", "1300"}}},
        // 0 and 30000 are no limits: the tool's own 1200 to 6000 RPM stand in for them.
        {"applesmc: limits that are missing or implausible are never 0", Layout::appleSMC,
         [](FakeHwmonTree &tree) {
             std::filesystem::remove(tree.root() / applesmc / "fan1_min");
             FakeHwmonTree::set(tree.root() / applesmc, "fan1_max", "30000");
             FakeHwmonTree::set(tree.root() / applesmc, "fan2_min", "0");
         },
         {"set", "99999"}, 0, "OK: Fan 0 set to 6000 RPM\nOK: Fan 1 set to 6500 RPM\n", "",
         {{smc + "fan1_manual", "1"}, {smc + "fan1_output", "6000"}, {smc + "fan2_manual", "1"}, {smc + "fan2_output", "6500"}}},
        {"applesmc: set low with no minimum holds the tool's own", Layout::appleSMC,
         [](FakeHwmonTree &tree) { FakeHwmonTree::set(tree.root() / applesmc, "fan2_min", "0"); },
         {"set", "100"}, 0, "OK: Fan 0 set to 1200 RPM\nOK: Fan 1 set to 1200 RPM\n", "",
         {{smc + "fan1_manual", "1"}, {smc + "fan1_output", "1200"}, {smc + "fan2_manual", "1"}, {smc + "fan2_output", "1200"}}},
        // A target fan without a maximum would be forced to a standstill: nothing is changed.
        {"applesmc: turbo without a readable maximum stops before any fan", Layout::appleSMC,
         [](FakeHwmonTree &tree) { FakeHwmonTree::set(tree.root() / applesmc, "fan1_max", "30000"); },
         {"turbo"}, 4, "", "Error: Could not read max RPM for fan 0\n", {}},
        {"applesmc: a driver that keeps its controls read-only refuses every fan", Layout::appleSMC,
         [](FakeHwmonTree &tree) {
             for (const char *file : {"fan1_manual", "fan2_manual"})
                 FakeHwmonTree::set(tree.root() / applesmc, file, "0");
         },
         {"turbo"}, 2, "", unavailable, {}},
        {"Apple silicon: auto without a record writes nothing", Layout::appleSilicon, none, {"auto"}, 0,
         "OK: All fans restored to Auto mode\n", "", {}},
        {"Apple silicon: turbo sets the target to the maximum", Layout::appleSilicon, none, {"turbo"}, 0,
         "OK: Fan 0 Turbo set to 4900 RPM\n", "", {{"sys/class/hwmon/hwmon0/fan1_target", "4900"}}},
        {"Apple silicon: set above the maximum is held to it", Layout::appleSilicon, none, {"set", "99999"}, 0,
         "OK: Fan 0 set to 4900 RPM\n", "", {{"sys/class/hwmon/hwmon0/fan1_target", "4900"}}},
        {"Apple silicon: without the driver's fan control the target is read-only", Layout::appleSilicon,
         [](FakeHwmonTree &tree) { FakeHwmonTree::set(tree.root() / "sys/class/hwmon/hwmon0", "fan1_target", "2300"); },
         {"set", "3000"}, 2, "", unavailable, {}},
        // 2 is nct6775's "Thermal Cruise", not the Smart Fan IV mode (5) the firmware left.
        {"mainboard: auto without a record keeps the firmware's modes, the counting header is skipped",
         Layout::pwmMainboard, none, {"auto"}, 0, skipped + "OK: All fans restored to Auto mode\n", "", {}},
        {"mainboard: turbo is full duty, with or without a known maximum", Layout::pwmMainboard, none, {"turbo"}, 0,
         skipped + "OK: Fan 0 Turbo set to full duty\nOK: Fan 1 Turbo set to 2800 RPM\n", "",
         {{"sys/class/hwmon/hwmon1/pwm1_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm1", "255"},
          {"sys/class/hwmon/hwmon1/pwm2_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm2", "255"}}},
        // Fan 0 turns 900 RPM at duty 128: 1500 RPM takes duty 213. Fan 1 reaches its maximum of
        // 2800 at full duty: 1500 takes 137. In manual mode the chip ignores fan2_target.
        {"mainboard: set is the duty that reaches the speed, never the chip's target", Layout::pwmMainboard, none,
         {"set", "1500"}, 0, skipped + "OK: Fan 0 set to 1500 RPM\nOK: Fan 1 set to 1500 RPM\n", "",
         {{"sys/class/hwmon/hwmon1/pwm1_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm1", "213"},
          {"sys/class/hwmon/hwmon1/pwm2_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm2", "137"}}},
        // Fan 0 turns 900 RPM at duty 128: about 1793 at full duty, which is all it is given.
        {"mainboard: set above fan 1's maximum is held to it, fan 0 says what full duty reaches", Layout::pwmMainboard,
         none, {"set", "5000"}, 0,
         skipped + "OK: Fan 0 set to full duty, about 1793 RPM (it does not reach 5000 RPM)\nOK: Fan 1 set to 2800 RPM\n", "",
         {{"sys/class/hwmon/hwmon1/pwm1_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm1", "255"},
          {"sys/class/hwmon/hwmon1/pwm2_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm2", "255"}}},
        // Fan 0 stands still at duty 0 and reports no speed: 2000 RPM of the assumed 6000 at full
        // duty is duty 85, and the line says that duty, not a speed.
        {"mainboard: set on a fan that stands still says the duty it was given", Layout::pwmMainboard,
         [](FakeHwmonTree &tree) {
             FakeHwmonTree::set(tree.root() / "sys/class/hwmon/hwmon1", "fan1_input", "0");
             FakeHwmonTree::set(tree.root() / "sys/class/hwmon/hwmon1", "pwm1", "0", true);
         },
         {"set", "2000"}, 0,
         skipped + "OK: Fan 0 set to duty 85 of 255, at a speed its driver does not report\nOK: Fan 1 set to 2000 RPM\n", "",
         {{"sys/class/hwmon/hwmon1/pwm1_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm1", "85"},
          {"sys/class/hwmon/hwmon1/pwm2_enable", "1"}, {"sys/class/hwmon/hwmon1/pwm2", "182"}}},
        {"read-only laptop: auto refused", Layout::readOnlyLaptop, none, {"auto"}, 2, "", unavailable, {}},
        {"read-only laptop: turbo refused", Layout::readOnlyLaptop, none, {"turbo"}, 2, "", unavailable, {}},
        {"read-only laptop: set refused", Layout::readOnlyLaptop, none, {"set", "3000"}, 2, "", unavailable, {}},
        {"no fans: refused", Layout::noFans, none, {"turbo"}, 2, "", unavailable, {}},
        {"no hardware monitors at all", Layout::noHwmon, none, {"auto"}, 2, "", noController, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir folder;
        FakeHwmonTree tree(folder.path().toStdString());
        tree.build(row.layout);
        row.prepare(tree);
        handToToolUser(folder.path().toStdString());
        Files expected = tree.snapshot();
        for (const auto &[file, value] : row.changes) {
            ASSERT_TRUE(expected.count(file)) << file;
            expected[file] = value;
        }

        const ToolRun result = run(tree.root(), row.arguments);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(tree.snapshot(), expected);
    }
}

// A link in the place of a control or a limit is never read or written through: every file of
// the fans is read as the controls are written, below the root without following links. The fan
// is refused before its mode is forced.
TEST(HwmonVentKeeper, aFileReplacedByALinkIsNeverUsed)
{
    struct Row {
        const char *tag;
        const char *file;
        QStringList arguments;
        int status;
        QByteArray error;  // after "Error: "; %1 stands for the link's path
    };
    const Row rows[] = {
        {"a control", "fan1_output", {"set", "2500"}, 2, "Fan 0's control %1 could not be read, so the fan was left as it is.\n"},
        // Read through the link, the outside file's 3000 would be taken for the fan's maximum.
        {"a limit", "fan1_max", {"turbo"}, 4, "Could not read max RPM for fan 0\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir folder;
        const std::filesystem::path base = folder.path().toStdString();
        FakeHwmonTree tree(base / "root");
        tree.build(Layout::appleSMC);
        const auto outside = base / "outside";
        FakeHwmonTree::set(base, "outside", "3000", true);
        const auto file = tree.root() / applesmc / row.file;
        std::filesystem::remove(file);
        std::filesystem::create_symlink(outside, file);
        handToToolUser(base);
        const Files expected = tree.snapshot();

        const ToolRun result = run(tree.root(), row.arguments);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, "");
        const auto link = std::filesystem::canonical(tree.root() / applesmc) / row.file;
        EXPECT_EQ(result.err, "Error: " + QByteArray(row.error).replace("%1", QByteArray::fromStdString(link.string())));
        EXPECT_EQ(FakeHwmonTree::read(outside), "3000");
        EXPECT_EQ(tree.snapshot(), expected);
    }
}

// The permission path: an ordinary user against the root-owned controls the kernel registers.
// Only that is exit 3, the failure an administrator install cures; nothing is changed.
TEST(HwmonVentKeeper, anOrdinaryUserWithoutWriteAccessExitsThree)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own the fake tree's controls";
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    FakeHwmonTree tree(base / "root");
    tree.build(Layout::pwmMainboard);
    // Root's tree, open to read: /sys's own permissions. The record's folder is the user's.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(base))
        if (entry.is_directory())
            std::filesystem::permissions(entry.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                         std::filesystem::perm_options::add);
    std::filesystem::permissions(base, std::filesystem::perms::all);
    const Files expected = tree.snapshot();

    const ToolRun result = run(tree.root(), {QStringLiteral("turbo")});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, skipped);
    const auto mode = std::filesystem::canonical(tree.root() / "sys/class/hwmon/hwmon1") / "pwm1_enable";
    EXPECT_EQ(result.err, "Error: Fan 0's control " + QByteArray::fromStdString(mode.string())
                              + " cannot be written by this user (Permission denied): changing fans takes the fan tool "
                                "installed set-user-ID root.\n");
    EXPECT_EQ(tree.snapshot(), expected);
    EXPECT_FALSE(std::filesystem::exists(base / "root.state"));
}

// Root running any copy of the tool ignores the settings that point it at a fake tree and record:
// a record there that would give a fan back is never acted on. Only `auto` runs here, which
// changes no real fan the tool has not recorded itself.
TEST(HwmonVentKeeper, rootIgnoresTheFakeTreeAndRecordSettings)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    FakeHwmonTree tree(base / "root");
    tree.build(Layout::appleSMC);
    FakeHwmonTree::set(tree.root() / applesmc, "fan1_manual", "1", true);
    const auto manual = std::filesystem::canonical(tree.root() / applesmc / "fan1_manual");
    FakeHwmonTree::set(base, "root.state", manual.string() + " 0");
    std::filesystem::permissions(base / "root.state", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const Files expected = tree.snapshot();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FanToolRoot::environmentVariable), QString::fromStdString(tree.root().string()));
    environment.insert(QString::fromLatin1(FanToolRoot::stateVariable), QString::fromStdString((base / "root.state").string()));
    process.setProcessEnvironment(environment);
    process.start(tool, {QStringLiteral("auto")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(tree.snapshot(), expected);
    EXPECT_EQ(FakeHwmonTree::read(base / "root.state"), manual.string() + " 0");
}

TEST(FanToolRoot, privilegedRunsReadOnlyTheKernelsTree)
{
    struct Row {
        bool privileged;
        const char *setting;
        const char *root;
    };
    const Row rows[] = {
        {false, "/tmp/fake", "/tmp/fake"},
        {false, nullptr, "/"},
        {false, "", "/"},
        {true, "/tmp/fake", "/"},
        {true, nullptr, "/"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.privileged ? "privileged " : "unprivileged ") + (row.setting ? row.setting : "(unset)"));
        EXPECT_EQ(FanToolRoot::choose(row.privileged, row.setting), row.root);
    }
    // Root is privileged whichever copy runs; the tests' own user IDs are not raised.
    EXPECT_EQ(FanToolRoot::runsPrivileged(), ::geteuid() == 0);

    // The record is root's under /run for a privileged run, whatever the settings say.
    EXPECT_EQ(FanToolRoot::chooseState(true, "/tmp/state", "/run/user/1000"), FanToolRoot::stateFile);
    EXPECT_EQ(FanToolRoot::chooseState(false, "/tmp/state", "/run/user/1000"), "/tmp/state");
    EXPECT_EQ(FanToolRoot::chooseState(false, nullptr, "/run/user/1000"), "/run/user/1000/app.fenwold.brimlet.ventkeeper.state");
    EXPECT_EQ(FanToolRoot::chooseState(false, "", nullptr), FanToolRoot::stateFile);
}
