#include "InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// The installed prefix and a build folder side by side in one scratch folder, each holding a
// model and a fan tool: which copy does a program in each place use?
TEST(InstallLayout, findsTheModelAndTheFanToolWhereTheProgramRunsFrom)
{
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("home/.local"));
    const QString build = scratch.filePath(QStringLiteral("src/brimlet/build-app"));
    touch(prefix + QStringLiteral("/bin/brimlet"));
    touch(prefix + QStringLiteral("/share/brimlet/models/ArcFace.onnx"));
    touch(build + QStringLiteral("/models/ArcFace.onnx"));
    touch(build + QStringLiteral("/src/App/brimlet"));
    touch(build + QStringLiteral("/src/App/ventkeeper"));

    struct Row {
        const char *tag;
        QString programDirectory;
        QStringList models;
        QString tool;
        bool fromBuild;
    };
    const Row rows[] = {
        {"installed copy, build folder still present", prefix + QStringLiteral("/bin"),
         {prefix + QStringLiteral("/share/brimlet/models")}, prefix + QStringLiteral("/libexec/brimlet/ventkeeper"), false},
        {"run from the build folder", build + QStringLiteral("/src/App"),
         {build + QStringLiteral("/src/App/../share/brimlet/models"), build + QStringLiteral("/models")},
         build + QStringLiteral("/src/App/ventkeeper"), true},
        {"a test inside the build folder", build + QStringLiteral("/tests/FaceRecognition"),
         {build + QStringLiteral("/tests/share/brimlet/models"), build + QStringLiteral("/models")},
         build + QStringLiteral("/tests/FaceRecognition/ventkeeper"), true},
        {"a sibling folder whose name only starts like the build folder's",
         scratch.filePath(QStringLiteral("src/brimlet/build-app-old/src/App")),
         {scratch.filePath(QStringLiteral("src/brimlet/build-app-old/src/share/brimlet/models"))},
         scratch.filePath(QStringLiteral("src/brimlet/build-app-old/src/libexec/brimlet/ventkeeper")), false},
    };
    QDir().mkpath(scratch.filePath(QStringLiteral("src/brimlet/build-app-old/src/App")));
    QDir().mkpath(build + QStringLiteral("/tests/FaceRecognition"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const InstallLayout layout(row.programDirectory, build);
        EXPECT_EQ(layout.runsFromBuildFolder(), row.fromBuild);
        QStringList expected;
        for (const QString &folder : row.models)
            expected.append(QDir::cleanPath(folder));
        EXPECT_EQ(layout.modelFolders(), expected);
        EXPECT_EQ(layout.fanToolPath(), QDir::cleanPath(row.tool));
    }

    // Once installed, the tool in the prefix wins over the build folder's for every program there.
    touch(build + QStringLiteral("/src/libexec/brimlet/ventkeeper"));
    EXPECT_EQ(InstallLayout(build + QStringLiteral("/src/App"), build).fanToolPath(),
              build + QStringLiteral("/src/libexec/brimlet/ventkeeper"));
    // A program built without a build folder of record never looks outside its prefix.
    EXPECT_EQ(InstallLayout(build + QStringLiteral("/src/App"), QString()).modelFolders(),
              QStringList{build + QStringLiteral("/src/share/brimlet/models")});
    EXPECT_EQ(InstallLayout(prefix + QStringLiteral("/bin"), build).installManifestPath(),
              prefix + QStringLiteral("/share/brimlet/install-manifest.txt"));
}

// The running test sits in the build folder this tree was configured in, never in the sources.
TEST(InstallLayout, theRunningProgramKnowsItsBuildFolder)
{
    const InstallLayout layout = InstallLayout::forRunningProgram();
    EXPECT_TRUE(layout.runsFromBuildFolder()) << layout.programDirectory().toStdString();
    EXPECT_EQ(layout.modelFolders().last(), InstallLayout::compiledBuildDirectory() + QStringLiteral("/models"));
}
