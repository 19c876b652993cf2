#pragma once

#include "LocationSource.h"

#include <QString>
#include <QUrl>

class HttpClient;
struct HttpResponse;

// Names a position through a reverse-geocoding web service of the Nominatim kind: a GET of
// "/reverse" on the service host with a 6-second limit; every failure gives no place mark. The
// position is sent rounded to three decimals (about 100 m): a town's name needs no more.
class WebReverseGeocoder {
public:
    // "https://nominatim.openstreetmap.org", or the setting "location.reverseGeocodingHost" when it
    // is present.
    static QUrl defaultServiceHost();
    static QUrl serviceHostSetting();

    WebReverseGeocoder(HttpClient &http, QUrl serviceHost, QString languageCode);

    // The completion runs later, never inside this call and never after `context` is gone.
    void reverseGeocode(const GeoCoordinate &coordinate, QObject *context,
                        std::function<void(std::optional<GeoPlaceMark>)> completion) const;

    // The answer rules: status 200, a JSON object without "error", with an "address" object; the
    // locality is its city, town, village, municipality or hamlet (the first present), the
    // sub-administrative area its county or state district, the administrative area its state,
    // province or region, the name the reply's "name". Only strings count; a place mark with no
    // part at all is no place mark.
    static std::optional<GeoPlaceMark> parse(const HttpResponse &response);

private:
    HttpClient &m_http;
    QUrl m_serviceHost;
    QString m_languageCode;
};
