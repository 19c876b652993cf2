#include "FanModeControl.h"
#include "FakeHwmonFans.h"
#include "FakeProcessRunner.h"
#include "FanSpeedLimits.h"
#include "HwmonFanControl.h"
#include "HwmonFanSource.h"
#include "SystemOwnedTree.h"
#include "ManualClock.h"
#include "ProcessRunner.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Fans = std::vector<FakeHwmonFans::Fan>;

namespace {

// Fan 0 at 2000 rpm (1200 to 5900), fan 1 at 2100 rpm (1300 to 6000).
Fans twoFans()
{
    return {{2000, 1200, 5900}, {2100, 1300, 6000}};
}

const QByteArray toolBuild = "#!/bin/sh\n# build 2\n";

class FanControlHarness {
public:
    enum class Installed { missing, current, stale };

    // The application's copy lies in a tree that only "root" (the test's user, see
    // systemOwnedTree) can change, as in a system-wide installation.
    // Without `fans` the machine has no hardware monitors at all.
    explicit FanControlHarness(Installed installed = Installed::current, bool bundled = true,
                               const std::optional<Fans> &fans = twoFans())
        : m_root(realPath(m_folder.path()))
    {
        if (fans)
            m_hwmon.setFans(*fans);
        else
            m_hwmon.removeMonitors();
        QFile::setPermissions(m_root, mode755);
        locations.bundledPath = m_root + QStringLiteral("/app/ventkeeper");
        locations.installedPath = m_root + QStringLiteral("/libexec/app.fenwold.brimlet.ventkeeper");
        locations.sourceCheck = systemOwnedTree(m_root);
        if (bundled)
            writeTool(locations.bundledPath, toolBuild);
        if (installed != Installed::missing)
            writeTool(locations.installedPath, installed == Installed::current ? toolBuild : QByteArray("#!/bin/sh\n# build 1\n"));
        restart();
    }

    // A new store over the current locations.
    void restart()
    {
        store = std::make_unique<FanModeControl>(m_hwmon.fans(), runner, locations);
        store->fansDidChange = [this] { ++refreshes; };
    }

    static constexpr QFile::Permissions mode755 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

    static void writeTool(const QString &path, const QByteArray &content)
    {
        const QString folder = QFileInfo(path).path();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, mode755);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What the administrator's install does: the source as it is now, at the installed path.
    void copyInstall()
    {
        QFile source(locations.bundledPath);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        writeTool(locations.installedPath, source.readAll());
    }

    std::size_t calls() const { return runner.calls().size(); }
    const ProcessRequest &request(std::size_t i) const { return runner.calls().at(i).request; }
    void answer(const ProcessResult &result) { runner.finish(runner.calls().size() - 1, result); }

    QTemporaryDir m_folder;
    QString m_root;
    FakeHwmonFans m_hwmon;
    FanToolLocations locations;
    FakeProcessRunner runner;
    std::unique_ptr<FanModeControl> store;
    int refreshes = 0;
};

const ProcessResult okAuto = FakeProcessRunner::exited(0, "OK: All fans restored to Auto mode\n");
const ProcessResult unavailable = FakeProcessRunner::exited(2, {}, "Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon\n");
// What the tool without root privileges answers when it may not open a fan's control.
const QString accessDeniedLine = QStringLiteral(
    "Error: Fan 0's control /sys/class/hwmon/hwmon0/pwm1_enable cannot be written by this user (Permission denied): "
    "changing fans takes the fan tool installed set-user-ID root.");
const ProcessResult accessDenied = FakeProcessRunner::exited(3, {}, accessDeniedLine.toUtf8() + "\n");
// A driver that refuses the write itself: root would be refused the same way.
const ProcessResult driverRefused = FakeProcessRunner::exited(
    2, {}, "Error: The thinkpad_acpi driver refused to change fan 0 (pwm1_enable: Operation not permitted). It allows "
           "fan control only when loaded with fan_control=1.\n");

ProcessResult failedToStart()
{
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::failedToStart;
    result.errorText = QStringLiteral("No such file or directory");
    return result;
}

} // namespace

