#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// What the weather rim around the notch shows, filled by the weather subsystem above the overlay:
// the scene's raw value, the day flag, and the QML component that draws them. The root view loads
// that component by its address and hands it the scene, the flag and the outline.
class NotchWeatherRimSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sceneName READ sceneName NOTIFY rimChanged)
    Q_PROPERTY(bool isDay READ isDay NOTIFY rimChanged)
    Q_PROPERTY(QUrl rimComponent READ rimComponent CONSTANT)
public:
    using QObject::QObject;
    virtual QString sceneName() const = 0;
    virtual bool isDay() const = 0;
    virtual QUrl rimComponent() const = 0;

Q_SIGNALS:
    void rimChanged();
};
