#pragma once

#include "ShellOverlay.h"

class NotchOverlayController;

// The shell's view of the notch overlay controller.
class NotchShellOverlay : public ShellOverlay {
public:
    explicit NotchShellOverlay(NotchOverlayController &controller) : m_controller(controller) {}

    void presentUtilities(bool takeFocus) override;
    void enableUtilityHover() override;
    bool isShowingOnboarding() const override;
    void disarm() override;

private:
    NotchOverlayController &m_controller;
};
