#pragma once

#include "InstallSourceCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

// A check that sees a temporary folder as an installed system tree: the folders above `root` are
// presented as `owner`'s with mode 0755, everything from `root` down is examined as it really is,
// and `owner` (the test's own user unless told) stands for root.
inline InstallSourceCheck systemOwnedTree(const QString &root, uid_t owner = ::getuid())
{
    InstallSourceCheck check;
    check.owner = owner;
    const QByteArray top = QFile::encodeName(root);
    check.statPath = [top, owner](const char *path, struct stat *status) {
        const QByteArray examined(path);
        if (examined == "/" || top.startsWith(examined + '/')) {
            *status = {};
            status->st_mode = S_IFDIR | 0755;
            status->st_uid = owner;
            return 0;
        }
        return ::lstat(path, status);
    };
    return check;
}

// The temporary folder by its real path, so that no link above it is taken for part of the tree.
inline QString realPath(const QString &path)
{
    return QDir(path).canonicalPath();
}
