#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// The press-and-hold of a hold-to-confirm button: a hold of holdDuration that drifts at most
// 10 points confirms once; releasing or drifting earlier confirms nothing. The view animates its
// bar toward fillTarget over fillAnimationDuration.
class HoldToConfirmController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double holdDuration READ holdDuration WRITE setHoldDuration NOTIFY holdDurationChanged)  // seconds
    Q_PROPERTY(bool isPressing READ isPressing NOTIFY isPressingChanged)
    Q_PROPERTY(double fillTarget READ fillTarget NOTIFY isPressingChanged)
    Q_PROPERTY(int fillAnimationDuration READ fillAnimationDuration NOTIFY fillAnimationDurationChanged)  // ms

public:
    explicit HoldToConfirmController(QObject *parent = nullptr);  // the shared scheduler
    HoldToConfirmController(Scheduler &scheduler, QObject *parent = nullptr);

    void setScheduler(Scheduler &scheduler);

    double holdDuration() const { return m_holdDuration; }
    void setHoldDuration(double seconds);
    bool isPressing() const { return m_isPressing; }
    double fillTarget() const { return m_isPressing ? 1.0 : 0.0; }
    int fillAnimationDuration() const { return m_fillAnimationDuration; }

    Q_INVOKABLE void press(QPointF position);
    Q_INVOKABLE void move(QPointF position);
    Q_INVOKABLE void release();

    static constexpr double maximumDrift = 10.0;  // points
    static constexpr int drainDuration = 180;     // ms

Q_SIGNALS:
    void confirmed();
    void holdDurationChanged();
    void isPressingChanged();
    void fillAnimationDurationChanged();

private:
    void setPressing(bool pressing);
    void complete();

    Scheduler *m_scheduler;
    double m_holdDuration = 3.0;
    bool m_isPressing = false;
    int m_fillAnimationDuration = drainDuration;
    QPointF m_pressPosition;
    ScheduledTask m_hold;
};
