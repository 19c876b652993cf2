#include "InstallSourceCheck.h"
#include "SystemOwnedTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QFile::Permissions mode755 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// <root>/app (0755) holding ventkeeper (0755), plus links to both.
void buildTree(const QString &root)
{
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/app")));
    ASSERT_TRUE(QFile::setPermissions(root, mode755));
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/app"), mode755));
    QFile tool(root + QStringLiteral("/app/ventkeeper"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    ASSERT_TRUE(tool.setPermissions(mode755));
    ASSERT_TRUE(QFile::link(QStringLiteral("app"), root + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(QStringLiteral("ventkeeper"), root + QStringLiteral("/app/tool-link")));
}

} // namespace

TEST(InstallSourceCheck, acceptsOnlyAFileThatOnlyRootCanChange)
{
    using Change = std::function<void(const QString &root, InstallSourceCheck &)>;
    const Change none = [](const QString &, InstallSourceCheck &) {};
    const auto addMode = [](const char *relative, QFile::Permissions added) {
        return [relative, added](const QString &root, InstallSourceCheck &) {
            const QString path = root + QLatin1Char('/') + QLatin1String(relative);
            ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | added));
        };
    };
    struct Row {
        const char *tag;
        Change change;
        const char *path;     // below the tree's root
        const char *refused;  // %1 is the tree's root; null when accepted
    };
    const Row rows[] = {
        {"a tree only root can change", none, "app/ventkeeper", nullptr},
        {"a folder its group can write", addMode("app", QFile::WriteGroup), "app/ventkeeper",
         "%1/app is writable by users other than root"},
        {"a folder everybody can write", addMode("app", QFile::WriteOther), "app/ventkeeper",
         "%1/app is writable by users other than root"},
        {"the tree's top everybody can write", addMode(".", QFile::WriteOther), "app/ventkeeper",
         "%1 is writable by users other than root"},
        {"a tool its group can write", addMode("app/ventkeeper", QFile::WriteGroup), "app/ventkeeper",
         "%1/app/ventkeeper is writable by users other than root"},
        {"a tool that is a link to a good copy", none, "app/tool-link", "%1/app/tool-link is a symbolic link"},
        {"a folder on the way that is a link", none, "link/ventkeeper", "%1/link is a symbolic link"},
        {"a tree of another user below root's folders",
         [](const QString &root, InstallSourceCheck &check) { check = systemOwnedTree(root, check.owner + 1); },
         "app/ventkeeper", "%1 is not owned by root"},
        {"a folder where the tool should be", none, "app", "%1/app is not a regular file"},
        {"a tool where a folder should be", none, "app/ventkeeper/ventkeeper", "%1/app/ventkeeper is not a folder"},
        {"no tool", none, "app/none", "%1/app/none cannot be examined"},
        {"a path that climbs back", none, "app/../app/ventkeeper", "%1/app/../app/ventkeeper is not a plain absolute path"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir folder;
        const QString root = realPath(folder.path());
        buildTree(root);
        InstallSourceCheck check = systemOwnedTree(root);
        row.change(root, check);
        const QString path = root + QLatin1Char('/') + QLatin1String(row.path);
        EXPECT_EQ(check.refusal(path), row.refused ? QString::fromLatin1(row.refused).arg(root) : QString());
    }
}

TEST(InstallSourceCheck, examinesTheRealFileSystemByDefault)
{
    struct Row {
        const char *path;
        uid_t owner;
        const char *refused;
    };
    // The system's own programs are root's from / down; awk is a link to the chosen implementation.
    const Row rows[] = {
        {"/usr/bin/env", 0, nullptr},
        {"/usr/bin/awk", 0, "/usr/bin/awk is a symbolic link"},
        {"/usr/bin/env", 4242, "/ is not owned by root"},
        {"usr/bin/env", 0, "usr/bin/env is not a plain absolute path"},
        {"/usr/./bin/env", 0, "/usr/./bin/env is not a plain absolute path"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        InstallSourceCheck check;
        check.owner = row.owner;
        EXPECT_EQ(check.refusal(QString::fromLatin1(row.path)),
                  row.refused ? QString::fromLatin1(row.refused) : QString());
    }
}
