#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The application's accent colour: tints switches and sliders, fills primary buttons and marks
// selected option tiles.
class BrimletTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor accent READ accent CONSTANT)

public:
    using QObject::QObject;

    static QColor accent() { return QColor(52, 153, 255); }
};