TEST(FanModeControl, choosesWhichCopyToRunAndWhenToInstall)
{
    using Installed = FanControlHarness::Installed;
    enum class Step { installed, bundled, install };
    struct Row {
        const char *tag;
        Installed installed;
        bool bundled;
        std::vector<std::pair<Step, ProcessResult>> steps;
        QString error;  // null on success
    };
    const Row rows[] = {
        {"installed and current: runs alone", Installed::current, true, {{Step::installed, okAuto}}, {}},
        {"installed and current but failing: its own error, no prompt", Installed::current, true,
         {{Step::installed, unavailable}}, QStringLiteral("Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon")},
        {"installed but stale: the application's copy runs, then is installed and run", Installed::stale, true,
         {{Step::bundled, accessDenied}, {Step::install, FakeProcessRunner::exited(0)}, {Step::installed, okAuto}}, {}},
        {"installed but stale: a failure privileges cannot cure is reported without a prompt", Installed::stale, true,
         {{Step::bundled, unavailable}}, QStringLiteral("Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon")},
        {"missing: the application's copy succeeds directly", Installed::missing, true, {{Step::bundled, okAuto}}, {}},
        {"missing: exit 0 with an error line still counts as failing", Installed::missing, true,
         {{Step::bundled, FakeProcessRunner::exited(0, "Error: no\n")}}, QStringLiteral("Error: no")},
        {"missing: the administrator declines", Installed::missing, true,
         {{Step::bundled, accessDenied}, {Step::install, FakeProcessRunner::exited(126)}},
         QStringLiteral("Authorization was not granted")},
        {"missing: authentication fails with a message", Installed::missing, true,
         {{Step::bundled, accessDenied},
          {Step::install, FakeProcessRunner::exited(127, {}, "Error executing command as another user: Not authorized\n")}},
         QStringLiteral("Error executing command as another user: Not authorized")},
        {"missing: no administrator prompt program", Installed::missing, true,
         {{Step::bundled, accessDenied}, {Step::install, failedToStart()}},
         QStringLiteral("Failed to initialize administrator prompt.")},
        {"missing: installed, but the installed tool fails", Installed::missing, true,
         {{Step::bundled, accessDenied}, {Step::install, FakeProcessRunner::exited(0)}, {Step::installed, unavailable}},
         QStringLiteral("Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon")},
        {"installed and current, refused a control for lack of permission: no prompt, reinstalling would change nothing",
         Installed::current, true, {{Step::installed, accessDenied}},
         accessDeniedLine},
        {"missing: a driver's refusal names its cause and asks no administrator", Installed::missing, true,
         {{Step::bundled, driverRefused}},
         QStringLiteral("Error: The thinkpad_acpi driver refused to change fan 0 (pwm1_enable: Operation not permitted). "
                        "It allows fan control only when loaded with fan_control=1.")},
        {"resource missing, nothing installed: nothing runs", Installed::missing, false, {},
         QStringLiteral("The fan control tool is missing from the application.")},
        {"resource missing: an installed copy still runs", Installed::current, false, {{Step::installed, okAuto}}, {}},
        {"resource missing: a failing installed copy installs nothing", Installed::current, false,
         {{Step::installed, unavailable}}, QStringLiteral("The fan control tool is missing from the application.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FanControlHarness h(row.installed, row.bundled);
        h.store->setAutoMode();
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            ASSERT_EQ(h.calls(), i + 1);
            const ProcessRequest &request = h.request(i);
            switch (row.steps[i].first) {
            case Step::installed:
                EXPECT_EQ(request.program, h.locations.installedPath);
                EXPECT_EQ(request.arguments, QStringList{QStringLiteral("auto")});
                EXPECT_EQ(request.timeLimit, FanModeControl::toolTimeLimit);
                break;
            case Step::bundled:
                EXPECT_EQ(request.program, h.locations.bundledPath);
                EXPECT_EQ(request.arguments, QStringList{QStringLiteral("auto")});
                EXPECT_EQ(request.timeLimit, FanModeControl::toolTimeLimit);
                break;
            case Step::install:
                // One program with an argument list; the only source is the application's own copy.
                EXPECT_EQ(request.program, QStringLiteral("/usr/bin/pkexec"));
                EXPECT_EQ(request.arguments,
                          (QStringList{"/usr/bin/install", "-D", "-o", "root", "-g", "sudo", "-m", "4750", "--",
                                       h.locations.bundledPath, h.locations.installedPath}));
                EXPECT_EQ(request.timeLimit, FanModeControl::administratorTimeLimit);
                break;
            }
            EXPECT_TRUE(h.store->isApplying());
            if (row.steps[i].first == Step::install && row.steps[i].second.succeeded())
                h.copyInstall();
            h.answer(row.steps[i].second);
        }
        EXPECT_EQ(h.calls(), row.steps.size());
        EXPECT_FALSE(h.store->isApplying());
        EXPECT_EQ(h.store->lastErrorMessage(), row.error);
        if (row.error.isNull()) {
            EXPECT_EQ(h.store->lastSuccessMessage(), QStringLiteral("Restored the firmware's automatic fan control"));
            EXPECT_EQ(h.refreshes, 1);
        } else {
            EXPECT_TRUE(h.store->lastSuccessMessage().isNull());
            EXPECT_EQ(h.refreshes, 0);
        }
    }
}

TEST(FanModeControl, onlyAControlAccessFailureAsksAnAdministrator)
{
    const auto ended = [](ProcessResult::Outcome outcome) {
        ProcessResult result;
        result.outcome = outcome;
        return result;
    };
    struct Row {
        const char *tag;
        ProcessResult direct;  // the application's copy, run with the user's rights
        QString error;         // null when the administrator prompt follows
    };
    const Row rows[] = {
        {"a control this user may not open", accessDenied, {}},
        {"an access failure without output", FakeProcessRunner::exited(3), {}},
        {"bad usage", FakeProcessRunner::exited(1, {}, "Error: Unknown command\nUsage: ventkeeper auto | turbo | set <rpm>\n"),
         QStringLiteral("Error: Unknown command\nUsage: ventkeeper auto | turbo | set <rpm>")},
        {"no controller", unavailable, QStringLiteral("Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon")},
        {"no maximum", FakeProcessRunner::exited(4, {}, "Error: Could not read max RPM for fan 0\n"),
         QStringLiteral("Error: Could not read max RPM for fan 0")},
        {"an unknown exit status", FakeProcessRunner::exited(9), QStringLiteral("The fan control tool failed with exit status 9.")},
        {"exit 0 with an error line", FakeProcessRunner::exited(0, "Error: no\n"), QStringLiteral("Error: no")},
        {"a crash", ended(ProcessResult::Outcome::crashed), QStringLiteral("The fan control tool crashed.")},
        {"a crash with an access line", [&] {
             ProcessResult result = ended(ProcessResult::Outcome::crashed);
             result.exitStatus = 3;
             result.standardError = "Error: Fan 0's control /sys/class/hwmon/hwmon0/pwm1_enable could not be opened (Input/output error).\n";
             return result;
         }(), QStringLiteral("Error: Fan 0's control /sys/class/hwmon/hwmon0/pwm1_enable could not be opened (Input/output error).")},
        {"a driver's refusal: exit 2 names the driver's option, no prompt", driverRefused,
         QStringLiteral("Error: The thinkpad_acpi driver refused to change fan 0 (pwm1_enable: Operation not permitted). "
                        "It allows fan control only when loaded with fan_control=1.")},
        {"a time-out", ended(ProcessResult::Outcome::timedOut), QStringLiteral("The fan control tool did not finish in time.")},
    };
    for (const auto installed : {FanControlHarness::Installed::missing, FanControlHarness::Installed::stale}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.tag) + (installed == FanControlHarness::Installed::missing ? ", nothing installed"
                                                                                                    : ", installed copy outdated"));
            FanControlHarness h(installed);
            h.store->setTurboMode();
            ASSERT_EQ(h.calls(), 1u);
            EXPECT_EQ(h.request(0).program, h.locations.bundledPath);
            h.answer(row.direct);
            if (row.error.isNull()) {
                ASSERT_EQ(h.calls(), 2u);
                EXPECT_EQ(h.request(1).program, h.locations.pkexecPath);
                EXPECT_TRUE(h.store->isApplying());
            } else {
                EXPECT_EQ(h.calls(), 1u) << "no administrator prompt";
                EXPECT_FALSE(h.store->isApplying());
                EXPECT_EQ(h.store->lastErrorMessage(), row.error);
                EXPECT_EQ(h.store->activeMode(), FanControlMode::automatic);
            }
        }
    }
}

