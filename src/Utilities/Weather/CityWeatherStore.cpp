#include "CalendarWeatherStore.h"

#include "WeatherCondition.h"

#include "DefaultsStore.h"
#include "HttpClient.h"

#include <QQmlEngine>

#include <nlohmann/json.hpp>

#include <algorithm>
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
CalendarWeatherStore *sharedCalendarWeatherStore = nullptr;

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

QString CalendarWeatherStore::Place::label() const
{
    QStringList parts{name};
    for (const auto &part : {region, country})
        if (part && !parts.contains(*part))
            parts.append(*part);
    return parts.join(QStringLiteral(", "));
}

CalendarWeatherStore::CalendarWeatherStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    // Heard only while asking; a prompt left open or a silent service ends in the IP lookup.
    , m_locator({m_services.scheduler, m_services.location, m_services.http, m_services.ipLookupHost},
                {.timeLimit = locationTimeLimit},
                {[this](const GeoCoordinate &coordinate) { nameDevicePosition(coordinate); }, [this] { lookUpIPLocation(); }})
{
    DefaultsStore &defaults = m_services.defaults;
    m_displayedMonth = now();
    m_calendarAccessGranted = m_services.calendar.authorizationStatus() == CalendarSource::Authorization::fullAccess;
    m_calendarMessage = m_calendarAccessGranted ? QStringLiteral("Upcoming events")
                                                : QStringLiteral("Allow access to show upcoming events.");
    m_cityQuery = defaults.string(cityQueryKey).value_or(QString());
    m_weatherLocation = defaults.string(locationKey).value_or(QString());
    m_isCurrentLocation = defaults.boolean(currentKey).value_or(false);
    m_savedLatitude = storedNumber(defaults, latitudeKey);
    m_savedLongitude = storedNumber(defaults, longitudeKey);
    // The database's changes reach the lists a turn later, never inside the service's callback.
    connect(&m_services.calendar, &CalendarSource::storeChanged, this, &CalendarWeatherStore::refreshCalendar,
            Qt::QueuedConnection);
    if (m_weatherLocation.isEmpty())
        fetchCurrentLocationWeather();
}

CalendarWeatherStore::~CalendarWeatherStore()
{
    if (sharedCalendarWeatherStore == this)
        sharedCalendarWeatherStore = nullptr;
}

CalendarWeatherStore *CalendarWeatherStore::shared()
{
    return sharedCalendarWeatherStore;
}

void CalendarWeatherStore::setShared(CalendarWeatherStore *store)
{
    sharedCalendarWeatherStore = store;
}

CalendarWeatherStore *CalendarWeatherStore::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedCalendarWeatherStore, QQmlEngine::CppOwnership);
    return sharedCalendarWeatherStore;
}

QUrl CalendarWeatherStore::geocodingHostSetting(DefaultsStore &defaults)
{
    const auto host = defaults.string(QStringLiteral("weather.geocodingHost"));
    return QUrl(host && !host->isEmpty() ? *host : QStringLiteral("https://geocoding-api.open-meteo.com"));
}

QDateTime CalendarWeatherStore::now() const
{
    return m_services.scheduler.clock().wallNow().toTimeZone(m_services.timeZone);
}

// ---- calendar half

bool CalendarWeatherStore::calendarPermissionDenied() const
{
    using A = CalendarSource::Authorization;
    const A status = m_services.calendar.authorizationStatus();
    return status == A::restricted || status == A::denied || status == A::writeOnly;
}

void CalendarWeatherStore::querySortedEvents(const QDateTime &from, const QDateTime &to,
                                             std::function<void(QList<CalendarEventRecord>, bool)> done)
{
    m_services.calendar.queryEvents(from, to, this,
                                    [done = std::move(done)](const QList<CalendarEventRecord> &answer, bool cut) {
        QList<CalendarEventRecord> records = answer;
        // Stable: events that start together keep the service's order.
        std::stable_sort(records.begin(), records.end(),
                         [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });
        done(std::move(records), cut);
    });
}

