#include "CityWeatherStore.h"

#include "WeatherCondition.h"

#include "DefaultsStore.h"
#include "HttpClient.h"

#include <QQmlEngine>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {
const QString cityQueryKey = QStringLiteral("utilities.weatherCityQuery");
const QString locationKey = QStringLiteral("utilities.weatherLocation");
const QString currentKey = QStringLiteral("utilities.weatherIsCurrentLocation");
const QString latitudeKey = QStringLiteral("utilities.weatherLatitude");
const QString longitudeKey = QStringLiteral("utilities.weatherLongitude");
const QString unavailableText = QStringLiteral("Weather service is unavailable. Try again later.");
const QString notFoundText = QStringLiteral("No matching city found. Try adding a region or country.");
const QString unreadableText = QStringLiteral("The weather service's answer could not be read.");
const QString currentLocationLabel = QStringLiteral("Current Location");
CityWeatherStore *sharedCityWeatherStore = nullptr;

std::optional<double> storedNumber(DefaultsStore &defaults, const QString &key)
{
    const QVariant stored = defaults.object(key);
    const auto type = stored.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::LongLong || type == QMetaType::Int)
        return stored.toDouble();
    return std::nullopt;
}

// Decoding helpers: a missing or mistyped member fails the whole answer.
struct DecodeError {};

double requiredDouble(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        throw DecodeError{};
    return it->get<double>();
}

qint64 requiredWhole(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        throw DecodeError{};
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw DecodeError{};
    if (it->is_number_integer())
        return it->get<qint64>();
    const double number = it->get<double>();
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) >= 9.0e15)
        throw DecodeError{};
    return qint64(number);
}

std::optional<QString> optionalString(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw DecodeError{};
    return QString::fromStdString(it->get<std::string>());
}

QList<double> doubleList(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        throw DecodeError{};
    QList<double> values;
    for (const auto &value : *it) {
        if (!value.is_number())
            throw DecodeError{};
        values.append(value.get<double>());
    }
    return values;
}

nlohmann::json parsed(const QByteArray &body)
{
    const auto json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw DecodeError{};
    return json;
}

// Service numbers beyond this are not weather; they show as unknown instead of overflowing.
constexpr double plausibleLimit = 1.0e6;

// What the weather card says for a reply that is not a plain 200 answer; nothing for one that is.
std::optional<QString> replyFailure(const HttpResponse &response)
{
    if (response.error == HttpResponse::Error::httpStatus || (response.ok() && response.statusCode != 200))
        return unavailableText;
    if (!response.ok())
        return response.errorText;
    return std::nullopt;
}
} // namespace

QString CityWeatherStore::Place::label() const
{
    QStringList parts{name};
    for (const auto &part : {region, country})
        if (part && !parts.contains(*part))
            parts.append(*part);
    return parts.join(QStringLiteral(", "));
}

CityWeatherStore::CityWeatherStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    // Heard only while asking; a prompt left open or a silent service ends in the IP lookup.
    , m_locator({m_services.scheduler, m_services.location, m_services.http, m_services.ipLookupHost},
                {.timeLimit = locationTimeLimit},
                {[this](const GeoCoordinate &coordinate) { nameDevicePosition(coordinate); }, [this] { lookUpIPLocation(); }})
{
    DefaultsStore &defaults = m_services.defaults;
    m_cityQuery = defaults.string(cityQueryKey).value_or(QString());
    m_weatherLocation = defaults.string(locationKey).value_or(QString());
    m_isCurrentLocation = defaults.boolean(currentKey).value_or(false);
    m_savedLatitude = storedNumber(defaults, latitudeKey);
    m_savedLongitude = storedNumber(defaults, longitudeKey);
    if (m_weatherLocation.isEmpty())
        fetchCurrentLocationWeather();
}

CityWeatherStore::~CityWeatherStore()
{
    if (sharedCityWeatherStore == this)
        sharedCityWeatherStore = nullptr;
}

CityWeatherStore *CityWeatherStore::shared()
{
    return sharedCityWeatherStore;
}

void CityWeatherStore::setShared(CityWeatherStore *store)
{
    sharedCityWeatherStore = store;
}

CityWeatherStore *CityWeatherStore::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedCityWeatherStore, QQmlEngine::CppOwnership);
    return sharedCityWeatherStore;
}

QUrl CityWeatherStore::geocodingHostSetting(DefaultsStore &defaults)
{
    const auto host = defaults.string(QStringLiteral("weather.geocodingHost"));
    return QUrl(host && !host->isEmpty() ? *host : QStringLiteral("https://geocoding-api.open-meteo.com"));
}

void CityWeatherStore::setCityQuery(const QString &query)
{
    // Every assignment is stored, the views hear only of a change.
    m_services.defaults.setString(cityQueryKey, query);
    if (m_cityQuery == query)
        return;
    m_cityQuery = query;
    Q_EMIT cityQueryChanged();
}

void CityWeatherStore::setWeatherMessage(const QString &message)
{
    if (m_weatherMessage == message)
        return;
    m_weatherMessage = message;
    Q_EMIT weatherMessageChanged();
}

