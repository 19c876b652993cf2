#include "IslandPlaceAndTimeAdapters.h"

#include "CalendarWeatherStore.h"
#include "IslandStoreChanges.h"

CalendarWeatherIslandSource::CalendarWeatherIslandSource(CalendarWeatherStore &store, QObject *parent)
    : IslandCalendarWeatherSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandCalendarWeatherSource *>(this));
}

void CalendarWeatherIslandSource::refreshCalendar()
{
    m_store.refreshCalendar();
}

void CalendarWeatherIslandSource::refreshSavedWeather(bool ifStale)
{
    m_store.refreshSavedWeather(ifStale);
}

std::optional<IslandCalendarWeatherSource::EventSummary> CalendarWeatherIslandSource::firstEvent() const
{
    if (m_store.events().isEmpty())
        return std::nullopt;
    const CalendarEventSummary &event = m_store.events().first();
    return EventSummary{event.title, event.start};
}

QString CalendarWeatherIslandSource::weatherLocation() const
{
    return m_store.weatherLocation();
}

QString CalendarWeatherIslandSource::temperature() const
{
    return m_store.temperature();
}

QString CalendarWeatherIslandSource::condition() const
{
    return m_store.condition();
}
