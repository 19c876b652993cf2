#include "FuzzTargets.h"

#include "NotchWeatherStore.h"

// The forecast reply as the notch weather reads it (its own decoder, apart from the weather card's).
BRIMLET_FUZZ_TARGET("notch-forecast", fuzzNotchForecast)
{
    (void)NotchWeatherStore::decodeForecast(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
