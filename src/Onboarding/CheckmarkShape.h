#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The tick: a short stroke down to the right, then a long one up to the right, drawn from its
// left end up to a fraction of its length.
class CheckmarkShape : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static CheckmarkShape *create(QQmlEngine *engine, QJSEngine *);

    // The three corners in a rectangle of the size (y downwards).
    static QList<QPointF> corners(const QSizeF &size);
    // The polyline trimmed to `progress` (0 ... 1) of its length; empty at 0.
    static QList<QPointF> trimmed(const QSizeF &size, qreal progress);
    Q_INVOKABLE QVariantList points(qreal width, qreal height, qreal progress) const;
};
