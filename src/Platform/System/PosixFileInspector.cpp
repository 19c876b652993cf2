#include "PosixFileInspector.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

LocalFileInspector &LocalFileInspector::shared()
{
    static PosixFileInspector inspector;
    return inspector;
}

QString PosixFileInspector::homePath() const
{
    return QDir::homePath();
}

bool PosixFileInspector::exists(const QString &path) const
{
    struct stat info{};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QStringList> PosixFileInspector::list(const QString &folder) const
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<LocalFileStat> PosixFileInspector::stat(const QString &path) const
{
    struct stat info{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    LocalFileStat result;
    result.modificationTime = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    result.size = qint64(info.st_size);
    result.isDirectory = S_ISDIR(info.st_mode);
    return result;
}
