#include "EnrollmentSweepOverlayModel.h"

#include "OnboardingController.h"

EnrollmentSweepOverlayModel::EnrollmentSweepOverlayModel(OnboardingController &controller, Scheduler &scheduler,
                                                         QObject *parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_scheduler(scheduler)
{
    using C = EnrollmentCaptureSession;
    for (auto signal :
         {&C::currentPoseIndexChanged, &C::guideVisibleChanged, &C::isTooFarChanged, &C::showCheckmarkChanged})
        connect(&controller.capture(), signal, this, &EnrollmentSweepOverlayModel::reevaluate);
    m_lastDirection = direction();
    m_lastCanPlay = canPlay();
    // Shown once with the state of that moment.
    schedule();
}

void EnrollmentSweepOverlayModel::setPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    reevaluate();
}

std::optional<EnrollmentSweepDirection> EnrollmentSweepOverlayModel::direction() const
{
    if (!m_controller)
        return std::nullopt;
    const auto pose = EnrollmentPoses::fromIndex(m_controller->capture().currentPoseIndex());
    return pose ? EnrollmentSweepDirections::fromPose(*pose) : std::nullopt;
}

bool EnrollmentSweepOverlayModel::canPlay() const
{
    if (!m_isPresented || !m_controller)
        return false;
    const EnrollmentCaptureSession &capture = m_controller->capture();
    return capture.guideVisible() && !capture.isTooFar() && !capture.showCheckmark();
}

QString EnrollmentSweepOverlayModel::playingDirectionName() const
{
    return m_playing ? EnrollmentSweepDirections::valueOf(*m_playing) : QString();
}

void EnrollmentSweepOverlayModel::reevaluate()
{
    const auto newDirection = direction();
    const bool allowed = canPlay();
    const bool directionChanged = newDirection != m_lastDirection;
    const bool becameAllowed = allowed && !m_lastCanPlay;
    const bool canPlayChangedNow = allowed != m_lastCanPlay;
    m_lastDirection = newDirection;
    m_lastCanPlay = allowed;
    if (canPlayChangedNow)
        Q_EMIT canPlayChanged();
    if (directionChanged || becameAllowed || !allowed)
        schedule();
}

void EnrollmentSweepOverlayModel::schedule()
{
    m_playTask.cancel();
    setPlaying(std::nullopt);
    const auto target = direction();
    if (!canPlay() || !target)
        return;
    m_playTask = m_scheduler.after(startDelay, [this, target] { setPlaying(target); });
}

void EnrollmentSweepOverlayModel::setPlaying(std::optional<EnrollmentSweepDirection> direction)
{
    if (m_playing == direction)
        return;
    m_playing = direction;
    Q_EMIT playingDirectionChanged();
}
