#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The arithmetic of the island's capsule sliders: where the fill ends, what a press at x sets,
// and when the icon and the percentage switch to dark ink.
class SliderMath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // (value - lower) / (upper - lower) within 0 to 1; 0 for an empty or reversed range.
    Q_INVOKABLE static double fraction(double value, double lower, double upper);
    // The value a press at x of a slider `width` wide sets; x outside the slider stops at an end.
    Q_INVOKABLE static double valueAt(double x, double width, double lower, double upper);
    // Never narrower than a circle of the slider's height.
    Q_INVOKABLE static double fillWidth(double width, double height, double fraction);
    // The whole percent of a fraction, halves away from zero, followed by "%".
    Q_INVOKABLE static QString percentText(double fraction);
    Q_INVOKABLE static int wholePercent(double fraction);
    // The compact slider's icon turns dark above 0.16 and its percentage above 0.82; the
    // brightness panel's icon above 0.18.
    Q_INVOKABLE static bool compactIconDark(double fraction) { return fraction > 0.16; }
    Q_INVOKABLE static bool compactPercentDark(double fraction) { return fraction > 0.82; }
    Q_INVOKABLE static bool panelIconDark(double fraction) { return fraction > 0.18; }
};
