#include "ShortTime.h"

#include <QRegularExpression>

namespace ShortTime {

QString format(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds with the separator before them, and a zone name with the space before it.
    static const QRegularExpression seconds(QStringLiteral("[^a-zA-Z']*s+"));
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    format.remove(seconds).remove(zone);
    return format.trimmed();
}

QString text(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, format(locale));
}

} // namespace ShortTime
