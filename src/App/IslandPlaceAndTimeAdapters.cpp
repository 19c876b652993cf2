#include "IslandPlaceAndTimeAdapters.h"

#include "CalendarStore.h"
#include "CityWeatherStore.h"
#include "IslandStoreChanges.h"

CalendarIslandSource::CalendarIslandSource(CalendarStore &calendar, QObject *parent)
    : IslandCalendarSource(parent)
    , m_calendar(calendar)
{
    forwardChanges(calendar, static_cast<IslandCalendarSource *>(this));
}

void CalendarIslandSource::refreshCalendar()
{
    m_calendar.refreshCalendar();
}

std::optional<IslandCalendarSource::EventSummary> CalendarIslandSource::firstEvent() const
{
    if (m_calendar.events().isEmpty())
        return std::nullopt;
    const CalendarEventSummary &event = m_calendar.events().first();
    return EventSummary{event.title, event.start};
}

WeatherIslandSource::WeatherIslandSource(CityWeatherStore &weather, QObject *parent)
    : IslandWeatherSource(parent)
    , m_weather(weather)
{
    forwardChanges(weather, static_cast<IslandWeatherSource *>(this));
}

void WeatherIslandSource::refreshSavedWeather(bool ifStale)
{
    m_weather.refreshSavedWeather(ifStale);
}

QString WeatherIslandSource::weatherLocation() const
{
    return m_weather.weatherLocation();
}

QString WeatherIslandSource::temperature() const
{
    return m_weather.temperature();
}

QString WeatherIslandSource::condition() const
{
    return m_weather.condition();
}
