#pragma once

#include "EnrollmentSweepDirection.h"
#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class OnboardingController;

// The live guidance sweep of the capture: which direction plays. A new pose direction (or the
// sweep being allowed again) clears the sweep and starts that direction's 0.36 s later; it is
// allowed while presented, the guide is shown, the face is near enough and no check mark shows.
class EnrollmentSweepOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sweep window")

    // Empty while nothing plays.
    Q_PROPERTY(QString playingDirection READ playingDirectionName NOTIFY playingDirectionChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY canPlayChanged)
    Q_PROPERTY(int directionFadeMs READ directionFadeMs CONSTANT)
    Q_PROPERTY(int showFadeMs READ showFadeMs CONSTANT)
    Q_PROPERTY(int hideFadeMs READ hideFadeMs CONSTANT)

public:
    static constexpr Duration startDelay = std::chrono::milliseconds(360);

    EnrollmentSweepOverlayModel(OnboardingController &controller, Scheduler &scheduler, QObject *parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    void setPresented(bool presented);
    std::optional<EnrollmentSweepDirection> direction() const;
    bool canPlay() const;
    std::optional<EnrollmentSweepDirection> playingDirection() const { return m_playing; }
    QString playingDirectionName() const;
    OnboardingController *controller() const { return m_controller; }
    int directionFadeMs() const { return 250; }
    int showFadeMs() const { return 500; }
    int hideFadeMs() const { return 350; }

Q_SIGNALS:
    void playingDirectionChanged();
    void canPlayChanged();

private:
    void reevaluate();
    void schedule();
    void setPlaying(std::optional<EnrollmentSweepDirection> direction);

    QPointer<OnboardingController> m_controller;
    Scheduler &m_scheduler;
    bool m_isPresented = false;
    bool m_lastCanPlay = false;
    std::optional<EnrollmentSweepDirection> m_lastDirection;
    std::optional<EnrollmentSweepDirection> m_playing;
    ScheduledTask m_playTask;
};
