#include "LinuxHardwareInfoSource.h"

#include <QFile>

#include <sys/sysinfo.h>
#include <unistd.h>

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
