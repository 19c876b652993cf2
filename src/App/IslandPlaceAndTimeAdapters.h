#pragma once

#include "IslandCalendarWeatherSource.h"

class CalendarStore;
class CityWeatherStore;

// The calendar and weather for the island.
// Each adapter forwards the island's calls to its store and announces its changes as changed readings.

class CalendarWeatherIslandSource final : public IslandCalendarWeatherSource {
public:
    CalendarWeatherIslandSource(CalendarStore &calendar, CityWeatherStore &weather, QObject *parent = nullptr);
    void refreshCalendar() override;
    void refreshSavedWeather(bool ifStale) override;
    std::optional<EventSummary> firstEvent() const override;
    QString weatherLocation() const override;
    QString temperature() const override;
    QString condition() const override;

private:
    CalendarStore &m_calendar;
    CityWeatherStore &m_weather;
};
