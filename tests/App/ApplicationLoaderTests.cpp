#include "ApplicationLoader.h"
#include "CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Request = InstanceClaim::Request;

std::optional<Request> knownWithoutQt(std::vector<const char *> arguments)
{
    arguments.insert(arguments.begin(), "brimlet");
    return ApplicationLoader::requestKnownWithoutQt(int(arguments.size()), arguments.data());
}

void makeFile(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// The program decides alone only what the application's own parser would decide the same way;
// everything else is left to the application.
TEST(ApplicationLoader, decidesAloneOnlyWhatTheApplicationDecidesTheSame)
{
    struct Row {
        std::vector<const char *> arguments;
        std::optional<Request> request;
    };
    const Row rows[] = {
        {{}, Request::reopen},
        {{"--island"}, Request::showIsland},
        {{"--settings"}, Request::showSettings},
        {{"--settings", "--island"}, Request::showIsland},
        {{"--island", "--island"}, Request::showIsland},
        {{"--help"}, std::nullopt},
        {{"--version"}, std::nullopt},
        {{"-v"}, std::nullopt},
        {{"-platform", "xcb"}, std::nullopt},
        {{"--island=yes"}, std::nullopt},
        {{"-island"}, std::nullopt},
        {{"--bogus"}, std::nullopt},
        {{"--island", "file.txt"}, std::nullopt},
        {{"--"}, std::nullopt},
        {{""}, std::nullopt},
    };
    for (const Row &row : rows) {
        std::string tag;
        for (const char *argument : row.arguments)
            tag += std::string(" ") + argument;
        SCOPED_TRACE(tag);
        const std::optional<Request> decided = knownWithoutQt(row.arguments);
        EXPECT_EQ(decided, row.request);
        if (!decided)
            continue;
        std::vector<char *> argv {const_cast<char *>("brimlet")};
        for (const char *argument : row.arguments)
            argv.push_back(const_cast<char *>(argument));
        EXPECT_TRUE(CommandLine::hasOnlyOwnOptions(int(argv.size()), argv.data()));
        EXPECT_EQ(CommandLine::request(int(argv.size()), argv.data()), *decided);
    }
}

// The installed library wins; the one beside the program only when it runs from its build folder.
TEST(ApplicationLoader, findsTheInstalledLibraryElseTheBuiltOneBesideAProgramInItsBuildFolder)
{
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));
    const QString build = scratch.filePath(QStringLiteral("build/src/App"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(build));
    ASSERT_TRUE(QFile::link(build, scratch.filePath(QStringLiteral("linked-build"))));
    const std::string name = ApplicationLoader::libraryName;
    const auto path = [](const QString &folder) { return QFile::encodeName(folder).toStdString(); };
    const std::string installed = path(prefix + QStringLiteral("/bin")) + "/../lib/brimlet/" + name;
    const std::string beside = path(build) + '/' + name;

    struct Row {
        const char *tag;
        QString program;
        QString buildFolder;
        std::string expected;
    };
    const std::vector<Row> withoutInstalled {
        {"installed program, nothing installed", prefix + QStringLiteral("/bin"), build, installed},
        {"program in its build folder", build, build, beside},
        {"program in its build folder, reached through a link", scratch.filePath(QStringLiteral("linked-build")), build,
         path(scratch.filePath(QStringLiteral("linked-build"))) + '/' + name},
        {"program in another build folder", build, prefix, path(build) + "/../lib/brimlet/" + name},
        {"no build folder", build, QString(), path(build) + "/../lib/brimlet/" + name},
    };
    for (const Row &row : withoutInstalled) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(ApplicationLoader::libraryPath(path(row.program), path(row.buildFolder)), row.expected);
    }

    makeFile(prefix + QStringLiteral("/lib/brimlet/") + QString::fromStdString(name));
    EXPECT_EQ(ApplicationLoader::libraryPath(path(prefix + QStringLiteral("/bin")), path(build)), installed);
}

// This test program's folder, as the loader sees it from /proc/self/exe.
TEST(ApplicationLoader, knowsTheRunningProgramsFolder)
{
    EXPECT_EQ(ApplicationLoader::runningProgramDirectory(),
              QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath()).toStdString());
}

// The built application library is whole; cut short anywhere (as a failed copy leaves it), or not
// a library at all, it is named damaged before the loader maps it.
TEST(ApplicationLoader, tellsACutShortOrForeignLibraryFromAWholeOne)
{
    const std::string built = ApplicationLoader::builtFolder() + '/' + ApplicationLoader::libraryName;
    QFile library(QString::fromStdString(built));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly)) << built;
    const QByteArray whole = library.readAll();
    ASSERT_GT(whole.size(), 200000);
    EXPECT_EQ(ApplicationLoader::libraryDamage(built), "");

    struct Row {
        const char *tag;
        QByteArray bytes;
        const char *says;
    };
    const Row rows[] = {
        {"the first 100000 bytes", whole.left(100000), "cut short (100000 bytes)"},
        {"all but its last byte", whole.left(whole.size() - 1), "cut short"},
        {"its ELF header alone", whole.left(64), "its program headers lie beyond its end"},
        {"half an ELF header", whole.left(30), "not a library (30 bytes)"},
        {"a text file", QByteArray("not a library\n"), "not a library (14 bytes)"},
        {"empty", QByteArray(), "not a library (0 bytes)"},
    };
    QTemporaryDir folder;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QString path = folder.filePath(QStringLiteral("libbrimlet-app.so"));
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(row.bytes);
        copy.close();
        const std::string damage = ApplicationLoader::libraryDamage(QFile::encodeName(path).toStdString());
        EXPECT_NE(damage.find(row.says), std::string::npos) << damage;
    }
    EXPECT_EQ(ApplicationLoader::libraryDamage(QFile::encodeName(folder.filePath(QStringLiteral("absent"))).toStdString()),
              "")
        << "a missing file is the loader's to report";
}