void CityWeatherStore::setLoading(bool loading)
{
    if (m_isLoadingWeather == loading)
        return;
    m_isLoadingWeather = loading;
    Q_EMIT isLoadingWeatherChanged();
}

void CityWeatherStore::setIsCurrentLocation(bool current)
{
    m_services.defaults.setBool(currentKey, current);
    if (m_isCurrentLocation == current)
        return;
    m_isCurrentLocation = current;
    Q_EMIT weatherChanged();
}

QString CityWeatherStore::roundedText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || std::abs(*value) > plausibleLimit)
        return QString();
    // std::round rounds halves away from zero; the integer drops the sign of -0.
    return QString::number(qint64(std::round(*value)));
}

QList<QPair<QString, QString>> CityWeatherStore::forecastQuery(double latitude, double longitude)
{
    return {{QStringLiteral("latitude"), WeatherText::shortestDecimal(latitude)},
            {QStringLiteral("longitude"), WeatherText::shortestDecimal(longitude)},
            {QStringLiteral("current"),
             QStringLiteral("temperature_2m,apparent_temperature,relative_humidity_2m,weather_code,wind_speed_10m")},
            {QStringLiteral("daily"), QStringLiteral("temperature_2m_max,temperature_2m_min")},
            {QStringLiteral("forecast_days"), QStringLiteral("1")},
            {QStringLiteral("timezone"), QStringLiteral("auto")}};
}

QList<QPair<QString, QString>> CityWeatherStore::geocodingQuery(const QString &name, const QLocale &locale)
{
    QString language = locale.name().section(QLatin1Char('_'), 0, 0);
    if (language.isEmpty() || language == QStringLiteral("C"))
        language = QStringLiteral("en");
    return {{QStringLiteral("name"), name},
            {QStringLiteral("count"), QStringLiteral("1")},
            {QStringLiteral("language"), language},
            {QStringLiteral("format"), QStringLiteral("json")}};
}

std::optional<CityWeatherStore::Forecast> CityWeatherStore::decodeForecast(const QByteArray &body, QString *error)
{
    try {
        const nlohmann::json json = parsed(body);
        const auto current = json.find("current");
        const auto daily = json.find("daily");
        if (current == json.end() || !current->is_object() || daily == json.end() || !daily->is_object())
            throw DecodeError{};
        Forecast forecast;
        forecast.temperature = requiredDouble(*current, "temperature_2m");
        forecast.apparentTemperature = requiredDouble(*current, "apparent_temperature");
        forecast.humidity = requiredWhole(*current, "relative_humidity_2m");
        forecast.weatherCode = requiredWhole(*current, "weather_code");
        forecast.windSpeed = requiredDouble(*current, "wind_speed_10m");
        forecast.dailyMax = doubleList(*daily, "temperature_2m_max");
        forecast.dailyMin = doubleList(*daily, "temperature_2m_min");
        return forecast;
    } catch (const DecodeError &) {
        *error = unreadableText;
        return std::nullopt;
    }
}

std::optional<std::optional<CityWeatherStore::Place>> CityWeatherStore::decodeGeocoding(const QByteArray &body,
                                                                                                  QString *error)
{
    try {
        const nlohmann::json json = parsed(body);
        const auto results = json.find("results");
        if (results == json.end() || results->is_null())
            return std::optional<Place>();
        if (!results->is_array())
            throw DecodeError{};
        std::optional<Place> first;
        for (const auto &result : *results) {
            if (!result.is_object())
                throw DecodeError{};
            const auto name = result.find("name");
            if (name == result.end() || !name->is_string())
                throw DecodeError{};
            Place place{QString::fromStdString(name->get<std::string>()), optionalString(result, "admin1"),
                        optionalString(result, "country"), requiredDouble(result, "latitude"),
                        requiredDouble(result, "longitude")};
            if (!first)
                first = place;
        }
        return first;
    } catch (const DecodeError &) {
        *error = unreadableText;
        return std::nullopt;
    }
}

void CityWeatherStore::searchWeather()
{
    const QString query = m_cityQuery.trimmed();
    if (query.size() < 2) {
        setWeatherMessage(QStringLiteral("Enter a city name to see the weather."));
        return;
    }
    setIsCurrentLocation(false);
    if (m_isLoadingWeather)
        return;
    fetchWeather(query, std::nullopt);
}

void CityWeatherStore::fetchWeather(const QString &label, std::optional<GeoCoordinate> coordinate)
{
    setLoading(true);
    setWeatherMessage(QString());
    const quint64 generation = ++m_weatherGeneration;
    if (coordinate) {
        loadForecast(Place{label, std::nullopt, std::nullopt, coordinate->latitude, coordinate->longitude}, generation);
        return;
    }
    HttpRequest request;
    request.url = m_services.geocodingHost;
    request.url.setPath(QStringLiteral("/v1/search"));
    request.query = geocodingQuery(label, m_services.locale);
    m_services.http.get(request, this, [this, generation](const HttpResponse &response) {
        if (generation != m_weatherGeneration)
            return;
        if (const auto failure = replyFailure(response))
            return failWeather(*failure);
        QString error;
        const auto place = decodeGeocoding(response.body, &error);
        if (!place)
            return failWeather(error);
        if (!*place)
            return failWeather(notFoundText);
        loadForecast(**place, generation);
    });
}

