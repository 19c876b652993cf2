#pragma once

#include "NotchShape.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Fills and strokes the notch or pill outline over the item's rectangle.
class NotchShapeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)
    Q_PROPERTY(QString panelStyle READ panelStyle WRITE setPanelStyle NOTIFY shapeChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY shapeChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY shapeChanged)

public:
    explicit NotchShapeItem(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    qreal topRadius() const { return m_shape.topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_shape.bottomRadius; }
    void setBottomRadius(qreal radius);
    QString panelStyle() const { return NotchPanelStyles::valueOf(m_shape.style); }
    void setPanelStyle(const QString &style);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);

Q_SIGNALS:
    void shapeChanged();

private:
    void changed();

    NotchShape m_shape;
    QColor m_fillColor = Qt::black;
    QColor m_strokeColor = Qt::transparent;
    qreal m_strokeWidth = 0;
};