TEST(FanModeControl, installsOnlyACheckedCopyThatOnlyRootCanChange)
{
    using Change = std::function<void(FanControlHarness &)>;
    const Change none = [](FanControlHarness &) {};
    const QString notInstalled = QStringLiteral("The fan control tool was not installed: %1. Only a copy that root alone "
                                                "can change is installed, so a development build cannot install the tool.");
    const QString notRun = QStringLiteral("The installed fan control tool does not match the application's checked copy, "
                                          "so it was not run.");
    struct Row {
        const char *tag;
        Change before;        // before the command starts
        Change duringPrompt;  // while the administrator prompt is shown
        bool prompted;
        std::function<QString(const FanControlHarness &)> error;  // null on success
    };
    const Row rows[] = {
        {"a copy only root can change is installed and run", none,
         [](FanControlHarness &h) { h.copyInstall(); }, true, {}},
        {"the application's folder is writable by others: refused before the prompt",
         [](FanControlHarness &h) {
             QFile::setPermissions(h.m_root + "/app", FanControlHarness::mode755 | QFile::WriteOther);
         },
         none, false,
         [&](const FanControlHarness &h) {
             return notInstalled.arg(h.m_root + "/app is writable by users other than root");
         }},
        {"the application's copy is a link: refused before the prompt",
         [](FanControlHarness &h) {
             FanControlHarness::writeTool(h.m_root + "/app/real-ventkeeper", toolBuild);
             QFile::remove(h.locations.bundledPath);
             QFile::link(QStringLiteral("real-ventkeeper"), h.locations.bundledPath);
         },
         none, false,
         [&](const FanControlHarness &h) { return notInstalled.arg(h.locations.bundledPath + " is a symbolic link"); }},
        {"a development build, in the user's own folders: refused before the prompt",
         [](FanControlHarness &h) {
             h.locations.sourceCheck = systemOwnedTree(h.m_root, h.locations.sourceCheck.owner + 1);
             h.restart();
         },
         none, false, [&](const FanControlHarness &h) { return notInstalled.arg(h.m_root + " is not owned by root"); }},
        {"the build folder's copy, in a tree only root can change: refused before the prompt",
         [](FanControlHarness &h) {
             h.locations.fromBuildFolder = true;
             h.restart();
         },
         none, false,
         [&](const FanControlHarness &h) {
             return notInstalled.arg(h.locations.bundledPath + " is the build folder's copy, not an installed tool");
         }},
        {"the copy changes while the prompt is shown: the installed copy is not run", none,
         [](FanControlHarness &h) {
             FanControlHarness::writeTool(h.locations.bundledPath, "#!/bin/sh\n# someone else's\n");
             h.copyInstall();
         },
         true, [&](const FanControlHarness &) { return notRun; }},
        {"the install reports success but nothing is there", none, none, true,
         [&](const FanControlHarness &) { return notRun; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FanControlHarness h(FanControlHarness::Installed::missing);
        row.before(h);
        h.store->setAutoMode();
        ASSERT_EQ(h.calls(), 1u);
        h.answer(accessDenied);
        if (row.prompted) {
            ASSERT_EQ(h.calls(), 2u);
            EXPECT_EQ(h.request(1).program, h.locations.pkexecPath);
            row.duringPrompt(h);
            h.answer(FakeProcessRunner::exited(0));
        } else {
            EXPECT_EQ(h.calls(), 1u) << "no administrator prompt";
        }
        if (!row.error) {
            ASSERT_EQ(h.calls(), 3u);
            EXPECT_EQ(h.request(2).program, h.locations.installedPath);
            h.answer(okAuto);
            EXPECT_EQ(h.store->lastSuccessMessage(), QStringLiteral("Restored the firmware's automatic fan control"));
        } else {
            EXPECT_EQ(h.calls(), row.prompted ? 2u : 1u) << "the installed copy never runs";
            EXPECT_FALSE(h.store->isApplying());
            EXPECT_EQ(h.store->lastErrorMessage(), row.error(h));
        }
    }
}

TEST(FanModeControl, theDefaultCheckRefusesACopyOthersCanChange)
{
    // The real file system: a copy in a folder everybody can write never reaches the prompt,
    // whoever runs the test.
    FanControlHarness h(FanControlHarness::Installed::missing);
    QFile::setPermissions(h.m_root + "/app", FanControlHarness::mode755 | QFile::WriteOther);
    h.locations.sourceCheck = InstallSourceCheck();
    h.restart();
    h.store->setAutoMode();
    h.answer(accessDenied);
    EXPECT_EQ(h.calls(), 1u);
    EXPECT_TRUE(h.store->lastErrorMessage().startsWith(QStringLiteral("The fan control tool was not installed: /")));
    EXPECT_TRUE(h.store->lastErrorMessage().endsWith(QStringLiteral("a development build cannot install the tool.")));
}

TEST(FanModeControl, commandsSetModeTargetAndMessages)
{
    using Action = std::function<void(FanModeControl &)>;
    struct Row {
        const char *tag;
        Action before;  // run to success first, to have a previous mode
        Action action;
        QStringList arguments;
        ProcessResult result;
        FanControlMode mode;
        int targetRPM;
        QString success;
        QString error;
    };
    const Action nothing;
    const auto custom = [](FanModeControl &s) { s.applyTargetRPM(3000); };
    const auto turbo = [](FanModeControl &s) { s.setTurboMode(); };
    const Row rows[] = {
        {"turbo takes the largest maximum", nothing, turbo, {"turbo"},
         FakeProcessRunner::exited(0, "OK: Fan 0 Turbo set to 5900 RPM\nOK: Fan 1 Turbo set to 6000 RPM\n"),
         FanControlMode::turbo, 6000, "Turbo Mode engaged (Maximum cooling)", {}},
        {"failed turbo returns to the previous mode and keeps the target", custom, turbo, {"turbo"}, unavailable,
         FanControlMode::custom, 3000, {}, "Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon"},
        {"a custom speed within the limits", nothing, [](FanModeControl &s) { s.applyTargetRPM(2500); },
         {"set", "2500"}, FakeProcessRunner::exited(0, "OK\n"), FanControlMode::custom, 2500, "Target set to 2500 RPM", {}},
        {"above every maximum: the largest maximum", nothing, [](FanModeControl &s) { s.applyTargetRPM(99999); },
         {"set", "6000"}, FakeProcessRunner::exited(0), FanControlMode::custom, 6000, "Target set to 6000 RPM", {}},
        {"below every minimum: the smallest minimum", nothing, [](FanModeControl &s) { s.applyTargetRPM(-50); },
         {"set", "1200"}, FakeProcessRunner::exited(0), FanControlMode::custom, 1200, "Target set to 1200 RPM", {}},
        {"a failed custom speed keeps the held target", nothing, [](FanModeControl &s) { s.applyTargetRPM(99999); },
         {"set", "6000"}, FakeProcessRunner::exited(2, {}, "Error: The nct6775 driver could not change fan 0 (pwm1: Input/output error).\n"),
         FanControlMode::automatic, 6000, {}, "Error: The nct6775 driver could not change fan 0 (pwm1: Input/output error)."},
        {"one step up", nothing, [](FanModeControl &s) { s.increaseRPM(500); }, {"set", "2500"},
         FakeProcessRunner::exited(0), FanControlMode::custom, 2500, "Target set to 2500 RPM", {}},
        {"a step up stops at the largest maximum", custom, [](FanModeControl &s) { s.increaseRPM(5000); },
         {"set", "6000"}, FakeProcessRunner::exited(0), FanControlMode::custom, 6000, "Target set to 6000 RPM", {}},
        {"a step down stops at the smallest minimum", nothing, [](FanModeControl &s) { s.decreaseRPM(5000); },
         {"set", "1200"}, FakeProcessRunner::exited(0), FanControlMode::custom, 1200, "Target set to 1200 RPM", {}},
        {"a run that never answers in time", nothing, [](FanModeControl &s) { s.setAutoMode(); }, {"auto"},
         [] { ProcessResult r; r.outcome = ProcessResult::Outcome::timedOut; return r; }(),
         FanControlMode::automatic, 2000, {}, "The fan control tool did not finish in time."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FanControlHarness h;
        EXPECT_EQ(h.store->targetRPM(), 2000) << "seeded from the first fan";
        if (row.before) {
            row.before(*h.store);
            h.answer(FakeProcessRunner::exited(0));
        }
        const int refreshesBefore = h.refreshes;
        row.action(*h.store);
        ASSERT_EQ(h.calls(), row.before ? 2u : 1u);
        EXPECT_EQ(h.request(h.calls() - 1).arguments, row.arguments);
        EXPECT_TRUE(h.store->isApplying());
        EXPECT_TRUE(h.store->lastErrorMessage().isNull());
        EXPECT_TRUE(h.store->lastSuccessMessage().isNull());
        h.answer(row.result);
        EXPECT_FALSE(h.store->isApplying());
        EXPECT_EQ(h.store->activeMode(), row.mode);
        EXPECT_EQ(h.store->targetRPM(), row.targetRPM);
        EXPECT_EQ(h.store->lastSuccessMessage(), row.success);
        EXPECT_EQ(h.store->lastErrorMessage(), row.error);
        EXPECT_EQ(h.refreshes - refreshesBefore, row.success.isNull() ? 0 : 1);
    }
}

TEST(FanModeControl, runsOneCommandAtATime)
{
    FanControlHarness h;
    QSignalSpy modes(h.store.get(), &FanModeControl::activeModeChanged);
    h.store->setTurboMode();
    EXPECT_EQ(h.store->activeMode(), FanControlMode::turbo) << "set when the command starts";
    EXPECT_EQ(modes.count(), 1);

    h.store->setAutoMode();
    h.store->applyTargetRPM(3000);
    h.store->increaseRPM(100);
    h.store->decreaseRPM(100);
    h.store->setTurboMode();
    EXPECT_EQ(h.calls(), 1u) << "nothing starts while a command applies";
    EXPECT_EQ(h.store->targetRPM(), 2000);
    EXPECT_EQ(h.store->activeMode(), FanControlMode::turbo);

    h.answer(FakeProcessRunner::exited(0));
    h.store->setAutoMode();
    EXPECT_EQ(h.calls(), 2u);
}

TEST(FanModeControl, withoutFansOnlyAutomaticModeRuns)
{
    FanControlHarness h(FanControlHarness::Installed::current, true, std::nullopt);
    EXPECT_EQ(h.store->targetRPM(), 2600);

    h.store->setTurboMode();
    EXPECT_EQ(h.store->lastErrorMessage(), QStringLiteral("No fans were found in this computer's hardware monitors, so there is no fan to run at full speed."));
    EXPECT_FALSE(h.store->isApplying());
    EXPECT_EQ(h.store->activeMode(), FanControlMode::automatic);
    EXPECT_TRUE(h.store->lastSuccessMessage().isNull());

    h.store->dismissMessages();
    h.store->applyTargetRPM(3000);
    h.store->increaseRPM(100);
    h.store->decreaseRPM(100);
    EXPECT_EQ(h.calls(), 0u);
    EXPECT_TRUE(h.store->lastErrorMessage().isNull());
    EXPECT_EQ(h.store->targetRPM(), 2600);

    h.store->setAutoMode();
    EXPECT_EQ(h.calls(), 1u);
}

TEST(FanModeControl, unknownLimitsNeverHoldASpeedOfZero)
{
    // Both fans stand still and report no limits: the tool's own defaults bound the speed.
    const Fans device{{0}, {0}};
    struct Row {
        int requested;
        QString argument;
    };
    const Row rows[] = {{0, "1200"}, {-1, "1200"}, {99999, "6000"}, {4000, "4000"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.requested);
        FanControlHarness h(FanControlHarness::Installed::current, true, device);
        EXPECT_EQ(h.store->targetRPM(), 2600) << "a standing fan without a minimum does not seed 0";
        h.store->applyTargetRPM(row.requested);
        ASSERT_EQ(h.calls(), 1u);
        EXPECT_EQ(h.request(0).arguments, (QStringList{"set", row.argument}));
        EXPECT_EQ(h.store->targetRPM(), row.argument.toInt());
    }
}

TEST(FanModeControl, limitsOf20000AndAboveAreUnknown)
{
    // Fan 1's maximum reads as 30000: the only usable maximum is fan 0's 5900.
    Fans device = twoFans();
    device[1].maximum = 30000;
    using Action = std::function<void(FanModeControl &)>;
    struct Row {
        const char *tag;
        Action action;
        QStringList arguments;
        int targetRPM;
    };
    const Row rows[] = {
        {"a custom speed above every maximum", [](FanModeControl &s) { s.applyTargetRPM(99999); }, {"set", "5900"}, 5900},
        {"a step up", [](FanModeControl &s) { s.increaseRPM(9000); }, {"set", "5900"}, 5900},
        {"turbo", [](FanModeControl &s) { s.setTurboMode(); }, {"turbo"}, 5900},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FanControlHarness h(FanControlHarness::Installed::current, true, device);
        row.action(*h.store);
        ASSERT_EQ(h.calls(), 1u);
        EXPECT_EQ(h.request(0).arguments, row.arguments);
        h.answer(FakeProcessRunner::exited(0));
        EXPECT_EQ(h.store->targetRPM(), row.targetRPM);
    }
}

TEST(FanModeControl, theInstalledToolAnswersThatThisPlatformHasNoController)
{
    // The application finds its own copy beside its binary.
    EXPECT_EQ(QFileInfo(QStringLiteral(VENTKEEPER_PATH)).absolutePath(), QFileInfo(QStringLiteral(BRIMLET_APP_DIR)).absoluteFilePath());

    // The real tool, installed and current, run as a child process.
    QTemporaryDir folder;
    FanToolLocations locations;
    locations.bundledPath = folder.filePath(QStringLiteral("app/ventkeeper"));
    locations.installedPath = folder.filePath(QStringLiteral("libexec/app.fenwold.brimlet.ventkeeper"));
    locations.pkexecPath = folder.filePath(QStringLiteral("no-pkexec"));
    for (const QString &path : {locations.bundledPath, locations.installedPath}) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VENTKEEPER_PATH), path));
    }
    ManualClock clock;
    Scheduler scheduler(clock);
    SystemProcessRunner runner(scheduler);
    FakeHwmonFans hwmon;
    hwmon.removeMonitors();
    FanModeControl store(hwmon.fans(), runner, locations);

    store.setAutoMode();
    ASSERT_TRUE(waitUntil([&] { return !store.isApplying(); }));
    EXPECT_EQ(store.lastErrorMessage(), QStringLiteral("Error: No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon"));
    EXPECT_EQ(store.activeMode(), FanControlMode::automatic);
    EXPECT_TRUE(store.lastSuccessMessage().isNull());
}