void CityWeatherStore::loadForecast(const Place &place, quint64 generation)
{
    HttpRequest request;
    request.url = m_services.forecastHost;
    request.url.setPath(QStringLiteral("/v1/forecast"));
    request.query = forecastQuery(place.latitude, place.longitude);
    m_services.http.get(request, this, [this, generation, place](const HttpResponse &response) {
        if (generation != m_weatherGeneration)
            return;
        if (const auto failure = replyFailure(response))
            return failWeather(*failure);
        QString error;
        const auto forecast = decodeForecast(response.body, &error);
        if (!forecast)
            return failWeather(error);
        applyForecast(place, *forecast);
    });
}

void CityWeatherStore::applyForecast(const Place &place, const Forecast &forecast)
{
    m_lastWeatherRefresh = m_services.scheduler.now();
    m_weatherLocation = place.label();
    m_savedLatitude = place.latitude;
    m_savedLongitude = place.longitude;
    m_services.defaults.setString(locationKey, m_weatherLocation);
    m_services.defaults.setDouble(latitudeKey, place.latitude);
    m_services.defaults.setDouble(longitudeKey, place.longitude);

    const auto degrees = [](std::optional<double> value) {
        const QString text = roundedText(value);
        return text.isEmpty() ? QStringLiteral("--°") : text + QStringLiteral("°");
    };
    const WeatherCondition condition = WeatherCondition::forCode(forecast.weatherCode);
    m_temperature = degrees(forecast.temperature);
    m_apparentTemperature = QStringLiteral("Feels like ") + degrees(forecast.apparentTemperature);
    m_condition = condition.name;
    m_conditionSymbol = condition.symbol;
    if (!forecast.dailyMax.isEmpty() && !forecast.dailyMin.isEmpty())
        m_highLow = QStringLiteral("H: ") + degrees(forecast.dailyMax.first()) + QStringLiteral("   L: ")
                    + degrees(forecast.dailyMin.first());
    const bool humidityKnown = forecast.humidity && *forecast.humidity >= 0 && *forecast.humidity <= 100;
    const QString wind = roundedText(forecast.windSpeed);
    m_humidityAndWind = QStringLiteral("Humidity ") + (humidityKnown ? QString::number(*forecast.humidity) : QStringLiteral("--"))
                        + QStringLiteral("%  \u00B7  Wind ") + (wind.isEmpty() ? QStringLiteral("--") : wind)
                        + QStringLiteral(" km/h");
    Q_EMIT weatherChanged();
    setLoading(false);
}

void CityWeatherStore::failWeather(const QString &description)
{
    setWeatherMessage(description);
    setLoading(false);
}

void CityWeatherStore::refreshSavedWeather(bool ifStale)
{
    if (ifStale && m_lastWeatherRefresh && m_services.scheduler.now() - *m_lastWeatherRefresh < staleAfter)
        return;
    if (m_isCurrentLocation) {
        fetchCurrentLocationWeather();
        return;
    }
    if (!m_savedLatitude || !m_savedLongitude || m_isLoadingWeather)
        return;
    fetchWeather(m_weatherLocation, GeoCoordinate{*m_savedLatitude, *m_savedLongitude});
}

void CityWeatherStore::fetchCurrentLocationWeather()
{
    if (m_isLoadingWeather)
        return;
    setLoading(true);
    setWeatherMessage(QStringLiteral("Fetching current location weather…"));
    ++m_weatherGeneration;
    m_locator.locate();
}

void CityWeatherStore::nameDevicePosition(const GeoCoordinate &at)
{
    const quint64 generation = m_weatherGeneration;
    m_locator.reverseGeocode(at, this, [this, generation, at](std::optional<GeoPlaceMark> mark) {
        if (generation != m_weatherGeneration)
            return;
        QString name;
        if (mark)
            name = LocationResolver::firstNamed(*mark, {&GeoPlaceMark::locality, &GeoPlaceMark::subAdministrativeArea,
                                                        &GeoPlaceMark::administrativeArea, &GeoPlaceMark::name});
        useLocatedPlace(name.isEmpty() ? currentLocationLabel : name, at);
    });
}

void CityWeatherStore::lookUpIPLocation()
{
    const quint64 generation = m_weatherGeneration;
    m_locator.lookUpIPLocation(this, [this, generation](std::optional<IPLocation> location) {
        if (generation != m_weatherGeneration)
            return;
        if (!location) {
            setLoading(false);
            setWeatherMessage(QStringLiteral("Could not locate device. Please search for a city."));
            return;
        }
        useLocatedPlace(location->place.isEmpty() ? currentLocationLabel : location->place,
                        GeoCoordinate{location->latitude, location->longitude});
    });
}

void CityWeatherStore::useLocatedPlace(const QString &name, const GeoCoordinate &coordinate)
{
    setCityQuery(name);
    setIsCurrentLocation(true);
    fetchWeather(name, coordinate);
}
