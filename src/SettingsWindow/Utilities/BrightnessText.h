#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The brightness group's readouts and the level its keyboard button sets.
class BrightnessText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The whole percent of a 0…1 level, fraction dropped.
    Q_INVOKABLE static int wholePercent(double level);
    Q_INVOKABLE static QString displaySubtitle(double level);
    Q_INVOKABLE static QString noDisplayBacklight();
    Q_INVOKABLE static QString keyboardSubtitle(double level);
    Q_INVOKABLE static QString noKeyboardBacklight();
    // "Off" while the backlight is lit above 1 %, else "On".
    Q_INVOKABLE static QString keyboardButtonTitle(double level);
    // "Off" sets 0; "On" brings back the last lit level, at least 40 %.
    Q_INVOKABLE static double keyboardButtonLevel(double level, double lastNonZeroLevel);
};
