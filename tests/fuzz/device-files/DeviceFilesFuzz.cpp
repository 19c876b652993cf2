#include "FuzzTargets.h"

#include "LinuxHardwareInfoSource.h"
#include "LogindBacklightDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Device files as the display and hardware readers read them. The input is split at NUL bytes
// into a backlight's max_brightness, actual_brightness and brightness, the DMI product name and
// /proc/cpuinfo; an absent part leaves its file out.
BRIMLET_FUZZ_TARGET("device-files", fuzzDeviceFiles)
{
    static const QTemporaryDir root;
    static const QStringList files{QStringLiteral("backlight/panel/max_brightness"),
                                   QStringLiteral("backlight/panel/actual_brightness"),
                                   QStringLiteral("backlight/panel/brightness"), QStringLiteral("product_name"),
                                   QStringLiteral("cpuinfo")};
    static const bool made = QDir(root.path()).mkpath(QStringLiteral("backlight/panel"));
    if (!made)
        return 0;
    const QList<QByteArray> parts = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile file(root.filePath(files[i]));
        if (i >= parts.size()) {
            file.remove();
            continue;
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(parts[i]);
    }
    LogindBacklightDevice backlight(QStringLiteral("backlight"), root.filePath(QStringLiteral("backlight")),
                                    QStringLiteral("panel"), QDBusConnection(QStringLiteral("not connected")));
    (void)backlight.readLevel();
    (void)LogindBacklightDevice::display(root.filePath(QStringLiteral("backlight")), QDBusConnection(QStringLiteral("not connected"))).readLevel();
    LinuxHardwareInfoSource hardware({root.filePath(QStringLiteral("product_name")), root.filePath(QStringLiteral("cpuinfo"))});
    (void)hardware.modelIdentifier();
    (void)hardware.processorBrand();
    return 0;
}
