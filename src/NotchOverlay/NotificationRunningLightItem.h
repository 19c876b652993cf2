#pragma once

#include "NotchShape.h"

#include <QDateTime>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The notification light drawn along the rim of the current outline: a soft glow, a thin line and
// two pairs of beams half a lap apart. It asks for a new frame after each one only while it runs
// (visible, and a glow that has not faded out), so an idle panel draws nothing. Takes no pointer
// events.
class NotificationRunningLightItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY lightChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY lightChanged)
    Q_PROPERTY(QString panelStyle READ panelStyle WRITE setPanelStyle NOTIFY lightChanged)
    Q_PROPERTY(QDateTime startTime READ startTime WRITE setStartTime NOTIFY lightChanged)
    Q_PROPERTY(bool continuous READ continuous WRITE setContinuous NOTIFY lightChanged)
    Q_PROPERTY(qreal haloMargin READ haloMargin CONSTANT)

public:
    // The item reaches this far beyond the rim's rectangle on every side, so that the glow and
    // the beams' shadows are not cut off at the rim (widest: a 17.4-point shadow 2 points down).
    static constexpr qreal haloMarginPoints = 12;

    explicit NotificationRunningLightItem(QQuickItem *parent = nullptr);
    qreal haloMargin() const { return haloMarginPoints; }

    void paint(QPainter *painter) override;
    // One frame at a given time since the glow started.
    void paintAt(QPainter *painter, qreal secondsSinceStart);

    qreal topRadius() const { return m_rim.topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_rim.bottomRadius; }
    void setBottomRadius(qreal radius);
    QString panelStyle() const { return NotchPanelStyles::valueOf(m_rim.style); }
    void setPanelStyle(const QString &style);
    QDateTime startTime() const { return m_startTime; }
    void setStartTime(const QDateTime &time);
    bool continuous() const { return m_continuous; }
    void setContinuous(bool continuous);

    // Visible with a glow that still changes from frame to frame.
    bool isRunning() const;

Q_SIGNALS:
    void lightChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void changed();
    qreal secondsSinceStart() const;

    NotchOpenRimShape m_rim;
    QDateTime m_startTime;
    bool m_continuous = false;
    QMetaObject::Connection m_frameConnection;
};
