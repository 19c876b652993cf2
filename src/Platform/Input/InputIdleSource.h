#pragma once

#include <optional>

// Seconds since the last keyboard or pointer input of the session, none when unknown.
class InputIdleSource {
public:
    virtual ~InputIdleSource() = default;
    virtual std::optional<double> secondsSinceLastInput() = 0;

    // The X11 screen-saver extension where an X display is reachable; unknown elsewhere.
    static InputIdleSource &shared();
};
