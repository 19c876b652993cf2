#include "FakeFanDrivers.h"
#include "FileSizeLimit.h"
#include "HwmonFanControl.h"
#include "VentKeeper.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Driver = FakeFanDrivers::Driver;
using Behaviour = FakeFanDrivers::Behaviour;

struct ToolOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string text(std::FILE *stream, char *&buffer)
{
    std::fclose(stream);
    std::string result = buffer ? buffer : "";
    std::free(buffer);
    return result;
}

// The fan tool over a chip that applies its driver's rules to each write.
class FanDriverTest : public ::testing::Test {
protected:
    FanDriverTest()
        : m_drivers(std::make_shared<FakeFanDrivers>(std::filesystem::canonical(m_folder.path().toStdString()) / "root"))
    {
    }

    ToolOutcome run(std::vector<const char *> arguments)
    {
        arguments.insert(arguments.begin(), "ventkeeper");
        const HwmonFanControl::Place place{m_drivers->root(), stateFile(), m_drivers};
        char *outBuffer = nullptr;
        char *errBuffer = nullptr;
        std::size_t outSize = 0;
        std::size_t errSize = 0;
        std::FILE *out = open_memstream(&outBuffer, &outSize);
        std::FILE *err = open_memstream(&errBuffer, &errSize);
        ToolOutcome result;
        result.status = VentKeeper(place, out, err).run(arguments);
        result.out = text(out, outBuffer);
        result.err = text(err, errBuffer);
        return result;
    }

    std::filesystem::path stateFile() const { return m_folder.path().toStdString() + "/state"; }
    bool recorded() const { return std::filesystem::exists(stateFile()); }

    QTemporaryDir m_folder;
    std::shared_ptr<FakeFanDrivers> m_drivers;
};

} // namespace

