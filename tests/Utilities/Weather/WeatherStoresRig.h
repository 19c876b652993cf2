#pragma once

#include "CityWeatherStore.h"

#include "DefaultsStore.h"
#include "FakeHttpClient.h"
#include "FakeLocationSource.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QTimeZone>

#include <memory>

// The island's weather store over fakes, on a manual clock in Berlin.
namespace WeatherStoresRig {
inline const QTimeZone berlin("Europe/Berlin");
inline const QByteArray forecastBody = R"({"current":{"temperature_2m":21.5,"apparent_temperature":-0.4,
    "relative_humidity_2m":60,"weather_code":61,"wind_speed_10m":11.5},
    "daily":{"temperature_2m_max":[25.2],"temperature_2m_min":[13.6]}})";

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, const QTimeZone &zone = berlin)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

struct Harness {
    ManualClock clock{at(2026, 3, 17, 9).toUTC()};
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeLocationSource location;
    FakeHttpClient http;
    std::unique_ptr<CityWeatherStore> weatherStore;
    QLocale locale{QLocale::English, QLocale::Germany};

    CityWeatherStore &makeWeather(bool withStoredPlace = true)
    {
        if (withStoredPlace && !defaults.contains("utilities.weatherLocation"))
            defaults.setString("utilities.weatherLocation", "Berlin, Germany");
        weatherStore = std::make_unique<CityWeatherStore>(CityWeatherStore::Services{
            scheduler, defaults, location, http, QUrl("https://forecast.test"), QUrl("https://geo.test"),
            QUrl("https://ip.test"), locale});
        return *weatherStore;
    }
};
} // namespace WeatherStoresRig
