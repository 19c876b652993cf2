#include "WeatherCondition.h"

#include <array>
#include <charconv>

namespace {
constexpr std::array sceneNames{"unknown", "clear", "partlyCloudy", "cloudy", "fog",
                                "drizzle", "rain",  "showers",      "snow",   "thunderstorm"};
}

QString NotchWeatherScenes::valueOf(NotchWeatherScene scene)
{
    return QString::fromLatin1(sceneNames[size_t(scene)]);
}

NotchWeatherScene NotchWeatherScenes::fromValue(const QString &text)
{
    for (size_t i = 0; i < sceneNames.size(); ++i)
        if (text == QLatin1String(sceneNames[i]))
            return NotchWeatherScene(i);
    return NotchWeatherScene::unknown;
}

WeatherCondition WeatherCondition::forCode(qint64 code)
{
    using S = NotchWeatherScene;
    switch (code) {
    case 0: return {QStringLiteral("Clear"), S::clear, QStringLiteral("sun.max.fill")};
    case 1: return {QStringLiteral("Mostly clear"), S::clear, QStringLiteral("sun.max.fill")};
    case 2: return {QStringLiteral("Partly cloudy"), S::partlyCloudy, QStringLiteral("cloud.sun.fill")};
    case 3: return {QStringLiteral("Cloudy"), S::cloudy, QStringLiteral("cloud.fill")};
    case 45: case 48: return {QStringLiteral("Fog"), S::fog, QStringLiteral("cloud.fog.fill")};
    case 51: case 53: case 55: case 56: case 57:
        return {QStringLiteral("Drizzle"), S::drizzle, QStringLiteral("cloud.drizzle.fill")};
    case 61: case 63: case 65: case 66: case 67:
        return {QStringLiteral("Rain"), S::rain, QStringLiteral("cloud.rain.fill")};
    case 71: case 73: case 75: case 77: return {QStringLiteral("Snow"), S::snow, QStringLiteral("cloud.snow.fill")};
    case 80: case 81: case 82: return {QStringLiteral("Showers"), S::showers, QStringLiteral("cloud.heavyrain.fill")};
    case 85: case 86: return {QStringLiteral("Snow showers"), S::snow, QStringLiteral("cloud.snow.fill")};
    case 95: case 96: case 99:
        return {QStringLiteral("Thunderstorm"), S::thunderstorm, QStringLiteral("cloud.bolt.rain.fill")};
    default: return {QStringLiteral("Conditions unavailable"), S::cloudy, QStringLiteral("cloud.fill")};
    }
}

QString WeatherText::shortestDecimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}
