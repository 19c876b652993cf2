#include "LinuxHardwareInfoSource.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> readTrimmedFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().trimmed();
}

} // namespace

HardwareInfoSource &HardwareInfoSource::shared()
{
    static LinuxHardwareInfoSource source;
    return source;
}

QString LinuxHardwareInfoSource::modelIdentifier()
{
    QFile file(m_paths.productName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString LinuxHardwareInfoSource::vendorName()
{
    QFile file(m_paths.vendorName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString LinuxHardwareInfoSource::processorBrand()
{
    QFile file(m_paths.cpuinfo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // x86 says "model name"; some ARM kernels say "Model" or "Hardware" instead.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        if (key == "model name" || key == "Model" || key == "Hardware")
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return {};
}

int LinuxHardwareInfoSource::processorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 0;
}

quint64 LinuxHardwareInfoSource::physicalMemoryBytes()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    return static_cast<quint64>(info.totalram) * (info.mem_unit ? info.mem_unit : 1);
}

std::optional<int> LinuxHardwareInfoSource::cpuListCount(const QByteArray &list)
{
    const QByteArray text = list.trimmed();
    if (text.isEmpty())
        return 0;
    int count = 0;
    for (const QByteArray &part : text.split(',')) {
        const int dash = part.indexOf('-');
        bool firstOk = false;
        bool lastOk = false;
        const int first = part.left(dash < 0 ? part.size() : dash).toInt(&firstOk);
        const int last = dash < 0 ? first : part.mid(dash + 1).toInt(&lastOk);
        if (!firstOk || (dash >= 0 && !lastOk) || first < 0 || last < first || last - first >= 65536)
            return std::nullopt;
        count += last - first + 1;
    }
    return count;
}

std::optional<LinuxHardwareInfoSource::Levels> LinuxHardwareInfoSource::hybridLevels() const
{
    // Intel hybrid processors: one PMU folder per core type.
    if (const auto big = readTrimmedFile(m_paths.devices + QStringLiteral("/cpu_core/cpus"))) {
        const auto performance = cpuListCount(*big);
        if (performance && *performance > 0) {
            const auto little = readTrimmedFile(m_paths.devices + QStringLiteral("/cpu_atom/cpus"));
            const auto efficiency = little ? cpuListCount(*little) : std::optional<int>(0);
            return Levels{*performance, efficiency.value_or(0)};
        }
    }
    // ARM: the kernel scales each core's capacity to 1024 for the fastest.
    const QDir cpus(m_paths.devices + QStringLiteral("/system/cpu"));
    QList<long long> capacities;
    for (const QString &name : cpus.entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs | QDir::System)) {
        bool ok = false;
        const auto text = readTrimmedFile(cpus.filePath(name + QStringLiteral("/cpu_capacity")));
        const long long capacity = text ? text->toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        capacities.append(capacity);
    }
    if (capacities.isEmpty())
        return std::nullopt;
    const long long fastest = *std::max_element(capacities.cbegin(), capacities.cend());
    const int performance = static_cast<int>(std::count(capacities.cbegin(), capacities.cend(), fastest));
    return Levels{performance, static_cast<int>(capacities.size()) - performance};
}

int LinuxHardwareInfoSource::logicalCPUsOfPerformanceLevel(int level)
{
    if (const auto levels = hybridLevels())
        return level == 0 ? levels->performance : level == 1 ? levels->efficiency : 0;
    // One kind of core: all of them are performance cores.
    return level == 0 ? processorCount() : 0;
}
