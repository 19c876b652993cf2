#include "ScreenLocker.h"
#include "SwaylockProbe.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A name is what a process calls itself: only the program installed under it may carry it.

namespace {

// A real program started for one row, ended with the row.
struct Started {
    QProcess process;
    Started(const QString &program, const QStringList &arguments, const QString &name,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForStarted();
        // After the exec of the program the row is about.
        const QString expected = name.isEmpty() ? QFileInfo(program).fileName() : name;
        waitUntil([&] { return ScreenLockers::processName(process.processId()) == expected; }, 5000);
        // The kernel shows the new program's environment only once it has set it up.
        waitUntil([&] {
            QFile environ(u"/proc/%1/environ"_s.arg(process.processId()));
            return environ.open(QIODevice::ReadOnly) && !environ.readAll().isEmpty();
        }, 5000);
    }
    // Whether the process maps a file whose path contains this text.
    bool mapped(const QString &text) const
    {
        QFile maps(u"/proc/%1/maps"_s.arg(process.processId()));
        return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(text);
    }
    ~Started()
    {
        process.kill();
        process.waitForFinished(3000);
    }
    qint64 pid() const { return process.processId(); }
};

} // namespace

TEST(ScreenLockerIdentity, aNameCountsOnlyFromTheProgramInstalledUnderIt)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString copy = scratch.filePath(u"i3lock"_s);
    ASSERT_TRUE(QFile::copy(u"/usr/bin/sleep"_s, copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QString link = scratch.filePath(u"link/xtrlock"_s);
    QDir().mkpath(scratch.filePath(u"link"_s));
    ASSERT_TRUE(QFile::link(u"/usr/bin/sleep"_s, link));

    {
        Started sleep(u"/usr/bin/sleep"_s, {u"30"_s}, u"sleep"_s);
        EXPECT_TRUE(ScreenLockers::isInstalledProgram(sleep.pid(), u"sleep")) << "the installed program itself";
        EXPECT_FALSE(ScreenLockers::isInstalledProgram(sleep.pid(), u"i3lock"));
    }
    {
        // A copy under a locker's name, outside the system folders (as root the copy is root's).
        Started copied(copy, {u"30"_s}, u"i3lock"_s);
        EXPECT_FALSE(ScreenLockers::isInstalledProgram(copied.pid(), u"i3lock"));
        EXPECT_FALSE(ScreenLockers::ofProcess(copied.pid()));
        EXPECT_TRUE(ScreenLockers::byProcessName(ScreenLockers::processName(copied.pid()))) << "the name alone would pass";
    }
    {
        // A link under a locker's name runs another installed program.
        Started linked(link, {u"30"_s}, u"xtrlock"_s);
        EXPECT_FALSE(ScreenLockers::ofProcess(linked.pid()));
    }
    {
        // This process, named after a locker and a desktop screen saver.
        char saved[17] = {};
        prctl(PR_GET_NAME, saved);
        for (const char *name : {"i3lock", "xsecurelock", "xscreensaver-systemd"}) {
            SCOPED_TRACE(name);
            prctl(PR_SET_NAME, name);
            EXPECT_FALSE(ScreenLockers::ofProcess(::getpid()));
            EXPECT_FALSE(ScreenLockers::isDesktopScreenSaverProcess(::getpid()));
        }
        prctl(PR_SET_NAME, saved);
    }
    if (::getuid() != 0)
        return;
    // As root: the installed program under another user, or in another mount or PID namespace.
    {
        Started otherUser(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"/usr/bin/sleep"_s, u"30"_s},
                          u"sleep"_s);
        EXPECT_FALSE(ScreenLockers::isInstalledProgram(otherUser.pid(), u"sleep"));
    }
    {
        Started otherMounts(u"unshare"_s, {u"--mount"_s, u"/usr/bin/sleep"_s, u"30"_s}, u"sleep"_s);
        EXPECT_FALSE(ScreenLockers::isInstalledProgram(otherMounts.pid(), u"sleep"));
    }
}

