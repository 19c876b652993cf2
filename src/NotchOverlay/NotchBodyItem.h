#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The overlay body: its outline filled black, optionally with the faint hairline along it, whose
// white fades from the top edge downwards.
class NotchBodyItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)
    Q_PROPERTY(bool isNotch READ isNotch WRITE setIsNotch NOTIFY shapeChanged)
    Q_PROPERTY(qreal hairlineOpacity READ hairlineOpacity WRITE setHairlineOpacity NOTIFY shapeChanged)

public:
    explicit NotchBodyItem(QQuickItem *parent = nullptr);

    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);
    bool isNotch() const { return m_isNotch; }
    void setIsNotch(bool notch);
    qreal hairlineOpacity() const { return m_hairlineOpacity; }
    void setHairlineOpacity(qreal opacity);

    // The filled outline in the item's coordinates.
    QPainterPath outline() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    qreal m_topRadius = 8;
    qreal m_bottomRadius = 12;
    bool m_isNotch = true;
    qreal m_hairlineOpacity = 0;
};
