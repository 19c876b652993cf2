// The island: its section preferences, runtime and views, and the adapters through which it reads the
// section stores.
#include "AppEnvironment.h"

#include "DefaultsStore.h"
#include "DesktopTopArea.h"
#include "HardwareBrightnessStore.h"
#include "IslandAudioAdapters.h"
#include "IslandRecorderAdapter.h"
#include "IslandClipboardAdapters.h"
#include "IslandMediaAdapters.h"
#include "IslandOverlayState.h"
#include "IslandPlaceAndTimeAdapters.h"
#include "IslandRestingContent.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "IslandStores.h"
#include "IslandSystemAdapters.h"
#include "IslandViewComponents.h"
#include "LogindSleepInhibitor.h"
#include "RestingIslandPreferences.h"
#include "FocusAwakeStore.h"
#include "Scheduler.h"
#include "SystemMonitorStore.h"

void AppEnvironment::connectIslandStores()
{
    // The island starts, stops and reads the stores of its sections through these adapters.
    const auto keep = [this](auto source) {
        auto *raw = source.get();
        m_islandSources.push_back(std::move(source));
        return raw;
    };
    // Stores connected elsewhere (the prayer store) stay.
    IslandStores stores = m_islandRuntime->stores();
    stores.audio = keep(std::make_unique<AudioIslandSource>(m_systemUtilities->audio()));
    stores.recorder = keep(std::make_unique<RecorderIslandSource>(m_systemUtilities->recorder()));
    stores.network = keep(std::make_unique<NetworkIslandSource>(*m_networkMonitor));
    stores.clipboard = keep(std::make_unique<ClipboardIslandSource>(*m_clipboardShelf));
    stores.calendar = keep(std::make_unique<CalendarIslandSource>(*m_calendarStore));
    stores.weather = keep(std::make_unique<WeatherIslandSource>(*m_cityWeather));
    stores.systemMonitor =
        keep(std::make_unique<SystemMonitorIslandSource>(*SystemMonitorStore::shared(), *m_restingPreferences,
                                                         DesktopTopArea::shared()));
    stores.brightness = keep(std::make_unique<BrightnessIslandSource>(*HardwareBrightnessStore::shared()));
    m_islandRuntime->setStores(stores);
    // The media section's now-playing card reads the media and audio stores through these.
    auto *nowPlaying = keep(std::make_unique<NowPlayingIslandSource>(*m_mediaControls));
    IslandNowPlayingSource::setShared(nowPlaying);
    auto *volume = keep(std::make_unique<VolumeIslandControl>(m_systemUtilities->audio()));
    IslandVolumeControl::setShared(volume);
}

void AppEnvironment::makeIsland()
{
    // The section stores of the utility areas join through IslandRuntime::setStores as they land.
    m_islandPreferences = std::make_unique<IslandSectionPreferences>(*DefaultsStore::shared());
    m_restingPreferences = std::make_unique<RestingIslandPreferences>(Scheduler::shared(), *DefaultsStore::shared());
    // The resting island's switch makes the overlay look again.
    m_restingPreferences->restingStateNeedsUpdate = [overlay = m_overlay.get()] {
        overlay->controller().updateRestingStateVisibility();
    };
    m_focusAwake = std::make_unique<FocusAwakeStore>(Scheduler::shared(), *LogindSleepInhibitor::shared());
    m_islandRuntime = std::make_unique<IslandRuntime>(*m_islandPreferences, *m_focusAwake);
    IslandSectionPreferences::setShared(m_islandPreferences.get());
    RestingIslandPreferences::setShared(m_restingPreferences.get());
    FocusAwakeStore::setShared(m_focusAwake.get());
    IslandRuntime::setShared(m_islandRuntime.get());
    m_islandOverlayState = std::make_unique<IslandOverlayState>(*m_islandRuntime);
    m_overlay->controller().setUtilityIsland(m_islandOverlayState.get());
    // The overlay shows the island's views in its panel.
    m_islandViews = std::make_unique<IslandViewComponents>();
    m_islandRestingContent = std::make_unique<IslandRestingContent>(*m_islandRuntime);
    m_overlay->setIslandSources(m_islandViews.get(), m_islandRestingContent.get());
}
