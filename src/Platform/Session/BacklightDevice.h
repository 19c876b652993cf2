#pragma once

#include <optional>

// One dimmable light: the main display's backlight or the built-in keyboard's. Whether it can be
// read or set is settled when the device is made.
class BacklightDevice {
public:
    virtual ~BacklightDevice() = default;

    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    // The level 0 to 1 (not limited here), or nothing when this reading failed.
    virtual std::optional<float> readLevel() = 0;
    // Fire and forget: the outcome is not reported.
    virtual void writeLevel(float level) = 0;

    // The first display backlight and the keyboard backlight LED of this machine.
    static BacklightDevice &sharedDisplay();
    static BacklightDevice &sharedKeyboard();
};
