#include "IPLocationLookup.h"

#include "DefaultsStore.h"
#include "HttpClient.h"

#include <nlohmann/json.hpp>

#include <chrono>

QUrl IPLocationLookup::defaultServiceHost()
{
    return QUrl(QStringLiteral("https://ipapi.co"));
}

QUrl IPLocationLookup::serviceHostSetting()
{
    const auto host = DefaultsStore::shared()->string(QStringLiteral("location.ipLookupHost"));
    return host && !host->isEmpty() ? QUrl(*host) : defaultServiceHost();
}

IPLocationLookup::IPLocationLookup(HttpClient &http, QUrl serviceHost)
    : m_http(http)
    , m_serviceHost(std::move(serviceHost))
{
}

void IPLocationLookup::fetchIPLocation(QObject *context, Completion completion) const
{
    HttpRequest request;
    request.url = m_serviceHost;
    request.url.setPath(QStringLiteral("/json/"));
    request.url.setQuery(QString());
    request.timeLimit = std::chrono::seconds(4);
    request.maximumBytes = 64 * 1024;
    // A malformed host fails inside the client and comes back as an error like any other.
    m_http.get(request, context, [completion](const HttpResponse &response) { completion(parse(response)); });
}

std::optional<IPLocation> IPLocationLookup::parse(const HttpResponse &response)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    const nlohmann::json body = nlohmann::json::parse(response.body.constData(),
                                                      response.body.constData() + response.body.size(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    const auto latitude = body.find("latitude");
    const auto longitude = body.find("longitude");
    if (latitude == body.end() || !latitude->is_number() || longitude == body.end() || !longitude->is_number())
        return std::nullopt;
    IPLocation location{latitude->get<double>(), longitude->get<double>(), QString()};
    const auto city = body.find("city");
    const auto region = body.find("region");
    if (city != body.end() && city->is_string())
        location.place = QString::fromStdString(city->get<std::string>());
    else if (region != body.end() && region->is_string())
        location.place = QString::fromStdString(region->get<std::string>());
    return location;
}
