// Weather, the calendar and prayer times: the stores that need a location.
#include "AppEnvironment.h"

#include "BrimletSettings.h"
#include "CalendarSource.h"
#include "CalendarStore.h"
#include "CityWeatherStore.h"
#include "DefaultsStore.h"
#include "DesktopNotifier.h"
#include "HttpClient.h"
#include "IPLocationLookup.h"
#include "IslandRuntime.h"
#include "IslandStores.h"
#include "LocationSource.h"
#include "NotchOverlayController.h"
#include "NotchWeatherStore.h"
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"
#include "Scheduler.h"

#include <QGuiApplication>
#include <QTimeZone>

void AppEnvironment::makePrayerStore()
{
    // Alerts open the island without focus, then select the prayer section and leave the gallery.
    NotchOverlayController *overlay = &m_overlay->controller();
    IslandRuntime *runtime = m_islandRuntime.get();
    m_prayerLocation.reset(LocationSource::createForSystem());
    m_salahReminder = std::make_unique<SalahReminderStore>(SalahReminderStore::Services{
        Scheduler::shared(), *DefaultsStore::shared(), *m_prayerLocation, NetworkHttpClient::shared(),
        IPLocationLookup::serviceHostSetting(), *SalahAudioPlayer::shared(), DesktopNotifier::shared(),
        [] { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); },
        [overlay](bool takeFocus) { overlay->presentUtilities(takeFocus); },
        [runtime](const QString &section) { runtime->setSelectedSection(section); },
        [runtime](bool showing) { runtime->setShowingGallery(showing); }});
    SalahReminderStore::setShared(m_salahReminder.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.salah = m_salahReminder.get();
    m_islandRuntime->setStores(stores);
}

void AppEnvironment::makeWeatherStores()
{
    BrimletSettings &settings = *BrimletSettings::shared();
    DefaultsStore &defaults = *DefaultsStore::shared();
    Scheduler &scheduler = Scheduler::shared();
    HttpClient &http = NetworkHttpClient::shared();
    m_notchLocation.reset(LocationSource::createForSystem());
    m_islandLocation.reset(LocationSource::createForSystem());
    m_calendar.reset(CalendarSource::createForSystem());
    m_notchWeather = std::make_unique<NotchWeatherStore>(NotchWeatherStore::Services{
        scheduler, defaults, settings, http, *m_notchLocation, NotchWeatherStore::forecastHostSetting(defaults),
        IPLocationLookup::serviceHostSetting(),
        [] { return PredefinedCity::forTimeZoneIdentifier(QString::fromUtf8(QTimeZone::systemTimeZoneId())); }});
    NotchWeatherStore::setShared(m_notchWeather.get());
    NotchWeatherStore *notchWeather = m_notchWeather.get();
    // The setting starts and stops the store; the overlay starts it with the hover and draws its rim.
    settings.notchWeatherDidChange = [notchWeather](bool enabled) {
        if (enabled)
            notchWeather->startIfEnabled();
        else
            notchWeather->stop();
    };
    m_overlay->controller().startNotchWeatherIfEnabled = [notchWeather] { notchWeather->startIfEnabled(); };
    m_overlay->setWeatherRimSource(notchWeather);

    NotchOverlayController *overlay = &m_overlay->controller();
    m_calendarStore = std::make_unique<CalendarStore>(CalendarStore::Services{
        scheduler, *m_calendar, QTimeZone::systemTimeZone(), QLocale::system(),
        [overlay] { overlay->dismissUtilities(); }, [] {}});
    CalendarStore::setShared(m_calendarStore.get());
    m_cityWeather = std::make_unique<CityWeatherStore>(CityWeatherStore::Services{
        scheduler, defaults, *m_islandLocation, http, NotchWeatherStore::forecastHostSetting(defaults),
        CityWeatherStore::geocodingHostSetting(defaults), IPLocationLookup::serviceHostSetting(), QLocale::system()});
    CityWeatherStore::setShared(m_cityWeather.get());
    CalendarStore *calendar = m_calendarStore.get();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [notchWeather, calendar](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        notchWeather->applicationBecameActive();
        calendar->applicationBecameActive();
    });
}
