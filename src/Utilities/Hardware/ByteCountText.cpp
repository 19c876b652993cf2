#include "ByteCountText.h"

#include <QLocale>

namespace ByteCountText {

QString format(quint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    const int digits = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    QString number = QLocale::c().toString(value, 'f', digits);
    // A rounded value can reach the next unit: 1023.96 MB is 1 GB.
    if (number == (digits == 0 ? QStringLiteral("1024") : QStringLiteral("1024.") + QString(digits, QLatin1Char('0'))) && unit < 5) {
        ++unit;
        number = QStringLiteral("1");
    }
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace ByteCountText
