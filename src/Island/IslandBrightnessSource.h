#pragma once

#include <QObject>
#include <QString>

// What the island uses of the brightness store.
class IslandBrightnessSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // 0 to 1.
    virtual double displayBrightness() const = 0;
    virtual double keyboardBrightness() const = 0;
    virtual void setDisplayBrightness(double level) = 0;
    // Whether the display has a backlight that can be read or set (a desktop monitor has none).
    virtual bool isDisplayAvailable() const { return true; }

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
