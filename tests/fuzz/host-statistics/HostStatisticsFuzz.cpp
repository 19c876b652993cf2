#include "FuzzTargets.h"

#include "ProcfsHostStatistics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The kernel's counter files as the host statistics read them. The input is split at NUL bytes
// into /proc/stat, /proc/meminfo, a thermal zone's temp, its first trip point's temp and type.
BRIMLET_FUZZ_TARGET("host-statistics", fuzzHostStatistics)
{
    static const QTemporaryDir root;
    static const QStringList files{QStringLiteral("proc/stat"), QStringLiteral("proc/meminfo"),
                                   QStringLiteral("thermal/thermal_zone0/temp"),
                                   QStringLiteral("thermal/thermal_zone0/trip_point_0_temp"),
                                   QStringLiteral("thermal/thermal_zone0/trip_point_0_type")};
    static const bool made = QDir(root.path()).mkpath(QStringLiteral("proc"))
        && QDir(root.path()).mkpath(QStringLiteral("thermal/thermal_zone0"));
    if (!made)
        return 0;
    const QList<QByteArray> parts = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile file(root.filePath(files[i]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(parts.value(i));
    }
    ProcfsHostStatistics statistics({root.filePath(QStringLiteral("proc")), root.filePath(QStringLiteral("thermal")), root.path()});
    (void)statistics.cpuTicks();
    (void)statistics.usedMemoryBytes();
    (void)statistics.physicalMemoryBytes();
    (void)statistics.thermalState();
    return 0;
}
