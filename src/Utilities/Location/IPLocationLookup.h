#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;
struct HttpResponse;

// An approximate position from the machine's public address.
struct IPLocation {
    double latitude = 0;   // degrees, as the service reports them
    double longitude = 0;
    QString place;          // city, else region, else empty
    bool operator==(const IPLocation &) const = default;
};

// The one IP-geolocation lookup of the weather stores and the prayer store: a GET of "/json/" on
// the service host with a 4-second limit; every failure gives no result. Nothing is cached.
class IPLocationLookup {
public:
    using Completion = std::function<void(std::optional<IPLocation>)>;

    // "https://ipapi.co", or the setting "location.ipLookupHost" when it is present.
    static QUrl defaultServiceHost();
    static QUrl serviceHostSetting();

    IPLocationLookup(HttpClient &http, QUrl serviceHost);
    // The completion runs later, never inside this call and never after `context` is gone.
    void fetchIPLocation(QObject *context, Completion completion) const;

    // The answer rules: status 200, a JSON object, numeric "latitude" and "longitude", the place
    // from a string "city" (even empty), else a string "region".
    static std::optional<IPLocation> parse(const HttpResponse &response);

private:
    HttpClient &m_http;
    QUrl m_serviceHost;
};
