#include "WeatherCardText.h"

#include "CityWeatherStore.h"

using namespace Qt::StringLiterals;

WeatherCardText::WeatherCardText(QObject *parent)
    : QObject(parent)
{
}

void WeatherCardText::setStore(CityWeatherStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_connections.disconnectAll();
    m_connections.connectEach(store,
                              {&CityWeatherStore::weatherChanged, &CityWeatherStore::weatherMessageChanged,
                               &CityWeatherStore::isLoadingWeatherChanged},
                              this, &WeatherCardText::textsChanged);
    Q_EMIT storeChanged();
    Q_EMIT textsChanged();
}

QString WeatherCardText::headline(const QString &temperature, const QString &condition)
{
    return temperature + u" · "_s + condition;
}

QString WeatherCardText::details(const QString &apparent, const QString &highLow, const QString &humidityAndWind)
{
    QStringList parts;
    for (const QString &part : {apparent, highLow, humidityAndWind}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u"  ·  "_s);
}

QString WeatherCardText::loadingText(const QString &message)
{
    return message.isEmpty() ? u"Fetching current location weather…"_s : message;
}

QString WeatherCardText::headline() const
{
    return m_store ? headline(m_store->temperature(), m_store->condition()) : QString();
}

QString WeatherCardText::details() const
{
    return m_store ? details(m_store->apparentTemperature(), m_store->highLow(), m_store->humidityAndWind()) : QString();
}

QString WeatherCardText::loadingText() const
{
    return loadingText(m_store ? m_store->weatherMessage() : QString());
}

bool WeatherCardText::hasPlace() const
{
    return m_store && !m_store->weatherLocation().isEmpty();
}
