#include "FuzzTargets.h"

#include "CityWeatherStore.h"

// The forecast service's reply body.
BRIMLET_FUZZ_TARGET("weather-reply", fuzzWeatherReply)
{
    QString error;
    (void)CityWeatherStore::decodeForecast(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    return 0;
}
