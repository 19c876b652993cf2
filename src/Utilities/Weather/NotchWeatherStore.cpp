#include "NotchWeatherStore.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "HttpClient.h"
#include "LocationSource.h"

#include <QQmlEngine>

#include <nlohmann/json.hpp>

#include <limits>

namespace {
const QString notchLatitudeKey = QStringLiteral("notchWeather.latitude");
const QString notchLongitudeKey = QStringLiteral("notchWeather.longitude");
const QString placeKey = QStringLiteral("notchWeather.place");
NotchWeatherStore *sharedNotchStore = nullptr;

// A whole number within range, also when written as an integral float.
std::optional<qint64> jsonWholeNumber(const nlohmann::json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return qint64(number);
    }
    return std::nullopt;
}

} // namespace

std::optional<NotchWeatherStore::Forecast> NotchWeatherStore::decodeForecast(const QByteArray &body)
{
    const auto json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto current = json.find("current");
    if (current == json.end() || !current->is_object())
        return std::nullopt;
    const auto code = current->find("weather_code");
    const auto day = current->find("is_day");
    if (code == current->end() || day == current->end())
        return std::nullopt;
    const auto codeValue = jsonWholeNumber(*code);
    const auto dayValue = jsonWholeNumber(*day);
    if (!codeValue || !dayValue)
        return std::nullopt;
    return Forecast{*codeValue, *dayValue != 0};
}

NotchWeatherStore::NotchWeatherStore(Services services, QObject *parent)
    : NotchWeatherRimSource(parent)
    , m_services(std::move(services))
    // Asked while running: the service's answers count whenever the store runs, the prompt and a
    // silent service end in the IP lookup after the time limit, and "when in use" is not enough.
    , m_locator({m_services.scheduler, m_services.location, m_services.http, m_services.ipLookupHost},
                {.timeLimit = locationTimeLimit,
                 .consentRestartsTimeLimit = true,
                 .whenInUseChangeUnavailable = true,
                 .listening = [this] { return m_running; }},
                {[this](const GeoCoordinate &coordinate) { useDevicePosition(coordinate); }, [this] { runIPFallback(); }})
{
    DefaultsStore &defaults = m_services.defaults;
    // Only numbers count as stored coordinates.
    const auto number = [&defaults](const QString &key) -> std::optional<double> {
        const QVariant stored = defaults.object(key);
        const auto type = stored.typeId();
        if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::LongLong || type == QMetaType::Int)
            return stored.toDouble();
        return std::nullopt;
    };
    m_latitude = number(notchLatitudeKey);
    m_longitude = number(notchLongitudeKey);
    m_placeName = defaults.string(placeKey).value_or(QString());
    connect(this, &NotchWeatherStore::sceneChanged, this, &NotchWeatherRimSource::rimChanged);
    connect(this, &NotchWeatherStore::isDayChanged, this, &NotchWeatherRimSource::rimChanged);
}

NotchWeatherStore::~NotchWeatherStore()
{
    if (sharedNotchStore == this)
        sharedNotchStore = nullptr;
}

NotchWeatherStore *NotchWeatherStore::shared()
{
    return sharedNotchStore;
}

void NotchWeatherStore::setShared(NotchWeatherStore *store)
{
    sharedNotchStore = store;
}

NotchWeatherStore *NotchWeatherStore::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedNotchStore, QQmlEngine::CppOwnership);
    return sharedNotchStore;
}

QUrl NotchWeatherStore::forecastHostSetting(DefaultsStore &defaults)
{
    const auto host = defaults.string(QStringLiteral("weather.forecastHost"));
    return QUrl(host && !host->isEmpty() ? *host : QStringLiteral("https://api.open-meteo.com"));
}

QUrl NotchWeatherStore::rimComponent() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Weather/NotchWeatherRimView.qml"));
}

QString NotchWeatherStore::statusLine() const
{
    if (m_placeName.isEmpty())
        return QString();
    if (m_conditionName.isEmpty())
        return m_placeName;
    return m_conditionName + QStringLiteral(" \u00B7 ") + m_placeName;
}

void NotchWeatherStore::startIfEnabled()
{
    const BrimletSettings &settings = m_services.settings;
    if (settings.notchWeatherEnabled() && settings.hasCompletedOnboarding() && settings.hasAcknowledgedSecurityNotice())
        start();
}

void NotchWeatherStore::start()
{
    if (!m_services.settings.notchWeatherEnabled())
        return;
    if (m_running) {
        refreshIfStale();
        return;
    }
    m_running = true;
    ++m_run;
    beginRefreshLoop();
    if (m_latitude && m_longitude)
        fetchForecast();
    m_locator.locate();
}

void NotchWeatherStore::stop()
{
    m_running = false;
    ++m_run;
    m_refreshTask.cancel();
    m_locator.cancel();
}

