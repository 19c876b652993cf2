#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The ends of a badge gradient; an empty list draws clear.
class BadgeColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QColor first(const QVariant &gradient);
    Q_INVOKABLE static QColor last(const QVariant &gradient);
};
