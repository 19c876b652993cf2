#include "PosixFileInspector.h"
#include "ProcfsProcessList.h"
#include "XdgApplicationRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void write(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

TEST(XdgApplicationRegistry, execArguments)
{
    const struct {
        const char *exec;
        std::optional<QStringList> expected;
    } rows[] = {
        {"cursor %F", QStringList{u"cursor"_qs}},
        {"/opt/Cursor/cursor --no-sandbox %U", QStringList{u"/opt/Cursor/cursor"_qs, u"--no-sandbox"_qs}},
        {R"("/opt/My App/app" --name "a \"b\"" 100%%)", QStringList{u"/opt/My App/app"_qs, u"--name"_qs, u"a \"b\""_qs, u"100%"_qs}},
        {"app ; rm -rf ~", QStringList{u"app"_qs, u";"_qs, u"rm"_qs, u"-rf"_qs, u"~"_qs}},
        {R"("unclosed)", std::nullopt},
        {"%f", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.exec);
        EXPECT_EQ(XdgApplicationRegistry::execArguments(QString::fromUtf8(row.exec)), row.expected);
    }
}

TEST(XdgApplicationRegistry, entriesPathAndPackages)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(u"user/applications"_qs);
    const QString system = dir.filePath(u"system/applications"_qs);
    write(user + u"/claude-desktop.desktop"_qs, "[Desktop Entry]\nName=Claude\nHidden=true\nExec=claude-desktop\n");
    write(system + u"/claude-desktop.desktop"_qs, "[Desktop Entry]\nExec=claude-desktop\n");
    write(system + u"/cursor.desktop"_qs,
          "[Desktop Entry]\nExec=cursor --no-sandbox %F\nX-AppImage-Version=0.45.2\n[Desktop Action new]\nExec=evil\n");
    write(system + u"/broken.desktop"_qs, "Exec=x\n");
    write(dir.filePath(u"bin/cursor"_qs), "#!/bin/sh\n", true);
    write(dir.filePath(u"bin/notexec"_qs), "#!/bin/sh\n");
    write(dir.filePath(u"status"_qs),
          "Package: cursor\nStatus: deinstall ok config-files\nVersion: 0.1\n\n"
          "Package: cursor\nStatus: install ok installed\nVersion: 0.44.11\n\n"
          "Package: other\nStatus: install ok installed\nVersion: 9\n");
    QList<QPair<QString, QStringList>> started;
    XdgApplicationRegistry registry({user, system}, {dir.filePath(u"nowhere"_qs), dir.filePath(u"bin"_qs)}, dir.filePath(u"status"_qs),
                                    [&](const QString &program, const QStringList &arguments) {
                                        started.append({program, arguments});
                                        return true;
                                    });
    // The user's hidden entry hides the system one.
    EXPECT_FALSE(registry.desktopEntry(u"claude-desktop"_qs));
    EXPECT_FALSE(registry.desktopEntry(u"broken"_qs));
    EXPECT_FALSE(registry.desktopEntry(u"../system/applications/cursor"_qs));
    const auto cursor = registry.desktopEntry(u"cursor"_qs);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->version, u"0.45.2"_qs);
    EXPECT_EQ(registry.executableOnPath(u"cursor"_qs), dir.filePath(u"bin/cursor"_qs));
    EXPECT_FALSE(registry.executableOnPath(u"notexec"_qs));
    EXPECT_EQ(registry.packageVersion(u"cursor"_qs), u"0.44.11"_qs);
    EXPECT_EQ(registry.packageVersion(u"other"_qs), u"9"_qs);
    EXPECT_FALSE(registry.packageVersion(u"missing"_qs));
    EXPECT_TRUE(registry.launch(*cursor));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().first, dir.filePath(u"bin/cursor"_qs));
    EXPECT_EQ(started.first().second, QStringList{u"--no-sandbox"_qs});
}

TEST(PosixFileInspector, readsSubSecondModificationTimesAndListsFolders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.db-wal"_qs);
    write(path, QByteArray(1234, 'x'));
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 250000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    PosixFileInspector inspector;
    const auto stat = inspector.stat(path);
    ASSERT_TRUE(stat);
    EXPECT_DOUBLE_EQ(stat->modificationTime, 1700000000.25);
    EXPECT_EQ(stat->size, 1234);
    EXPECT_FALSE(stat->isDirectory);
    EXPECT_EQ(inspector.list(dir.path()), QStringList{u"a.db-wal"_qs});
    EXPECT_FALSE(inspector.list(dir.filePath(u"missing"_qs)));
    EXPECT_FALSE(inspector.stat(dir.filePath(u"missing"_qs)));
    EXPECT_TRUE(inspector.exists(dir.path()));
}

TEST(ProcfsProcessList, readsNamesAndParentsOfTheOwnersProcesses)
{
    QTemporaryDir dir;
    write(dir.filePath(u"100/stat"_qs), "100 (cursor) S 1 100 100 0 -1\n");
    write(dir.filePath(u"100/cmdline"_qs), QByteArray("/usr/share/cursor/cursor\0--no-sandbox\0", 38));
    write(dir.filePath(u"101/stat"_qs), "101 (my (odd) name) S 100 100 100 0 -1\n");
    write(dir.filePath(u"101/cmdline"_qs), "");
    write(dir.filePath(u"self/stat"_qs), "1 (x) S 0\n");
    ProcfsProcessList list(dir.path(), ProcfsProcessList::currentUser());
    QList<RunningProcess> processes = list.snapshot();
    std::sort(processes.begin(), processes.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; });
    ASSERT_EQ(processes.size(), 2);
    EXPECT_EQ(processes.at(0).name, u"cursor"_qs);
    EXPECT_EQ(processes.at(0).parentPid, 1);
    EXPECT_EQ(processes.at(1).name, u"my (odd) name"_qs);
    EXPECT_EQ(processes.at(1).parentPid, 100);
    // Another user's processes are left out.
    EXPECT_TRUE(ProcfsProcessList(dir.path(), ProcfsProcessList::currentUser() + 1).snapshot().isEmpty());
}
