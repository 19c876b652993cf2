#pragma once

#include "ConnectionGroup.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "CityWeatherStore.h"

// The joined lines of the weather details card and the status line of the weather panel.
class WeatherCardText : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CityWeatherStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY textsChanged)
    Q_PROPERTY(QString details READ details NOTIFY textsChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY textsChanged)
    Q_PROPERTY(bool hasPlace READ hasPlace NOTIFY textsChanged)

public:
    explicit WeatherCardText(QObject *parent = nullptr);

    CityWeatherStore *store() const { return m_store; }
    void setStore(CityWeatherStore *store);

    QString headline() const;
    QString details() const;
    QString loadingText() const;
    bool hasPlace() const;

    // "temperature · condition".
    static QString headline(const QString &temperature, const QString &condition);
    // The non-empty ones, in order, joined by "  ·  "; empty when all are.
    static QString details(const QString &apparent, const QString &highLow, const QString &humidityAndWind);
    // The store's message, or the fetching text while the message is empty.
    static QString loadingText(const QString &message);

Q_SIGNALS:
    void storeChanged();
    void textsChanged();

private:
    QPointer<CityWeatherStore> m_store;
    ConnectionGroup m_connections;
};
