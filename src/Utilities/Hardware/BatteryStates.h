#pragma once

// Where the machine draws its power from, as its power-source description states it.
enum class PowerSourceKind {
    noBattery,
    powerAdapter,
    battery,
    // The description names no state.
    unreported,
    // A state other than the adapter or the battery, kept by its own name.
    other,
};

// The system's health estimate for the battery.
enum class BatteryHealthState {
    noBattery,
    // The description carries no estimate, or one of no known grade.
    unreported,
    good,
    fair,
    poor,
};
