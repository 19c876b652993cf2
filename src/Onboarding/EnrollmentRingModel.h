#pragma once

#include "EnrollmentPose.h"
#include "Scheduler.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The 80 radial ticks around the capture preview: which are lit (their pose captured), how much
// each responds to the head turn, and the short pulse when the flow asks for one. Rows are ticks.
class EnrollmentRingModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList capturedPoses READ capturedPoses WRITE setCapturedPoses NOTIFY inputsChanged)
    Q_PROPERTY(bool enrollmentComplete READ enrollmentComplete WRITE setEnrollmentComplete NOTIFY inputsChanged)
    Q_PROPERTY(bool hasHeadTurn READ hasHeadTurn WRITE setHasHeadTurn NOTIFY inputsChanged)
    Q_PROPERTY(qreal headTurnAngle READ headTurnAngle WRITE setHeadTurnAngle NOTIFY inputsChanged)
    Q_PROPERTY(qreal headTurnProgress READ headTurnProgress WRITE setHeadTurnProgress NOTIFY inputsChanged)
    // The flow's pulse counter; every change after the first value pulses.
    Q_PROPERTY(int pulseTick READ pulseTick WRITE setPulseTick NOTIFY inputsChanged)
    Q_PROPERTY(bool pulseActive READ pulseActive NOTIFY inputsChanged)

public:
    static constexpr int tickCount = 80;
    static constexpr qreal tickStepDegrees = 4.5;
    static constexpr qreal innerRadius = 100;
    static constexpr Duration pulseDuration = std::chrono::milliseconds(220);

    enum Role { angleRole = Qt::UserRole + 1, colorRole, lengthRole, thicknessRole, opacityRole, litRole,
                litDelayRole, completionDelayRole };

    struct Tick {
        bool lit = false;
        qreal intensity = 0;
        QColor color;
        qreal length = 0;
        qreal thickness = 0;
        qreal opacity = 1;
    };

    explicit EnrollmentRingModel(QObject *parent = nullptr);
    EnrollmentRingModel(Scheduler &scheduler, QObject *parent = nullptr);

    static qreal tickAngle(int tick) { return tick * tickStepDegrees; }
    static std::optional<EnrollmentPose> sectorPose(int tick);
    // 0 ... 1: how much a tick at `tickAngle` responds to a turn towards `turnAngle`.
    static qreal turnIntensity(qreal tickAngle, qreal turnAngle, qreal turnProgress);
    static QColor color(bool lit, qreal intensity);
    Tick tick(int index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList capturedPoses() const { return m_capturedPoses; }
    void setCapturedPoses(const QStringList &poses);
    bool enrollmentComplete() const { return m_enrollmentComplete; }
    void setEnrollmentComplete(bool complete);
    bool hasHeadTurn() const { return m_hasHeadTurn; }
    void setHasHeadTurn(bool value);
    qreal headTurnAngle() const { return m_headTurnAngle; }
    void setHeadTurnAngle(qreal value);
    qreal headTurnProgress() const { return m_headTurnProgress; }
    void setHeadTurnProgress(qreal value);
    int pulseTick() const { return m_pulseTick.value_or(0); }
    void setPulseTick(int tick);
    bool pulseActive() const { return m_activePulses > 0; }

Q_SIGNALS:
    void inputsChanged();

private:
    void changed();

    Scheduler &m_scheduler;
    QStringList m_capturedPoses;
    bool m_enrollmentComplete = false;
    bool m_hasHeadTurn = false;
    qreal m_headTurnAngle = 0;
    qreal m_headTurnProgress = 0;
    std::optional<int> m_pulseTick;
    // Overlapping pulses each end with their own reset.
    int m_activePulses = 0;
    std::vector<ScheduledTask> m_pulseEnds;
};