TEST(FanModeControl, qmlSeesTheSharedStore)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Brimlet.Utilities.Hardware\n"
                      "QtObject { property var store: FanModeControl; property string mode: FanModeControl.activeMode;"
                      " property int target: FanModeControl.targetRPM }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("store").value<QObject *>(), FanModeControl::shared());
    EXPECT_EQ(root->property("mode").toString(), QStringLiteral("Auto"));
    EXPECT_EQ(root->property("target").toInt(), 2600) << "no fans here to seed it";
}

// A program started from its build folder (as this test is) offers its build's copy for running
// only, never for the administrator's install.
TEST(FanModeControl, theBuildFoldersCopyIsNeverOfferedForInstall)
{
    EXPECT_TRUE(FanToolLocations::forApplication().fromBuildFolder);
    EXPECT_FALSE(FanToolLocations::forBundledCopy(QStringLiteral("/usr/libexec/brimlet/ventkeeper")).fromBuildFolder);
}

// The package manager installs the application's own copy set-user-ID root: that copy is the
// installed tool, so a control it may not open is its final answer and nobody is asked to copy
// it elsewhere. Any other copy keeps the usual installed path.
TEST(FanModeControl, aPackagedSetUserIdCopyIsTheInstalledToolAndNeverPrompts)
{
    const bool root = ::geteuid() == 0;
    struct Row {
        const char *tag;
        mode_t mode;
        bool otherOwner;
        bool link;
        bool installed;
    };
    const Row rows[] = {
        {"set-user-ID root, as the package leaves it", 04750, false, false, root},
        {"owned by root without the set-user-ID bit", 0755, false, false, false},
        {"set-user-ID, but another user's", 04755, true, false, false},
        {"a link to a set-user-ID copy", 04755, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("ventkeeper"));
        FanControlHarness::writeTool(copy, toolBuild);
        const QByteArray path = QFile::encodeName(copy);
        if (row.otherOwner && (!root || ::chown(path.constData(), 65534, 65534) != 0)) {
            std::cerr << "skipped (needs root to hand a file to another user)\n";
            continue;
        }
        ASSERT_EQ(::chmod(path.constData(), row.mode), 0);
        QString bundled = copy;
        if (row.link) {
            bundled = folder.filePath(QStringLiteral("linked-ventkeeper"));
            ASSERT_TRUE(QFile::link(copy, bundled));
        }

        const FanToolLocations locations = FanToolLocations::forBundledCopy(bundled);
        EXPECT_EQ(locations.bundledPath, bundled);
        EXPECT_EQ(locations.installedPath, row.installed ? bundled : FanToolLocations().installedPath);
        if (!row.installed)
            continue;

        FakeHwmonFans hwmon;
        hwmon.setFans(twoFans());
        FakeProcessRunner runner;
        FanModeControl store(hwmon.fans(), runner, locations);
        store.setAutoMode();
        ASSERT_EQ(runner.calls().size(), 1u);
        EXPECT_EQ(runner.calls().at(0).request.program, bundled);
        runner.finish(0, accessDenied);
        EXPECT_EQ(runner.calls().size(), 1u) << "no administrator prompt";
        EXPECT_EQ(store.lastErrorMessage(), accessDeniedLine);
    }
}

// The panel's fan control and the fan tool take a fan's reported maximum by one rule: both hold
// the fans to the same speeds, and an implausible limit is unknown to both.
TEST(FanModeControl, theToolAndTheFanControlTakeTheSameLimits)
{
    struct Row {
        double maximum;
        int limit;
    };
    const Row rows[] = {{4800, 4800}, {1, 1}, {19999, 19999}, {20000, 6000}, {30000, 6000}, {0, 6000}, {-5, 6000}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.maximum);
        FakeHwmonFans hwmon;
        hwmon.setFans({{2000, std::nullopt, row.maximum}});
        EXPECT_EQ(FanModeControl::limits(hwmon.fans().readFans()).maximum, row.limit);
        QTemporaryDir records;
        const auto tool = HwmonFanControl::open({hwmon.root(), records.filePath(QStringLiteral("state")).toStdString(), nullptr});
        ASSERT_TRUE(tool);
        ASSERT_EQ(tool->fanCount(), 1);
        EXPECT_EQ(tool->maximum(0).value_or(FanSpeedLimits::toolMaximum), row.limit);
    }
}
