#include "FuzzTargets.h"

#include "CityWeatherStore.h"

// The geocoding service's reply body (the city search).
BRIMLET_FUZZ_TARGET("geocoding-reply", fuzzGeocodingReply)
{
    QString error;
    (void)CityWeatherStore::decodeGeocoding(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    return 0;
}
