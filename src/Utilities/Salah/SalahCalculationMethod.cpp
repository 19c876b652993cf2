#include "SalahCalculationMethod.h"

#include <array>

namespace {

struct MethodRow {
    SalahCalculationMethod method;
    const char16_t *raw;
    const char16_t *shortTitle;
    double fajrAngle;
    double ishaAngle;         // 0: Isha follows Maghrib by ishaMinutes instead
    double ishaMinutes;
};

constexpr std::array<MethodRow, 7> methodRows{{
    {SalahCalculationMethod::muslimWorldLeague, u"Muslim World League", u"MWL (18°/17°)", 18, 17, 0},
    {SalahCalculationMethod::isna, u"ISNA (North America)", u"ISNA (15°/15°)", 15, 15, 0},
    {SalahCalculationMethod::egypt, u"Egyptian General Authority", u"Egypt (19.5°/17.5°)", 19.5, 17.5, 0},
    {SalahCalculationMethod::makkah, u"Umm Al-Qura (Makkah)", u"Makkah (18.5°/90m)", 18.5, 0, 90},
    {SalahCalculationMethod::karachi, u"Karachi (Univ. Islamic Sciences)", u"Karachi (18°/18°)", 18, 18, 0},
    {SalahCalculationMethod::dubai, u"Dubai / UAE", u"Dubai (18.2°/18.2°)", 18.2, 18.2, 0},
    {SalahCalculationMethod::tehran, u"Institute of Geophysics, Tehran", u"Tehran (17.7°/14°)", 17.7, 14, 0},
}};

const MethodRow &methodRow(SalahCalculationMethod method)
{
    return methodRows[std::size_t(method)];
}

} // namespace

namespace SalahCalculationMethods {

QString valueOf(SalahCalculationMethod method)
{
    return QString::fromUtf16(methodRow(method).raw);
}

std::optional<SalahCalculationMethod> fromValue(const QString &raw)
{
    for (const MethodRow &r : methodRows) {
        if (raw == QString::fromUtf16(r.raw))
            return r.method;
    }
    return std::nullopt;
}

const QList<SalahCalculationMethod> &allCases()
{
    static const QList<SalahCalculationMethod> cases = [] {
        QList<SalahCalculationMethod> all;
        for (const MethodRow &r : methodRows)
            all.append(r.method);
        return all;
    }();
    return cases;
}

QString shortTitle(SalahCalculationMethod method)
{
    return QString::fromUtf16(methodRow(method).shortTitle);
}

double fajrAngle(SalahCalculationMethod method)
{
    return methodRow(method).fajrAngle;
}

std::optional<double> ishaAngle(SalahCalculationMethod method)
{
    const MethodRow &r = methodRow(method);
    return r.ishaMinutes > 0 ? std::nullopt : std::optional<double>(r.ishaAngle);
}

std::optional<double> ishaMinutesAfterMaghrib(SalahCalculationMethod method)
{
    const MethodRow &r = methodRow(method);
    return r.ishaMinutes > 0 ? std::optional<double>(r.ishaMinutes) : std::nullopt;
}

} // namespace SalahCalculationMethods
