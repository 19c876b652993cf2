#pragma once

#include <QList>
#include <QString>

#include <optional>

// The twilight conventions a prayer day can be computed with. The raw value is the stored value.
enum class SalahCalculationMethod { muslimWorldLeague, isna, egypt, makkah, karachi, dubai, tehran };

namespace SalahCalculationMethods {
QString valueOf(SalahCalculationMethod method);  // also the identity
std::optional<SalahCalculationMethod> fromValue(const QString &raw);
const QList<SalahCalculationMethod> &allCases();
QString shortTitle(SalahCalculationMethod method);
// Degrees of solar depression. Exactly one of ishaAngle and ishaMinutesAfterMaghrib is present.
double fajrAngle(SalahCalculationMethod method);
std::optional<double> ishaAngle(SalahCalculationMethod method);
std::optional<double> ishaMinutesAfterMaghrib(SalahCalculationMethod method);
} // namespace SalahCalculationMethods
