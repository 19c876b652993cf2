#pragma once

#include "IslandCalendarSource.h"
#include "IslandWeatherSource.h"

class CalendarStore;
class CityWeatherStore;

// The calendar and the weather for the island.
// Each adapter forwards the island's calls to its store and announces its changes as changed readings.

class CalendarIslandSource final : public IslandCalendarSource {
public:
    explicit CalendarIslandSource(CalendarStore &calendar, QObject *parent = nullptr);
    void refreshCalendar() override;
    std::optional<EventSummary> firstEvent() const override;

private:
    CalendarStore &m_calendar;
};

class WeatherIslandSource final : public IslandWeatherSource {
public:
    explicit WeatherIslandSource(CityWeatherStore &weather, QObject *parent = nullptr);
    void refreshSavedWeather(bool ifStale) override;
    QString weatherLocation() const override;
    QString temperature() const override;
    QString condition() const override;

private:
    CityWeatherStore &m_weather;
};