void CalendarWeatherStore::refreshCalendar()
{
    using A = CalendarSource::Authorization;
    if (m_services.calendar.authorizationStatus() == A::fullAccess) {
        setCalendarAccessGranted(true);
        const QDateTime from = now();
        // The same clock time seven days later, across a change of summer time too.
        const QDateTime to = from.addDays(7);
        // The calendar answers later; only the newest query's answer is shown.
        const quint64 generation = ++m_upcomingGeneration;
        querySortedEvents(from, to, [this, generation](const QList<CalendarEventRecord> &records, bool cut) {
            if (generation != m_upcomingGeneration || !m_calendarAccessGranted)
                return;
            m_events.clear();
            for (qsizetype i = 0; i < std::min<qsizetype>(records.size(), 5); ++i)
                m_events.append(CalendarEventSummary::forUpcoming(records[i]));
            m_eventsCut = cut;
            Q_EMIT eventsChanged();
            setCalendarMessage(m_events.isEmpty() ? QStringLiteral("No upcoming events this week.")
                                                  : QStringLiteral("Upcoming events"));
        });
        loadMonth(m_displayedMonth);
        return;
    }
    ++m_upcomingGeneration;
    ++m_monthGeneration;
    setCalendarAccessGranted(false);
    m_events.clear();
    m_eventsCut = false;
    Q_EMIT eventsChanged();
    m_monthEvents.clear();
    m_monthEventsCut = false;
    Q_EMIT monthEventsChanged();
    setCalendarMessage(calendarPermissionDenied()
                           ? QStringLiteral("Calendar access is off. Open System Settings to enable full access.")
                           : QStringLiteral("Allow access to show upcoming events."));
}

void CalendarWeatherStore::requestCalendarAccess()
{
    if (calendarPermissionDenied()) {
        setCalendarMessage(QStringLiteral("Enable Calendar full access for Brimlet in System Settings, then return here."));
        if (m_services.openUrl)
            m_services.openUrl(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars")));
        return;
    }
    if (m_requestingCalendarAccess)
        return;
    setRequesting(true);
    setCalendarMessage(QStringLiteral("Waiting for the calendar service…"));
    if (m_services.dismissUtilities)
        m_services.dismissUtilities();
    if (m_services.activateApplication)
        m_services.activateApplication();
    m_services.calendar.requestFullAccess(this, [this](bool granted, const QString &error) {
        if (!error.isEmpty()) {
            setCalendarMessage(QStringLiteral("Calendar access could not be requested: ") + error);
            setRequesting(false);
            return;
        }
        setCalendarAccessGranted(granted);
        setCalendarMessage(granted ? QStringLiteral("Upcoming events")
                                   : QStringLiteral("Calendar access is off. Enable full access in System Settings."));
        if (granted) {
            m_services.calendar.reset();
            refreshCalendar();
        }
        setRequesting(false);
    });
}

void CalendarWeatherStore::loadMonth(const QDateTime &date)
{
    const QDate day = date.toTimeZone(m_services.timeZone).date();
    if (!day.isValid())
        return;
    const QDate first(day.year(), day.month(), 1);
    const QDateTime start = first.startOfDay(m_services.timeZone);
    const QDateTime end = first.addMonths(1).startOfDay(m_services.timeZone);
    if (!start.isValid() || !end.isValid())
        return;
    if (m_displayedMonth != start || m_displayedMonth.timeZone() != start.timeZone()) {
        m_displayedMonth = start;
        Q_EMIT displayedMonthChanged();
    }
    const quint64 generation = ++m_monthGeneration;
    if (m_services.calendar.authorizationStatus() != CalendarSource::Authorization::fullAccess) {
        m_monthEvents.clear();
        m_monthEventsCut = false;
        Q_EMIT monthEventsChanged();
        return;
    }
    // A month shown before its answer arrives keeps its events only while it is still the one shown.
    if ((!m_monthEvents.isEmpty() || m_monthEventsCut) && m_monthEventsFor != start) {
        m_monthEvents.clear();
        m_monthEventsCut = false;
        Q_EMIT monthEventsChanged();
    }
    querySortedEvents(start, end, [this, generation, start](const QList<CalendarEventRecord> &records, bool cut) {
        if (generation != m_monthGeneration)
            return;
        m_monthEvents.clear();
        for (const CalendarEventRecord &record : records)
            m_monthEvents.append(CalendarEventSummary::forMonth(record));
        m_monthEventsCut = cut;
        m_monthEventsFor = start;
        Q_EMIT monthEventsChanged();
    });
}

void CalendarWeatherStore::moveMonth(int months)
{
    const QDate day = m_displayedMonth.toTimeZone(m_services.timeZone).date().addMonths(months);
    if (!day.isValid())
        return;
    loadMonth(day.startOfDay(m_services.timeZone));
}

QVariantList CalendarWeatherStore::eventRows() const
{
    QVariantList rows;
    for (const CalendarEventSummary &event : m_events)
        rows.append(event.toVariant());
    return rows;
}

QString CalendarWeatherStore::eventsCutNote() const
{
    return m_eventsCut ? QStringLiteral("The calendar holds more events this week than can be read at once: "
                                        "the earliest are shown.")
                       : QString();
}

QString CalendarWeatherStore::monthEventsCutNote() const
{
    return m_monthEventsCut ? QStringLiteral("The calendar holds more events this month than can be read at once: "
                                             "the earliest are shown.")
                            : QString();
}

QVariantList CalendarWeatherStore::monthEventRows() const
{
    QVariantList rows;
    for (const CalendarEventSummary &event : m_monthEvents)
        rows.append(event.toVariant());
    return rows;
}

void CalendarWeatherStore::setCalendarAccessGranted(bool granted)
{
    if (m_calendarAccessGranted == granted)
        return;
    m_calendarAccessGranted = granted;
    Q_EMIT calendarAccessGrantedChanged();
}

void CalendarWeatherStore::setCalendarMessage(const QString &message)
{
    if (m_calendarMessage == message)
        return;
    m_calendarMessage = message;
    Q_EMIT calendarMessageChanged();
}

void CalendarWeatherStore::setRequesting(bool requesting)
{
    if (m_requestingCalendarAccess == requesting)
        return;
    m_requestingCalendarAccess = requesting;
    Q_EMIT requestingCalendarAccessChanged();
}

// ---- weather half

void CalendarWeatherStore::setCityQuery(const QString &query)
{
    // Every assignment is stored, the views hear only of a change.
    m_services.defaults.setString(cityQueryKey, query);
    if (m_cityQuery == query)
        return;
    m_cityQuery = query;
    Q_EMIT cityQueryChanged();
}

void CalendarWeatherStore::setWeatherMessage(const QString &message)
{
    if (m_weatherMessage == message)
        return;
    m_weatherMessage = message;
    Q_EMIT weatherMessageChanged();
}

void CalendarWeatherStore::setLoading(bool loading)
{
    if (m_isLoadingWeather == loading)
        return;
    m_isLoadingWeather = loading;
    Q_EMIT isLoadingWeatherChanged();
}

void CalendarWeatherStore::setIsCurrentLocation(bool current)
{
    m_services.defaults.setBool(currentKey, current);
    if (m_isCurrentLocation == current)
        return;
    m_isCurrentLocation = current;
    Q_EMIT weatherChanged();
}

QString CalendarWeatherStore::roundedText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || std::abs(*value) > plausibleLimit)
        return QString();
    // std::round rounds halves away from zero; the integer drops the sign of -0.
    return QString::number(qint64(std::round(*value)));
}

