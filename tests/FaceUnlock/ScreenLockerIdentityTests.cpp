#include "ScreenLocker.h"
#include "TestWait.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A name is what a process calls itself: only the program installed under it may carry it.

namespace {

// A real program started for one row, ended with the row.
struct Started {
    QProcess process;
    Started(const QString &program, const QStringList &arguments, const QString &name)
    {
        process.start(program, arguments);
        process.waitForStarted();
        // After the exec of the program the row is about.
        waitUntil([&] { return ScreenLockers::processName(process.processId()) == name; }, 5000);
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
