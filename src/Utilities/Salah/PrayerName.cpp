#include "PrayerName.h"

#include <array>

namespace {

struct PrayerRow {
    PrayerName name;
    const char16_t *raw;
    const char16_t *arabic;
    const char16_t *icon;
    bool fard;
};

constexpr std::array<PrayerRow, 6> prayerRows{{
    {PrayerName::fajr, u"Fajr", u"الفجر", u"sun.horizon.fill", true},
    {PrayerName::sunrise, u"Sunrise", u"الشروق", u"sunrise.fill", false},
    {PrayerName::dhuhr, u"Dhuhr", u"الظهر", u"sun.max.fill", true},
    {PrayerName::asr, u"Asr", u"العصر", u"sun.dust.fill", true},
    {PrayerName::maghrib, u"Maghrib", u"المغرب", u"sunset.fill", true},
    {PrayerName::isha, u"Isha", u"العشاء", u"moon.stars.fill", true},
}};

const PrayerRow &prayerRow(PrayerName name)
{
    return prayerRows[std::size_t(name)];
}

} // namespace

namespace PrayerNames {

QString valueOf(PrayerName name)
{
    return QString::fromUtf16(prayerRow(name).raw);
}

std::optional<PrayerName> fromValue(const QString &raw)
{
    for (const PrayerRow &r : prayerRows) {
        if (raw == QString::fromUtf16(r.raw))
            return r.name;
    }
    return std::nullopt;
}

const QList<PrayerName> &allCases()
{
    static const QList<PrayerName> cases{PrayerName::fajr, PrayerName::sunrise, PrayerName::dhuhr,
                                         PrayerName::asr, PrayerName::maghrib, PrayerName::isha};
    return cases;
}

QString arabicName(PrayerName name)
{
    return QString::fromUtf16(prayerRow(name).arabic);
}

QString icon(PrayerName name)
{
    return QString::fromUtf16(prayerRow(name).icon);
}

bool isFardSalah(PrayerName name)
{
    return prayerRow(name).fard;
}

} // namespace PrayerNames
