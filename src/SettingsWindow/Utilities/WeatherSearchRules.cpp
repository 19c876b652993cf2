#include "WeatherSearchRules.h"

bool WeatherSearchRules::canSearch(const QString &cityQuery, bool isLoading)
{
    return !isLoading && cityQuery.trimmed().size() >= 2;
}
