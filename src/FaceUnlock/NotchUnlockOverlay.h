#pragma once

#include "UnlockOverlay.h"

class NotchOverlayController;

// The unlock coordinator's view of the notch overlay controller.
class NotchUnlockOverlay final : public UnlockOverlay {
    Q_OBJECT
public:
    explicit NotchUnlockOverlay(NotchOverlayController &controller, QObject *parent = nullptr);

    Phase phase() const override;
    bool isArmed() const override;
    void arm(std::function<void()> onActivate) override;
    void beginScanning() override;
    void finish(bool success) override;
    void disarm() override;

private:
    NotchOverlayController &m_controller;
};
