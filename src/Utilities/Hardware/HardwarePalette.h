#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours the hardware panels give meaning to: the panels' green and the platform's
// standard named colours in their dark-appearance values.
class HardwarePalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor emeraldGreen READ emeraldGreen CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor teal READ teal CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)

public:
    using QObject::QObject;

    static QColor emeraldGreen() { return QColor::fromRgbF(0.18f, 0.82f, 0.48f); }
    static QColor cyan() { return QColor(100, 210, 255); }
    static QColor teal() { return QColor(106, 196, 220); }
    static QColor yellow() { return QColor(255, 214, 10); }
    static QColor orange() { return QColor(255, 159, 10); }
    static QColor red() { return QColor(255, 69, 58); }
    static QColor green() { return QColor(48, 209, 88); }
    // What is missing or off: the secondary text of the dark panels.
    static QColor dimmed() { return QColor(142, 142, 147); }
};
