#pragma once

#include "BrimletSettings.h"
#include "Scheduler.h"
#include "UnlockOverlay.h"

#include <QStringList>

// An overlay with the real one's timing: a scan ends on its own after the scan length and
// collapses; a result holds 1.7 s (success) or 5 s (failure); every collapse takes 0.7 s, and
// only then is the phase closed again. Records the calls it gets.
class FakeUnlockOverlay : public UnlockOverlay {
    Q_OBJECT
public:
    FakeUnlockOverlay(Scheduler &scheduler, BrimletSettings &settings) : m_scheduler(scheduler), m_settings(settings) {}

    Phase phase() const override { return m_phase; }
    bool isArmed() const override { return m_armed; }
    void arm(std::function<void()> onActivate) override
    {
        calls << QStringLiteral("arm");
        m_armed = true;
        m_onActivate = std::move(onActivate);
        m_timer.cancel();
        setPhase(Phase::closed);
    }
    void beginScanning() override
    {
        calls << QStringLiteral("beginScanning");
        setPhase(Phase::scanning);
        m_timer = m_scheduler.after(std::chrono::seconds(m_settings.faceDetectionSeconds()), [this] {
            if (m_phase == Phase::scanning)
                collapse();
        });
    }
    void finish(bool success) override
    {
        calls << QString::fromLatin1(success ? "finish(success)" : "finish(failure)");
        setPhase(Phase::busy);
        m_showingResult = true;
        m_timer = m_scheduler.after(std::chrono::milliseconds(success ? 1700 : 5000), [this] { collapse(); });
    }
    void disarm() override
    {
        calls << QStringLiteral("disarm");
        m_armed = false;
        if (!m_showingResult) {
            m_timer.cancel();
            setPhase(Phase::closed);
        }
    }

    // The user hovers or clicks the armed notch.
    void activate()
    {
        if (m_armed && m_onActivate)
            m_onActivate();
    }
    void setPhaseForTest(Phase phase) { setPhase(phase); }

    QStringList calls;

private:
    void collapse()
    {
        setPhase(Phase::busy);
        m_timer = m_scheduler.after(std::chrono::milliseconds(700), [this] {
            m_showingResult = false;
            setPhase(Phase::closed);
        });
    }
    void setPhase(Phase phase)
    {
        if (m_phase == phase)
            return;
        m_phase = phase;
        Q_EMIT phaseChanged();
    }

    Scheduler &m_scheduler;
    BrimletSettings &m_settings;
    Phase m_phase = Phase::closed;
    bool m_armed = false;
    bool m_showingResult = false;
    std::function<void()> m_onActivate;
    ScheduledTask m_timer;
};