// Each driver's fan does what the command says, and `auto` gives back exactly what the firmware
// had: the mode, the duty or target, and nothing of fans the tool never changed.
TEST_F(FanDriverTest, commandsLeaveTheFanDoingWhatTheySayAndAutoGivesBackTheFirmwaresMode)
{
    struct Row {
        const char *tag;
        Driver driver;
        FakeFanDrivers::Options options;
        std::vector<const char *> command;
        std::string out;
        Behaviour during;
        std::map<std::string, std::string> restored;  // files `auto` must give back
        Behaviour after = FakeFanDrivers::follows();
    };
    const Row rows[] = {
        // 900 RPM at duty 128: 1500 RPM takes duty 213. The speed target alone would be ignored
        // in manual mode and freeze the fan at duty 128.
        {"nct6775: set drives the duty in manual mode", Driver::nct6775, {}, {"set", "1500"},
         "OK: Fan 0 set to 1500 RPM\n", FakeFanDrivers::duty(213), {{"pwm1_enable", "5"}, {"pwm1", "128"}}},
        {"nct6775: turbo is full duty", Driver::nct6775, {}, {"turbo"}, "OK: Fan 0 Turbo set to full duty\n",
         FakeFanDrivers::duty(255), {{"pwm1_enable", "5"}, {"pwm1", "128"}}},
        {"nct6775: thermal cruise comes back as thermal cruise", Driver::nct6775, {.mode = 2}, {"set", "1500"},
         "OK: Fan 0 set to 1500 RPM\n", FakeFanDrivers::duty(213), {{"pwm1_enable", "2"}}},
        {"nct6775: speed cruise comes back with its target untouched", Driver::nct6775, {.mode = 3}, {"turbo"},
         "OK: Fan 0 Turbo set to full duty\n", FakeFanDrivers::duty(255), {{"pwm1_enable", "3"}, {"fan1_target", "1400"}},
         FakeFanDrivers::speed(1400)},
        // fan1_min is an alarm threshold on Super I/O chips: 1500 stays 1500 below it.
        {"nct6775: the alarm threshold is no floor", Driver::nct6775, {.minimum = 2000}, {"set", "1500"},
         "OK: Fan 0 set to 1500 RPM\n", FakeFanDrivers::duty(213), {{"pwm1_enable", "5"}}},
        // Newer it87 chips refuse a duty while automatic: the mode goes first, and comes back last.
        {"it87: set in manual mode, automatic given back", Driver::it87, {}, {"set", "1500"},
         "OK: Fan 0 set to 1500 RPM\n", FakeFanDrivers::duty(213), {{"pwm1_enable", "2"}, {"pwm1", "128"}}},
        {"thinkpad_acpi with fan_control=1: a level, EC control given back", Driver::thinkpad,
         {.thinkpadFanControl = true}, {"turbo"}, "OK: Fan 0 Turbo set to full duty\n", FakeFanDrivers::duty(255),
         {{"pwm1_enable", "2"}}},
        {"dell-smm: manual state, the BIOS's control given back", Driver::dellSmm, {}, {"turbo"},
         "OK: Fan 0 Turbo set to full duty\n", FakeFanDrivers::duty(254), {{"pwm1", "127"}}},
        {"applesmc: the target while manual", Driver::appleSMC, {}, {"set", "2500"}, "OK: Fan 0 set to 2500 RPM\n",
         FakeFanDrivers::speed(2500), {{"fan1_manual", "0"}, {"fan1_output", "1200"}}},
        {"applesmc: its minimum is the controller's floor", Driver::appleSMC, {}, {"set", "100"},
         "OK: Fan 0 set to 1200 RPM\n", FakeFanDrivers::speed(1200), {{"fan1_manual", "0"}}},
        {"Apple silicon: the target within the driver's range", Driver::appleSilicon, {}, {"set", "99999"},
         "OK: Fan 0 set to 4900 RPM\n", FakeFanDrivers::speed(4900), {}},
        // Standing still at duty 0 with no maximum, what full duty reaches is unknown: the assumed
        // 6000 RPM is full duty, said as such, never as a speed reached.
        {"nct6775 standing still: full duty without a speed", Driver::nct6775, {.mode = 1, .duty = 0}, {"set", "6000"},
         "OK: Fan 0 set to full duty, at a speed its driver does not report\n", FakeFanDrivers::duty(255),
         {{"pwm1_enable", "1"}, {"pwm1", "0"}}, FakeFanDrivers::duty(0)},
        // Below it, the duty worked out from that assumption is said, never a speed.
        {"nct6775 standing still: below the assumed full speed, the duty", Driver::nct6775, {.mode = 1, .duty = 0},
         {"set", "3000"}, "OK: Fan 0 set to duty 128 of 255, at a speed its driver does not report\n",
         FakeFanDrivers::duty(128), {{"pwm1", "0"}}, FakeFanDrivers::duty(0)},
        // Already at full duty it turns 900 RPM: no duty reaches 2000, and the line says so.
        {"nct6775 at full speed: a speed beyond it is full duty, said as such", Driver::nct6775,
         {.mode = 0, .duty = 255}, {"set", "2000"}, "OK: Fan 0 set to full duty, about 900 RPM (it does not reach 2000 RPM)\n",
         FakeFanDrivers::duty(255), {{"pwm1_enable", "0"}, {"pwm1", "255"}}, FakeFanDrivers::full()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        m_drivers = std::make_shared<FakeFanDrivers>(m_drivers->root().parent_path() / row.tag);
        const auto chip = m_drivers->add(0, row.driver, row.options);
        std::filesystem::remove(stateFile());

        const ToolOutcome changed = run(row.command);
        EXPECT_EQ(changed.status, 0) << changed.err;
        EXPECT_EQ(changed.out, row.out);
        EXPECT_EQ(m_drivers->behaviour(chip), row.during);
        EXPECT_TRUE(recorded());

        const ToolOutcome restored = run({"auto"});
        EXPECT_EQ(restored.status, 0) << restored.err;
        EXPECT_EQ(m_drivers->behaviour(chip), row.after);
        for (const auto &[file, value] : row.restored)
            EXPECT_EQ(FakeHwmonTree::read(chip / file), value) << file;
        EXPECT_FALSE(recorded());
    }
}

// A second command keeps the first one's record: `auto` still gives back the firmware's mode,
// not the manual mode the tool itself had set.
TEST_F(FanDriverTest, theFirstRecordStandsAcrossCommands)
{
    const auto chip = m_drivers->add(0, Driver::nct6775);
    ASSERT_EQ(run({"set", "1500"}).status, 0);
    ASSERT_EQ(run({"turbo"}).status, 0);
    ASSERT_EQ(run({"set", "1200"}).status, 0);
    EXPECT_EQ(run({"auto"}).status, 0);
    EXPECT_EQ(FakeHwmonTree::read(chip / "pwm1_enable"), "5");
    EXPECT_EQ(FakeHwmonTree::read(chip / "pwm1"), "128");
}

// Fans the tool never changed keep whatever mode they are in, even a manual one.
TEST_F(FanDriverTest, autoLeavesFansTheToolNeverChangedAlone)
{
    const auto changed = m_drivers->add(1, Driver::it87);
    ASSERT_EQ(run({"set", "1500"}).status, 0);
    // A fan another program holds at a manual duty, that this tool never touched.
    const auto other = m_drivers->add(0, Driver::nct6775, {.mode = 1, .duty = 90});

    const ToolOutcome restored = run({"auto"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(m_drivers->behaviour(changed), FakeFanDrivers::follows());
    EXPECT_EQ(m_drivers->behaviour(other), FakeFanDrivers::duty(90));

    // With nothing recorded, `auto` writes nothing at all.
    const auto before = FakeHwmonTree(m_drivers->root()).snapshot();
    EXPECT_EQ(run({"auto"}).status, 0);
    EXPECT_EQ(FakeHwmonTree(m_drivers->root()).snapshot(), before);
}

// A driver's refusal is exit 2 with the sentence that names the fix, the fan untouched and
// nothing left for `auto`; a failure after the mode was forced gives the fan back.
TEST_F(FanDriverTest, refusalsNameTheirCauseAndLeaveTheFanToTheFirmware)
{
    struct Row {
        const char *tag;
        Driver driver;
        FakeFanDrivers::Options options;
        std::vector<const char *> command;
        std::string errorStart;
        std::string advice;
    };
    const Row rows[] = {
        {"thinkpad_acpi without fan_control=1", Driver::thinkpad, {}, {"set", "3000"},
         "Error: The thinkpad_acpi driver refused to change fan 0 (pwm1_enable: Operation not permitted)",
         "options thinkpad_acpi fan_control=1"},
        {"dell-smm without fan support", Driver::dellSmm, {.dellFanSupport = false}, {"turbo"},
         "Error: The dell-smm-hwmon driver refused to change fan 0 (pwm1_enable: Invalid argument)", "ignore_dmi"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        m_drivers = std::make_shared<FakeFanDrivers>(m_drivers->root().parent_path() / row.tag);
        const auto chip = m_drivers->add(0, row.driver, row.options);
        const auto before = FakeHwmonTree(m_drivers->root()).snapshot();
        const ToolOutcome result = run(row.command);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(row.errorStart, 0), 0u) << result.err;
        EXPECT_NE(result.err.find(row.advice), std::string::npos) << result.err;
        EXPECT_EQ(FakeHwmonTree(m_drivers->root()).snapshot(), before);
        EXPECT_EQ(m_drivers->behaviour(chip), FakeFanDrivers::follows());
        EXPECT_FALSE(recorded());
    }

    // /sys mounted read-only refuses root as well: a failure (2) naming the control, never the
    // permission failure (3) that would offer an administrator install.
    m_drivers = std::make_shared<FakeFanDrivers>(m_drivers->root().parent_path() / "read-only");
    const auto readOnly = m_drivers->add(0, Driver::it87, {.readOnlyMount = true});
    const ToolOutcome refused = run({"turbo"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Error: Fan 0's control " + (readOnly / "pwm1_enable").string() + " lies on a read-only file system ("
                               + std::strerror(EROFS) + "), where no user, root included, may change it.\n");
    EXPECT_EQ(m_drivers->behaviour(readOnly), FakeFanDrivers::follows());
    EXPECT_FALSE(recorded());

    // dell-smm takes the mode, then its SMM call fails on the duty: the BIOS gets the fan back.
    m_drivers = std::make_shared<FakeFanDrivers>(m_drivers->root().parent_path() / "smm");
    const auto chip = m_drivers->add(0, Driver::dellSmm, {.dellSMMFails = true});
    const ToolOutcome failed = run({"set", "3000"});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "Error: The dell_smm driver could not change fan 0 (pwm1: Input/output error).\n");
    EXPECT_EQ(m_drivers->behaviour(chip), FakeFanDrivers::follows());
    EXPECT_FALSE(recorded());
}

// The record is trusted only as the tool writes it: a line that names no control or holds a value
// no control takes stops `auto` before anything is written back, and the error names the record.
TEST_F(FanDriverTest, aRecordIsCheckedWhenReadBeforeAnythingIsGivenBack)
{
    struct Row {
        const char *tag;
        std::string firstLine;  // in place of the recorded mode; {} stands for its control file
    };
    const Row rows[] = {
        {"a number longer than any control's", "{} 99999999999999999999999"},
        {"not a number", "{} 1;reboot"},
        {"a negative number", "{} -1"},
        {"no value", "{}"},
        {"no control file", "pwm1_enable 2"},
        {"a file that is no fan control", "/etc/passwd 2"},
        {"a control the tool never records", "{}x 2"},
        {"a fan's speed reading", "/sys/class/hwmon/hwmon0/fan1_input 2"},
        {"an empty line", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        m_drivers = std::make_shared<FakeFanDrivers>(m_drivers->root().parent_path() / row.tag);
        const auto chip = m_drivers->add(0, Driver::nct6775);
        std::filesystem::remove(stateFile());
        ASSERT_EQ(run({"set", "1500"}).status, 0);
        std::string record = FakeHwmonTree::read(stateFile());
        const std::size_t firstEnd = record.find('\n');
        ASSERT_NE(firstEnd, std::string::npos);
        std::string line = row.firstLine;
        if (const auto mark = line.find("{}"); mark != std::string::npos)
            line.replace(mark, 2, (chip / "pwm1_enable").string());
        record = line + record.substr(firstEnd);
        FakeHwmonTree::set(stateFile().parent_path(), stateFile().filename().string(), record);
        std::filesystem::permissions(stateFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const auto before = FakeHwmonTree(m_drivers->root()).snapshot();

        const ToolOutcome result = run({"auto"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Error: The fan tool's record " + stateFile().string()
                                  + " holds on line 1 no control file and value the tool records; it was not used, and "
                                    "no fan was changed.\n");
        EXPECT_EQ(FakeHwmonTree(m_drivers->root()).snapshot(), before);
        EXPECT_EQ(FakeHwmonTree::read(stateFile()), record);
    }
}

// A record that cannot be written (a file-size limit, a full disk) stops the command before the
// fan is touched, with the record and the system's reason named.
TEST_F(FanDriverTest, aRecordThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    const auto chip = m_drivers->add(0, Driver::nct6775);
    const auto before = FakeHwmonTree(m_drivers->root()).snapshot();
    ToolOutcome result;
    {
        FileSizeLimit full(10);
        ASSERT_TRUE(full.isActive());
        result = run({"set", "1500"});
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: The fan tool's record " + stateFile().string() + " could not be written ("
                              + std::strerror(EFBIG) + "), so fan 0 was left as it is.\n");
    EXPECT_EQ(FakeHwmonTree(m_drivers->root()).snapshot(), before);
    EXPECT_EQ(m_drivers->behaviour(chip), FakeFanDrivers::follows());
    EXPECT_FALSE(recorded());
}

namespace {

bool writeProcFile(const char *file, const std::string &text)
{
    std::ofstream stream(file);
    stream << text;
    stream.close();
    return stream.good();
}

// In a mount namespace of this process's own (a user namespace too where a plain one is not
// allowed), `folder` mounted onto itself read-only. False where no private mount can be made.
bool mountReadOnly(const std::filesystem::path &folder)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0
           && ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace

// A read-only mount refuses root as well, whether it holds the kernel's controls or the record:
// exit 2 with the file named, never the exit 3 that offers an administrator install. The tool
// runs on the kernel's own files (no driver model) in a child with a private mount.
TEST(KernelHwmonFiles, aReadOnlyMountIsAFailureNamingTheFile)
{
    struct Row {
        const char *tag;
        bool treeReadOnly;  // else the record's folder
    };
    const Row rows[] = {{"the controls on a read-only mount", true}, {"the record on a read-only mount", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir folder;
        const std::filesystem::path base = std::filesystem::canonical(folder.path().toStdString());
        FakeFanDrivers layout(base / "root");
        const auto chip = layout.add(0, Driver::it87);
        std::filesystem::create_directory(base / "records");
        const std::filesystem::path state = base / "records" / "state";
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            if (!mountReadOnly(row.treeReadOnly ? layout.root() : state.parent_path()))
                ::_exit(77);
            char *errBuffer = nullptr;
            std::size_t errSize = 0;
            std::FILE *err = open_memstream(&errBuffer, &errSize);
            std::FILE *out = std::fopen("/dev/null", "w");
            const char *arguments[] = {"ventkeeper", "set", "1500"};
            const int status = VentKeeper({layout.root(), state, nullptr}, out, err).run(arguments);
            std::fclose(err);
            const std::string report = std::to_string(status) + "\n" + (errBuffer ? errBuffer : "");
            const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(channel[1]);
        std::string report;
        char buffer[512];
        for (ssize_t length; (length = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(length));
        ::close(channel[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "no private mount can be made here";
        ASSERT_EQ(WEXITSTATUS(status), 0);
        const std::string expected = row.treeReadOnly
            ? "Error: Fan 0's control " + (chip / "pwm1_enable").string() + " lies on a read-only file system ("
                  + std::strerror(EROFS) + "), where no user, root included, may change it.\n"
            : "Error: The fan tool's record " + state.string() + " lies on a read-only file system (" + std::strerror(EROFS)
                  + "), so fan 0 was left as it is.\n";
        EXPECT_EQ(report, "2\n" + expected);
        EXPECT_EQ(FakeHwmonTree::read(chip / "pwm1_enable"), "2");
        EXPECT_FALSE(std::filesystem::exists(state));
    }
}

// The kernel's files are opened one path part at a time: a link in any part, a path that leaves
// the root, or a missing file is refused before anything is written.
TEST(KernelHwmonFiles, opensBelowTheRootWithoutFollowingLinks)
{
    QTemporaryDir folder;
    const std::filesystem::path base = std::filesystem::canonical(folder.path().toStdString());
    const std::filesystem::path root = base / "root";
    std::filesystem::create_directories(root / "sys/devices/chip");
    FakeHwmonTree::set(root / "sys/devices/chip", "pwm1", "128", true);
    FakeHwmonTree::set(base, "outside", "untouched", true);
    std::filesystem::create_directory_symlink("devices", root / "sys/linked");
    std::filesystem::create_symlink(base / "outside", root / "sys/devices/chip/pwm2");
    KernelHwmonFiles files(root);

    struct Row {
        const char *tag;
        std::filesystem::path file;
        int openError;
    };
    const Row rows[] = {
        {"the file itself", root / "sys/devices/chip/pwm1", 0},
        {"a link in a folder's place", root / "sys/linked/chip/pwm1", ELOOP},
        {"a link in the file's place", root / "sys/devices/chip/pwm2", ELOOP},
        {"a path that leaves the root", root / "sys/../../outside", EXDEV},
        {"a file that is not there", root / "sys/devices/chip/pwm3", ENOENT},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(files.write(row.file, "200").openError, row.openError);
        EXPECT_EQ(files.read(row.file).has_value(), row.openError == 0);
    }
    EXPECT_EQ(FakeHwmonTree::read(root / "sys/devices/chip/pwm1"), "200");
    EXPECT_EQ(FakeHwmonTree::read(base / "outside"), "untouched");
}