void NotchWeatherStore::applicationBecameActive()
{
    refreshIfStale();
}

bool NotchWeatherStore::isStale() const
{
    return !m_lastRefresh || m_services.scheduler.now() - *m_lastRefresh >= refreshInterval;
}

void NotchWeatherStore::refreshIfStale()
{
    if (!m_running || !isStale())
        return;
    if (m_latitude && m_longitude)
        fetchForecast();
    else
        m_locator.locate();
}

void NotchWeatherStore::beginRefreshLoop()
{
    m_refreshTask = m_services.scheduler.every(refreshInterval, [this] {
        if (!m_running || !isStale())
            return;
        if (!m_latitude || !m_longitude)
            m_locator.locate();
        else
            fetchForecast();
    });
}

QList<QPair<QString, QString>> NotchWeatherStore::forecastQuery(double latitude, double longitude)
{
    return {{QStringLiteral("latitude"), WeatherText::shortestDecimal(latitude)},
            {QStringLiteral("longitude"), WeatherText::shortestDecimal(longitude)},
            {QStringLiteral("current"), QStringLiteral("weather_code,is_day")},
            {QStringLiteral("forecast_days"), QStringLiteral("1")},
            {QStringLiteral("timezone"), QStringLiteral("auto")}};
}

void NotchWeatherStore::fetchForecast()
{
    if (!m_running || !m_latitude || !m_longitude)
        return;
    HttpRequest request;
    request.url = m_services.forecastHost;
    request.url.setPath(QStringLiteral("/v1/forecast"));
    request.query = forecastQuery(*m_latitude, *m_longitude);
    const quint64 generation = ++m_forecastGeneration;
    const quint64 run = m_run;
    m_services.http.get(request, this, [this, generation, run](const HttpResponse &response) {
        // The last request wins, and nothing lands after stop().
        if (generation != m_forecastGeneration || run != m_run || !m_running)
            return;
        if (!response.ok() || response.statusCode != 200)
            return;
        const auto forecast = decodeForecast(response.body);
        if (!forecast)
            return;
        m_lastRefresh = m_services.scheduler.now();
        const WeatherCondition condition = WeatherCondition::forCode(forecast->weatherCode);
        const QString oldStatus = statusLine();
        if (m_isDay != forecast->isDay) {
            m_isDay = forecast->isDay;
            Q_EMIT isDayChanged();
        }
        if (m_conditionName != condition.name) {
            m_conditionName = condition.name;
            Q_EMIT conditionNameChanged();
        }
        if (m_scene != condition.scene) {
            m_scene = condition.scene;
            Q_EMIT sceneChanged();
        }
        if (statusLine() != oldStatus)
            Q_EMIT statusLineChanged();
    });
}

void NotchWeatherStore::useDevicePosition(const GeoCoordinate &last)
{
    m_latitude = last.latitude;
    m_longitude = last.longitude;
    m_services.defaults.setDouble(notchLatitudeKey, last.latitude);
    m_services.defaults.setDouble(notchLongitudeKey, last.longitude);
    if (m_placeName.isEmpty())
        setPlaceName(QStringLiteral("Current location"));
    const quint64 run = m_run;
    m_locator.reverseGeocode(last, this, [this, run](std::optional<GeoPlaceMark> mark) {
        if (!m_running || run != m_run || !mark)
            return;
        const QString name = LocationResolver::firstNamed(
            *mark, {&GeoPlaceMark::locality, &GeoPlaceMark::administrativeArea, &GeoPlaceMark::name});
        if (name.isEmpty())
            return;
        setPlaceName(name);
        m_services.defaults.setString(placeKey, name);
    });
    fetchForecast();
}

void NotchWeatherStore::runIPFallback()
{
    if (!m_running)
        return;
    const quint64 run = m_run;
    m_locator.lookUpIPLocation(this, [this, run](std::optional<IPLocation> location) {
        if (!m_running || run != m_run)
            return;
        if (location) {
            apply(location->latitude, location->longitude, location->place);
        } else {
            const PredefinedCity city = m_services.timeZoneCity();
            apply(city.latitude, city.longitude, city.name);
        }
        fetchForecast();
    });
}

void NotchWeatherStore::apply(double latitude, double longitude, const QString &place)
{
    m_latitude = latitude;
    m_longitude = longitude;
    if (!place.isEmpty())
        setPlaceName(place);
    m_services.defaults.setDouble(notchLatitudeKey, latitude);
    m_services.defaults.setDouble(notchLongitudeKey, longitude);
    if (!place.isEmpty())
        m_services.defaults.setString(placeKey, place);
}

void NotchWeatherStore::setPlaceName(const QString &name)
{
    if (m_placeName == name)
        return;
    const QString oldStatus = statusLine();
    m_placeName = name;
    Q_EMIT placeNameChanged();
    if (statusLine() != oldStatus)
        Q_EMIT statusLineChanged();
}
