#include "ProcfsHostStatistics.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>

namespace {

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<qint64> readThermalInteger(const QString &path)
{
    const auto text = readFile(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// "Name:   1234 kB" lines of /proc/meminfo, in bytes.
QHash<QByteArray, quint64> memoryFields(const QByteArray &text)
{
    QHash<QByteArray, quint64> fields;
    for (const QByteArray &line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        const bool kilobytes = parts.value(1) == "kB";
        if (kilobytes && value > std::numeric_limits<quint64>::max() / 1024)
            continue;
        fields.insert(line.left(colon), kilobytes ? value * 1024 : value);
    }
    return fields;
}

// How far a zone's temperature has passed its trip points: critical 3, hot 2, passive 1. Active
// trips only switch fans on (often near 50 °C) and say nothing of throttling.
int zoneLevel(const QDir &zone, qint64 temperature)
{
    int level = HostStatistics::nominal;
    for (int index = 0;; ++index) {
        const auto trip = readThermalInteger(zone.filePath(QStringLiteral("trip_point_%1_temp").arg(index)));
        const auto type = readFile(zone.filePath(QStringLiteral("trip_point_%1_type").arg(index)));
        if (!trip || !type)
            break;
        // Disabled trip points read 0 or less.
        if (*trip <= 0 || temperature < *trip)
            continue;
        const QByteArray kind = type->trimmed();
        if (kind == "critical")
            level = std::max<int>(level, HostStatistics::critical);
        else if (kind == "hot")
            level = std::max<int>(level, HostStatistics::serious);
        else if (kind == "passive")
            level = std::max<int>(level, HostStatistics::fair);
    }
    return level;
}

} // namespace

HostStatistics &HostStatistics::shared()
{
    static ProcfsHostStatistics statistics;
    return statistics;
}

std::optional<HostStatistics::CPUTicks> ProcfsHostStatistics::cpuTicks()
{
    const auto text = readFile(m_paths.proc + QStringLiteral("/stat"));
    if (!text)
        return std::nullopt;
    // "cpu  user nice system idle iowait irq softirq steal ...": the aggregate line comes first.
    const QByteArray first = text->left(text->indexOf('\n'));
    const QList<QByteArray> fields = first.simplified().split(' ');
    if (fields.size() < 5 || fields[0] != "cpu")
        return std::nullopt;
    quint64 values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i + 1].toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Interrupt time is system work; I/O wait is idle time, as the kernel's own idle figure counts it.
    quint64 system = values[2];
    for (int i = 6; i <= 7 && i < fields.size(); ++i)
        system += fields[i].toULongLong();
    quint64 idle = values[3];
    if (fields.size() > 5)
        idle += fields[5].toULongLong();
    return CPUTicks{values[0], system, idle, values[1]};
}

std::optional<quint64> ProcfsHostStatistics::usedMemoryBytes()
{
    const auto text = readFile(m_paths.proc + QStringLiteral("/meminfo"));
    if (!text)
        return std::nullopt;
    const auto fields = memoryFields(*text);
    // Used is MemTotal - MemAvailable: what cannot be handed out without swapping. Free pages
    // and the reclaimable page and slab caches do not count, as free, inactive and purgeable
    // pages do not elsewhere.
    if (!fields.contains("MemTotal") || !fields.contains("MemAvailable"))
        return std::nullopt;
    const quint64 total = fields.value("MemTotal");
    const quint64 available = fields.value("MemAvailable");
    return total > available ? total - available : 0;
}

quint64 ProcfsHostStatistics::physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<quint64>(pages) * static_cast<quint64>(pageSize);
}

std::optional<HostStatistics::VolumeSpace> ProcfsHostStatistics::rootVolume()
{
    struct statvfs info {};
    if (statvfs(QFile::encodeName(m_paths.rootVolume).constData(), &info) != 0)
        return std::nullopt;
    return volumeSpace(info);
}

HostStatistics::VolumeSpace ProcfsHostStatistics::volumeSpace(const struct statvfs &info)
{
    const quint64 unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    return VolumeSpace{static_cast<quint64>(info.f_blocks) * unit, static_cast<quint64>(info.f_bfree) * unit,
                       static_cast<quint64>(info.f_bavail) * unit};
}

int ProcfsHostStatistics::thermalState()
{
    // Every zone counts against its own trip points: a cooler zone may be nearer its limit than
    // the hottest one.
    const QDir root(m_paths.thermal);
    int level = nominal;
    bool measured = false;
    for (const QString &name : root.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::System, QDir::Name)) {
        const QDir zone(root.filePath(name));
        const auto temperature = readThermalInteger(zone.filePath(QStringLiteral("temp")));
        if (!temperature)
            continue;
        measured = true;
        level = std::max(level, zoneLevel(zone, *temperature));
    }
    // No zone to judge by: nothing says the machine is cool.
    return measured ? level : unknown;
}
