#pragma once

#include "NotchWeatherRim.h"

#include "Scheduler.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The weather rim as a Qt Quick item: draws NotchWeatherRim at the wall-clock time, at most 30
// frames a second while particles show (visible, a known scene, motion not reduced). Takes no
// pointer events.
class NotchWeatherRimItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchWeatherRim)
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY rimChanged)
    Q_PROPERTY(bool isDay READ isDay WRITE setIsDay NOTIFY rimChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY rimChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY rimChanged)
    Q_PROPERTY(QString panelStyle READ panelStyle WRITE setPanelStyle NOTIFY rimChanged)
    Q_PROPERTY(qreal particleMargin READ particleMargin CONSTANT)

public:
    explicit NotchWeatherRimItem(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    QString scene() const { return NotchWeatherScenes::rawValue(m_inputs.scene); }
    void setScene(const QString &scene);
    bool isDay() const { return m_inputs.isDay; }
    void setIsDay(bool isDay);
    qreal topRadius() const { return m_inputs.topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_inputs.bottomRadius; }
    void setBottomRadius(qreal radius);
    QString panelStyle() const { return NotchPanelStyles::rawValue(m_inputs.style); }
    void setPanelStyle(const QString &style);
    qreal particleMargin() const { return NotchWeatherRim::particleMargin; }

    bool isAnimating() const;

Q_SIGNALS:
    void rimChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void changed();
    void scheduleFrame();

    NotchWeatherRim::Inputs m_inputs;
    QMetaObject::Connection m_frameConnection;
    ScheduledTask m_nextFrame;
};
