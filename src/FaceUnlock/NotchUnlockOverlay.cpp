#include "NotchUnlockOverlay.h"

#include "NotchOverlayController.h"

NotchUnlockOverlay::NotchUnlockOverlay(NotchOverlayController &controller, QObject *parent)
    : UnlockOverlay(parent), m_controller(controller)
{
    connect(&m_controller, &NotchOverlayController::phaseChanged, this, &UnlockOverlay::phaseChanged);
}

UnlockOverlay::Phase NotchUnlockOverlay::phase() const
{
    switch (m_controller.phase()) {
    case NotchOverlayController::Phase::closed: return Phase::closed;
    case NotchOverlayController::Phase::scanning: return Phase::scanning;
    default: return Phase::busy;
    }
}

bool NotchUnlockOverlay::isArmed() const
{
    return m_controller.isArmed();
}

void NotchUnlockOverlay::arm(std::function<void()> onActivate)
{
    m_controller.arm(std::move(onActivate));
}

void NotchUnlockOverlay::beginScanning()
{
    m_controller.beginScanning();
}

void NotchUnlockOverlay::finish(bool success)
{
    m_controller.finish(success);
}

void NotchUnlockOverlay::disarm()
{
    m_controller.disarm();
}
