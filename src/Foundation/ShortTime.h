#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// The one short time style of every view: the locale's short time in hours and minutes. Qt's
// short style of the C locale (LANG=C) is "HH:mm:ss"; no view shows seconds in it.
namespace ShortTime {

// The locale's short time format without its seconds or time zone.
QString format(const QLocale &locale);
QString text(const QTime &time, const QLocale &locale = QLocale());

} // namespace ShortTime
