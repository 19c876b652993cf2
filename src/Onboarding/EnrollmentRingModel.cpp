#include "EnrollmentRingModel.h"

#include "BrimletTheme.h"

#include <algorithm>
#include <cmath>

EnrollmentRingModel::EnrollmentRingModel(QObject *parent)
    : EnrollmentRingModel(Scheduler::shared(), parent)
{
}

EnrollmentRingModel::EnrollmentRingModel(Scheduler &scheduler, QObject *parent)
    : QAbstractListModel(parent)
    , m_scheduler(scheduler)
{
}

std::optional<EnrollmentPose> EnrollmentRingModel::sectorPose(int tick)
{
    // The nearest multiple of 45 degrees (halves away from zero), folded into one turn.
    const int sector = (int(std::round(tickAngle(tick) / 45.0)) % 8) * 45;
    static const std::pair<int, EnrollmentPose> sectors[] = {
        {0, EnrollmentPose::top}, {45, EnrollmentPose::topRight}, {90, EnrollmentPose::right},
        {135, EnrollmentPose::bottomRight}, {180, EnrollmentPose::bottom}, {225, EnrollmentPose::bottomLeft},
        {270, EnrollmentPose::left}, {315, EnrollmentPose::topLeft},
    };
    for (const auto &[angle, pose] : sectors)
        if (angle == sector)
            return pose;
    return std::nullopt;
}

qreal EnrollmentRingModel::turnIntensity(qreal tickAngle, qreal turnAngle, qreal turnProgress)
{
    qreal difference = std::fmod(std::abs(tickAngle - turnAngle), 360.0);
    if (difference > 180)
        difference = 360 - difference;
    return std::max(0.0, 1 - difference / 13.5) * turnProgress;
}

QColor EnrollmentRingModel::color(bool lit, qreal intensity)
{
    if (lit)
        return BrimletTheme::accent();
    const qreal t = std::clamp(intensity, 0.0, 1.0);
    return QColor::fromRgbF(float(1 - (203.0 / 255.0) * t), float(1 - 0.4 * t), 1.0f, 1.0f);
}

EnrollmentRingModel::Tick EnrollmentRingModel::tick(int index) const
{
    Tick tick;
    const auto pose = sectorPose(index);
    tick.lit = m_enrollmentComplete || (pose && m_capturedPoses.contains(EnrollmentPoses::caseName(*pose)));
    if (m_hasHeadTurn && !tick.lit)
        tick.intensity = turnIntensity(tickAngle(index), m_headTurnAngle, m_headTurnProgress);
    tick.color = color(tick.lit, tick.intensity);
    tick.length = (tick.lit || pulseActive()) ? 20 : 12 + 5 * tick.intensity;
    tick.thickness = m_enrollmentComplete ? 3 * M_PI : 2.4;
    tick.opacity = m_enrollmentComplete ? 0 : 1;
    return tick;
}

int EnrollmentRingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : tickCount;
}

QVariant EnrollmentRingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= tickCount)
        return {};
    const int i = index.row();
    const Tick t = tick(i);
    switch (role) {
    case angleRole: return tickAngle(i);
    case colorRole: return t.color;
    case lengthRole: return t.length;
    case thicknessRole: return t.thickness;
    case opacityRole: return t.opacity;
    case litRole: return t.lit;
    // A newly lit sector lights as a quick wave; completion runs once around the ring.
    case litDelayRole: return (i % 10) * 8;
    case completionDelayRole: return i * 4;
    default: return {};
    }
}

QHash<int, QByteArray> EnrollmentRingModel::roleNames() const
{
    return {{angleRole, "angle"}, {colorRole, "tickColor"}, {lengthRole, "tickLength"},
            {thicknessRole, "tickThickness"}, {opacityRole, "tickOpacity"}, {litRole, "lit"},
            {litDelayRole, "litDelayMs"}, {completionDelayRole, "completionDelayMs"}};
}

void EnrollmentRingModel::changed()
{
    Q_EMIT dataChanged(index(0), index(tickCount - 1));
    Q_EMIT inputsChanged();
}

void EnrollmentRingModel::setCapturedPoses(const QStringList &poses)
{
    if (m_capturedPoses == poses)
        return;
    m_capturedPoses = poses;
    changed();
}

void EnrollmentRingModel::setEnrollmentComplete(bool complete)
{
    if (m_enrollmentComplete == complete)
        return;
    m_enrollmentComplete = complete;
    changed();
}

void EnrollmentRingModel::setHasHeadTurn(bool value)
{
    if (m_hasHeadTurn == value)
        return;
    m_hasHeadTurn = value;
    changed();
}

void EnrollmentRingModel::setHeadTurnAngle(qreal value)
{
    if (qFuzzyCompare(m_headTurnAngle, value))
        return;
    m_headTurnAngle = value;
    changed();
}

void EnrollmentRingModel::setHeadTurnProgress(qreal value)
{
    if (qFuzzyCompare(m_headTurnProgress, value))
        return;
    m_headTurnProgress = value;
    changed();
}

void EnrollmentRingModel::setPulseTick(int tick)
{
    if (m_pulseTick == tick)
        return;
    const bool first = !m_pulseTick.has_value();
    m_pulseTick = tick;
    if (first) {
        Q_EMIT inputsChanged();
        return;
    }
    ++m_activePulses;
    std::erase_if(m_pulseEnds, [](const ScheduledTask &task) { return !task.isActive(); });
    m_pulseEnds.push_back(m_scheduler.after(pulseDuration, [this] {
        --m_activePulses;
        changed();
    }));
    changed();
}
