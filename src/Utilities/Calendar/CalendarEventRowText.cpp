#include "CalendarEventRowText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include <memory>

using namespace Qt::StringLiterals;

CalendarEventRowText::CalendarEventRowText(QObject *parent)
    : QObject(parent)
{
}

void CalendarEventRowText::setEvent(const QVariantMap &event)
{
    if (m_event == event)
        return;
    m_event = event;
    Q_EMIT eventChanged();
}

void CalendarEventRowText::setLocale(const QLocale &locale)
{
    m_locale = locale;
    Q_EMIT eventChanged();
}

QString CalendarEventRowText::title() const
{
    return m_event.value(u"title"_s).toString();
}

QString CalendarEventRowText::location() const
{
    return m_event.value(u"location"_s).toString();
}

QString CalendarEventRowText::when() const
{
    return when(m_event.value(u"isAllDay"_s).toBool(), m_event.value(u"start"_s).toDateTime(), m_locale);
}

QString CalendarEventRowText::when(bool isAllDay, const QDateTime &start, const QLocale &locale)
{
    if (isAllDay)
        return u"All day"_s;
    if (!start.isValid())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale));
    icu::UnicodeString text;
    if (format)
        format->format(UDate(start.toMSecsSinceEpoch()), text, status);
    if (!format || U_FAILURE(status))
        return locale.toString(start, QLocale::ShortFormat);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
