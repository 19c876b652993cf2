#pragma once

#include <QObject>

#include <functional>

// What the unlock coordinator drives of the notch overlay.
class UnlockOverlay : public QObject {
    Q_OBJECT
public:
    // The overlay's phases that matter here; every other phase (a result, a collapse, the island,
    // onboarding) is `busy`.
    enum class Phase { closed, scanning, busy };

    using QObject::QObject;
    virtual Phase phase() const = 0;
    virtual bool isArmed() const = 0;
    // Shows the armed lock-screen notch; onActivate runs when the user activates it.
    virtual void arm(std::function<void()> onActivate) = 0;
    // Scanning with the configured animation, ending on its own after the scan length.
    virtual void beginScanning() = 0;
    // Shows the result, holds it and collapses; closed only after the collapse.
    virtual void finish(bool success) = 0;
    virtual void disarm() = 0;

Q_SIGNALS:
    void phaseChanged();
};
