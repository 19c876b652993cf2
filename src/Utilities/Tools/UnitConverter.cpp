#include "UnitConverter.h"

#include "NumberText.h"

#include <QHash>

#include <cmath>

namespace UnitConverter {

namespace {

const QString degreesCelsius = QStringLiteral("°C");
const QString degreesFahrenheit = QStringLiteral("°F");
const QString kelvin = QStringLiteral("K");

// Metres for lengths, bytes for data sizes; a name missing here counts as 1.
double factor(const QString &unit)
{
    static const QHash<QString, double> factors{
        {QStringLiteral("mm"), 0.001}, {QStringLiteral("cm"), 0.01}, {QStringLiteral("m"), 1},
        {QStringLiteral("km"), 1000}, {QStringLiteral("in"), 0.0254}, {QStringLiteral("ft"), 0.3048},
        {QStringLiteral("mi"), 1609.344}, {QStringLiteral("B"), 1}, {QStringLiteral("KB"), 1000},
        {QStringLiteral("MB"), 1000000}, {QStringLiteral("GB"), 1000000000}, {QStringLiteral("KiB"), 1024},
        {QStringLiteral("MiB"), 1048576}, {QStringLiteral("GiB"), 1073741824},
    };
    return factors.value(unit, 1.0);
}

} // namespace

QStringList categories()
{
    return {length, temperature, data};
}

QStringList units(const QString &category)
{
    if (category == length)
        return {QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m"), QStringLiteral("km"),
                QStringLiteral("in"), QStringLiteral("ft"), QStringLiteral("mi")};
    if (category == temperature)
        return {degreesCelsius, degreesFahrenheit, kelvin};
    return {QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
            QStringLiteral("KiB"), QStringLiteral("MiB"), QStringLiteral("GiB")};
}

QString convert(const QString &input, const QString &category, const QString &source, const QString &target)
{
    const auto number = NumberText::parse(input);
    if (!number || !std::isfinite(*number))
        return QStringLiteral("Enter a finite number.");

    double result = 0;
    if (category != temperature) {
        result = *number * factor(source) / factor(target);
    } else {
        double celsius = *number;
        if (source == degreesFahrenheit)
            celsius = (*number - 32) * 5 / 9;
        else if (source == kelvin)
            celsius = *number - 273.15;
        if (celsius < -273.15)
            return QStringLiteral("Temperature cannot be below absolute zero.");
        if (target == degreesFahrenheit)
            result = celsius * 9 / 5 + 32;
        else if (target == kelvin)
            result = celsius + 273.15;
        else
            result = celsius;
    }
    if (!std::isfinite(result))
        return QStringLiteral("Result is too large.");
    return NumberText::formatG12(result) + QLatin1Char(' ') + target;
}

} // namespace UnitConverter