QList<QPair<QString, QString>> CalendarWeatherStore::forecastQuery(double latitude, double longitude)
{
    return {{QStringLiteral("latitude"), WeatherText::shortestDecimal(latitude)},
            {QStringLiteral("longitude"), WeatherText::shortestDecimal(longitude)},
            {QStringLiteral("current"),
             QStringLiteral("temperature_2m,apparent_temperature,relative_humidity_2m,weather_code,wind_speed_10m")},
            {QStringLiteral("daily"), QStringLiteral("temperature_2m_max,temperature_2m_min")},
            {QStringLiteral("forecast_days"), QStringLiteral("1")},
            {QStringLiteral("timezone"), QStringLiteral("auto")}};
}

QList<QPair<QString, QString>> CalendarWeatherStore::geocodingQuery(const QString &name, const QLocale &locale)
{
    QString language = locale.name().section(QLatin1Char('_'), 0, 0);
    if (language.isEmpty() || language == QStringLiteral("C"))
        language = QStringLiteral("en");
    return {{QStringLiteral("name"), name},
            {QStringLiteral("count"), QStringLiteral("1")},
            {QStringLiteral("language"), language},
            {QStringLiteral("format"), QStringLiteral("json")}};
}

std::optional<CalendarWeatherStore::Forecast> CalendarWeatherStore::decodeForecast(const QByteArray &body, QString *error)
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

std::optional<std::optional<CalendarWeatherStore::Place>> CalendarWeatherStore::decodeGeocoding(const QByteArray &body,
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

void CalendarWeatherStore::searchWeather()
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

void CalendarWeatherStore::fetchWeather(const QString &label, std::optional<GeoCoordinate> coordinate)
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

void CalendarWeatherStore::loadForecast(const Place &place, quint64 generation)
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

void CalendarWeatherStore::applyForecast(const Place &place, const Forecast &forecast)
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

void CalendarWeatherStore::failWeather(const QString &description)
{
    setWeatherMessage(description);
    setLoading(false);
}

void CalendarWeatherStore::refreshSavedWeather(bool ifStale)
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

void CalendarWeatherStore::fetchCurrentLocationWeather()
{
    if (m_isLoadingWeather)
        return;
    setLoading(true);
    setWeatherMessage(QStringLiteral("Fetching current location weather…"));
    ++m_weatherGeneration;
    m_locator.locate();
}

void CalendarWeatherStore::nameDevicePosition(const GeoCoordinate &at)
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

void CalendarWeatherStore::lookUpIPLocation()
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

void CalendarWeatherStore::useLocatedPlace(const QString &name, const GeoCoordinate &coordinate)
{
    setCityQuery(name);
    setIsCurrentLocation(true);
    fetchWeather(name, coordinate);
}
