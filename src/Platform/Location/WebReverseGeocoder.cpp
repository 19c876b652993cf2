#include "WebReverseGeocoder.h"

#include "DefaultsStore.h"
#include "HttpClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <initializer_list>

namespace {

// The first of the keys whose value is a non-empty string.
QString firstString(const nlohmann::json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto found = object.find(key);
        if (found != object.end() && found->is_string() && !found->get_ref<const std::string &>().empty())
            return QString::fromStdString(found->get<std::string>());
    }
    return {};
}

} // namespace

QUrl WebReverseGeocoder::defaultServiceHost()
{
    return QUrl(QStringLiteral("https://nominatim.openstreetmap.org"));
}

QUrl WebReverseGeocoder::serviceHostSetting()
{
    const auto host = DefaultsStore::shared()->string(QStringLiteral("location.reverseGeocodingHost"));
    return host && !host->isEmpty() ? QUrl(*host) : defaultServiceHost();
}

WebReverseGeocoder::WebReverseGeocoder(HttpClient &http, QUrl serviceHost, QString languageCode)
    : m_http(http)
    , m_serviceHost(std::move(serviceHost))
    , m_languageCode(languageCode.isEmpty() ? QStringLiteral("en") : std::move(languageCode))
{
}

void WebReverseGeocoder::reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                                        std::function<void(std::optional<GeoPlaceMark>)> completion) const
{
    HttpRequest request;
    request.url = m_serviceHost;
    request.url.setPath(QStringLiteral("/reverse"));
    request.url.setQuery(QString());
    request.query = {{QStringLiteral("format"), QStringLiteral("jsonv2")},
                     {QStringLiteral("lat"), QString::number(coordinate.latitude, 'f', 3)},
                     {QStringLiteral("lon"), QString::number(coordinate.longitude, 'f', 3)},
                     {QStringLiteral("zoom"), QStringLiteral("10")},
                     {QStringLiteral("accept-language"), m_languageCode}};
    // The public service asks every program to name itself.
    request.headers = {{QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Brimlet (place names for weather and prayer times)")}};
    request.timeLimit = std::chrono::seconds(6);
    request.maximumBytes = 64 * 1024;
    request.ephemeral = true;
    m_http.get(request, context, [completion](const HttpResponse &response) { completion(parse(response)); });
}

std::optional<GeoPlaceMark> WebReverseGeocoder::parse(const HttpResponse &response)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    const nlohmann::json body = nlohmann::json::parse(response.body.constData(),
                                                      response.body.constData() + response.body.size(), nullptr, false);
    if (body.is_discarded() || !body.is_object() || body.contains("error"))
        return std::nullopt;
    const auto address = body.find("address");
    if (address == body.end() || !address->is_object())
        return std::nullopt;
    GeoPlaceMark mark;
    mark.locality = firstString(*address, {"city", "town", "village", "municipality", "hamlet"});
    mark.subAdministrativeArea = firstString(*address, {"county", "state_district"});
    mark.administrativeArea = firstString(*address, {"state", "province", "region"});
    mark.name = firstString(body, {"name"});
    if (mark.locality.isEmpty() && mark.subAdministrativeArea.isEmpty() && mark.administrativeArea.isEmpty()
        && mark.name.isEmpty())
        return std::nullopt;
    return mark;
}
