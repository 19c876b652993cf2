#pragma once

#include "EnrollmentSweepDirection.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws the 42 streaks of one sweep at `elapsed` seconds into it. The view animates `elapsed`
// from 0 to `totalDuration` once per appearance.
class EnrollmentDirectionSweepItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(qreal elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(qreal totalDuration READ totalDuration CONSTANT)

public:
    // Streaks are drawn at this fraction of the item's size and scaled up smoothly: the scaling
    // is the blur (the scene graph of the software backend has none).
    static constexpr qreal renderScale = 0.25;

    explicit EnrollmentDirectionSweepItem(QQuickItem *parent = nullptr);

    QString direction() const;
    void setDirection(const QString &direction);
    qreal elapsed() const { return m_elapsed; }
    void setElapsed(qreal elapsed);
    qreal totalDuration() const { return EnrollmentDirectionSweep::totalDuration(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void directionChanged();
    void elapsedChanged();

private:
    std::optional<EnrollmentSweepDirection> m_direction;
    qreal m_elapsed = 0;
};
