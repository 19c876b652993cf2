#include "InstallSourceCheck.h"

#include <QFile>
#include <QStringList>

namespace {

enum class Kind { folder, file };

QString refusalOf(const InstallSourceCheck &check, const QString &path, Kind kind)
{
    struct stat status {};
    if (check.statPath(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1 cannot be examined").arg(path);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (kind == Kind::folder && !S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (kind == Kind::file && !S_ISREG(status.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(path);
    if (status.st_uid != check.owner)
        return QStringLiteral("%1 is not owned by root").arg(path);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 is writable by users other than root").arg(path);
    return {};
}

} // namespace

QString InstallSourceCheck::refusal(const QString &path) const
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only a plain absolute path names what is checked: "." or ".." would be resolved by the copy
    // through folders the walk never saw.
    if (!path.startsWith(QLatin1Char('/')) || parts.isEmpty() || parts.contains(QStringLiteral("."))
        || parts.contains(QStringLiteral("..")))
        return QStringLiteral("%1 is not a plain absolute path").arg(path);

    QString walked = QStringLiteral("/");
    if (const QString refused = refusalOf(*this, walked, Kind::folder); !refused.isNull())
        return refused;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        walked = i == 0 ? walked + parts[i] : walked + QLatin1Char('/') + parts[i];
        const Kind kind = i + 1 == parts.size() ? Kind::file : Kind::folder;
        if (const QString refused = refusalOf(*this, walked, kind); !refused.isNull())
            return refused;
    }
    return {};
}
