#pragma once

// What the application shell asks of the notch overlay.
class ShellOverlay {
public:
    virtual ~ShellOverlay() = default;
    // Opens the utility island pinned.
    virtual void presentUtilities(bool takeFocus) = 0;
    // Lets resting the pointer on the notch open the island.
    virtual void enableUtilityHover() = 0;
    // An onboarding flow is on screen.
    virtual bool isShowingOnboarding() const = 0;
    virtual void disarm() = 0;
};
