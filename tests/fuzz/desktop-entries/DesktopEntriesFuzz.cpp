#include "FuzzTargets.h"

#include "XdgApplicationRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A desktop entry and dpkg's status file, both written by other programs: the entry as the
// registry reads it, its Exec value split, and a package's version looked up.
BRIMLET_FUZZ_TARGET("desktop-entries", fuzzDesktopEntries)
{
    static const QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString entryPath = folder.filePath(QStringLiteral("fuzzed.desktop"));
    const QString statusPath = folder.filePath(QStringLiteral("status"));
    for (const QString &path : {entryPath, statusPath}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    const XdgApplicationRegistry registry({folder.path()}, {}, statusPath,
                                          [](const QString &, const QStringList &) { return false; });
    (void)registry.desktopEntry(QStringLiteral("fuzzed"));
    (void)registry.packageVersion(QStringLiteral("fuzzed"));
    (void)XdgApplicationRegistry::execArguments(QString::fromUtf8(bytes));
    return 0;
}
