#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// When the weather group's "Search" button may be pressed.
class WeatherSearchRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Not while a search runs, and only for at least two characters besides white space.
    Q_INVOKABLE static bool canSearch(const QString &cityQuery, bool isLoading);
};
