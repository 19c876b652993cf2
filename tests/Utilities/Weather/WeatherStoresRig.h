#pragma once

#include "CalendarStore.h"
#include "CityWeatherStore.h"

#include "DefaultsStore.h"
#include "FakeCalendarSource.h"
#include "FakeHttpClient.h"
#include "FakeLocationSource.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <memory>

// The island's calendar and weather stores over fakes, on a manual clock in Berlin.
namespace WeatherStoresRig {
inline const QTimeZone berlin("Europe/Berlin");
inline const QByteArray forecastBody = R"({"current":{"temperature_2m":21.5,"apparent_temperature":-0.4,
    "relative_humidity_2m":60,"weather_code":61,"wind_speed_10m":11.5},
    "daily":{"temperature_2m_max":[25.2],"temperature_2m_min":[13.6]}})";

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, const QTimeZone &zone = berlin)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

inline CalendarEventRecord event(const QString &id, std::optional<QString> title, QDateTime start, QDateTime end,
                                 bool allDay = false)
{
    return {id, title, start, end, allDay, std::nullopt};
}

struct Harness {
    ManualClock clock{at(2026, 3, 17, 9).toUTC()};
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeCalendarSource calendar;
    FakeLocationSource location;
    FakeHttpClient http;
    std::unique_ptr<CalendarStore> calendarStore;
    std::unique_ptr<CityWeatherStore> weatherStore;
    int dismissed = 0;
    QList<QUrl> opened;
    QLocale locale{QLocale::English, QLocale::Germany};

    CalendarStore &makeCalendar()
    {
        calendarStore = std::make_unique<CalendarStore>(CalendarStore::Services{
            scheduler, calendar, berlin, locale, [this] { ++dismissed; }, [] {},
            [this](const QUrl &url) { opened.append(url); }});
        return *calendarStore;
    }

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