TEST(ScreenLockerIdentity, theInstalledProgramWithADebuggerOrCodeFromAUserFolderIsNotBelieved)
{
    // Code that a program of the user's own put into the installed locker reads what it reads.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString systemLibrary = u"/usr/lib/x86_64-linux-gnu/libz.so.1"_s;
    const QString copiedLibrary = scratch.filePath(u"libz.so.1"_s);
    ASSERT_TRUE(QFile::copy(systemLibrary, copiedLibrary));
    // A library named in the environment is loaded before the program's own code, a root-owned one
    // too (the PAM wrapper then takes its PAM services from any folder): the environment decides.
    const QString pamFolder = scratch.filePath(u"pam.d"_s);
    struct Row {
        const char *tag;
        QList<std::pair<QString, QString>> environment;
        bool testWrapperAccepted;
        bool believed;
    } rows[] = {
        {"nothing preloaded", {}, false, true},
        {"a library preloaded from a user's folder", {{u"LD_PRELOAD"_s, copiedLibrary}}, false, false},
        {"a system library preloaded", {{u"LD_PRELOAD"_s, systemLibrary}}, false, false},
        {"a system library auditing the loader", {{u"LD_AUDIT"_s, systemLibrary}}, false, false},
        {"PAM services from a user's folder through a preloaded wrapper",
         {{u"LD_PRELOAD"_s, systemLibrary}, {u"PAM_WRAPPER"_s, u"1"_s}, {u"PAM_WRAPPER_SERVICE_DIR"_s, pamFolder}},
         false, false},
        {"the test program's own PAM wrapper, accepted by it",
         {{u"LD_PRELOAD"_s, systemLibrary}, {u"PAM_WRAPPER"_s, u"1"_s}, {u"PAM_WRAPPER_SERVICE_DIR"_s, pamFolder}},
         true, true},
        {"the accepted wrapper with PAM services from another folder",
         {{u"LD_PRELOAD"_s, systemLibrary}, {u"PAM_WRAPPER"_s, u"1"_s},
          {u"PAM_WRAPPER_SERVICE_DIR"_s, scratch.filePath(u"other"_s)}},
         true, false},
        {"the accepted wrapper's folder with another library preloaded",
         {{u"LD_PRELOAD"_s, u"/usr/lib/x86_64-linux-gnu/libm.so.6"_s}, {u"PAM_WRAPPER"_s, u"1"_s},
          {u"PAM_WRAPPER_SERVICE_DIR"_s, pamFolder}},
         true, false},
    };
    const auto forgetTestWrapper = qScopeGuard([] { ScreenLockers::acceptTestPamWrapper({}, {}); });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ScreenLockers::acceptTestPamWrapper(row.testWrapperAccepted ? systemLibrary : QString(),
                                            row.testWrapperAccepted ? pamFolder : QString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : row.environment)
            environment.insert(name, value);
        const bool loadsLibz = environment.value(u"LD_PRELOAD"_s).contains(u"libz"_s);
        Started sleep(u"/usr/bin/sleep"_s, {u"30"_s}, QString(), environment);
        // The loader has mapped the named library once the program's own code runs.
        ASSERT_TRUE(waitUntil([&] { return !loadsLibz || sleep.mapped(u"libz"_s); }, 5000));
        EXPECT_EQ(ScreenLockers::isInstalledProgram(sleep.pid(), u"sleep"), row.believed);
    }
    {
        Started traced(u"/usr/bin/sleep"_s, {u"30"_s}, u"sleep"_s);
        ASSERT_TRUE(ScreenLockers::isInstalledProgram(traced.pid(), u"sleep"));
        // Attached without stopping it, as a debugger may stay.
        ASSERT_EQ(::ptrace(PTRACE_SEIZE, pid_t(traced.pid()), nullptr, nullptr), 0) << std::strerror(errno);
        EXPECT_FALSE(ScreenLockers::isInstalledProgram(traced.pid(), u"sleep"));
    }
}

// A client of a local socket, a process of its own, connected until its input ends.
TEST(ScreenLockerHelper, DISABLED_connectsAndWaits)
{
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("BRIMLET_CONNECT_TO"));
    ASSERT_TRUE(socket.waitForConnected(10000));
    std::printf("connected\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
}

TEST(ScreenLockerIdentity, aConnectionCountsOnlyToTheProcessThatAcceptedItOnThatSocket)
{
    // A client of this process's socket, a client of another socket of it, and the same client
    // asked about a process that holds no end of its connection.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QLocalServer compositor;
    QLocalServer other;
    ASSERT_TRUE(compositor.listen(scratch.filePath(u"wayland-9"_s)));
    ASSERT_TRUE(other.listen(scratch.filePath(u"elsewhere"_s)));
    struct Row {
        const char *tag;
        QString connectsTo;
        qint64 asked;
        bool connected;
    } rows[] = {
        {"a client of the socket, asked of the process that accepted it", compositor.fullServerName(),
         QCoreApplication::applicationPid(), true},
        {"a client of another socket of the same process", other.fullServerName(), QCoreApplication::applicationPid(),
         false},
        {"a client of the socket, asked of a process without its other end", compositor.fullServerName(), 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"BRIMLET_CONNECT_TO"_s, row.connectsTo);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=ScreenLockerHelper.DISABLED_connectsAndWaits"_s});
        QByteArray said;
        ASSERT_TRUE(waitUntil([&] {
            said += process.readAllStandardOutput();
            return said.contains("connected") || process.state() == QProcess::NotRunning;
        }, 30000)) << said.constData() << int(process.state());
        QLocalServer &server = row.connectsTo == compositor.fullServerName() ? compositor : other;
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, 5000));
        std::unique_ptr<QLocalSocket> accepted(server.nextPendingConnection());
        EXPECT_EQ(SwaylockProbe::isConnectedTo(process.processId(), row.asked, compositor.fullServerName()), row.connected);
        process.closeWriteChannel();
        process.waitForFinished(5000);
    }
}
