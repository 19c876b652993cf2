#pragma once

#include <QString>

// What the weather rim draws; `unknown` only until the first forecast arrives.
enum class NotchWeatherScene { unknown, clear, partlyCloudy, cloudy, fog, drizzle, rain, showers, snow, thunderstorm };

namespace NotchWeatherScenes {
QString valueOf(NotchWeatherScene scene);
NotchWeatherScene fromValue(const QString &text);  // unknown for any other text
}

// One row of the WMO weather-code table: the condition name, the rim's scene and the island's symbol.
struct WeatherCondition {
    QString name;
    NotchWeatherScene scene = NotchWeatherScene::cloudy;
    QString symbol;

    static WeatherCondition forCode(qint64 code);
};

namespace WeatherText {
// The shortest decimal text that reads back as the same double ("52.52", "1e-05").
QString shortestDecimal(double value);
}
