#include "IslandPlaceAndTimeAdapters.h"

#include "CalendarStore.h"
#include "CityWeatherStore.h"
#include "IslandStoreChanges.h"

CalendarWeatherIslandSource::CalendarWeatherIslandSource(CalendarStore &calendar, CityWeatherStore &weather,
                                                         QObject *parent)
    : IslandCalendarWeatherSource(parent)
    , m_calendar(calendar)
    , m_weather(weather)
{
    forwardChanges(calendar, static_cast<IslandCalendarWeatherSource *>(this));
    forwardChanges(weather, static_cast<IslandCalendarWeatherSource *>(this));
}

void CalendarWeatherIslandSource::refreshCalendar()
{
    m_calendar.refreshCalendar();
}

void CalendarWeatherIslandSource::refreshSavedWeather(bool ifStale)
{
    m_weather.refreshSavedWeather(ifStale);
}

std::optional<IslandCalendarWeatherSource::EventSummary> CalendarWeatherIslandSource::firstEvent() const
{
    if (m_calendar.events().isEmpty())
        return std::nullopt;
    const CalendarEventSummary &event = m_calendar.events().first();
    return EventSummary{event.title, event.start};
}

QString CalendarWeatherIslandSource::weatherLocation() const
{
    return m_weather.weatherLocation();
}

QString CalendarWeatherIslandSource::temperature() const
{
    return m_weather.temperature();
}

QString CalendarWeatherIslandSource::condition() const
{
    return m_weather.condition();
}
