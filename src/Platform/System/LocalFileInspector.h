#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a file's attributes tell without opening it.
struct LocalFileStat {
    double modificationTime = 0;  // seconds since 1970-01-01 00:00:00 UTC, with fraction
    qint64 size = 0;              // bytes
    bool isDirectory = false;
};

// Looks at other applications' files by name, size and modification time only; never reads them.
class LocalFileInspector {
public:
    virtual ~LocalFileInspector() = default;

    virtual QString homePath() const = 0;
    // A file or folder (following links).
    virtual bool exists(const QString &path) const = 0;
    // Entry names in the order the file system lists them; none when the folder cannot be listed.
    virtual std::optional<QStringList> list(const QString &folder) const = 0;
    // None when the attributes cannot be read.
    virtual std::optional<LocalFileStat> stat(const QString &path) const = 0;

    // stat(2) with nanosecond modification times.
    static LocalFileInspector &shared();
};
