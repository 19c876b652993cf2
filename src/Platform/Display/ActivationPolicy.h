#pragma once

// How the application presents itself: an accessory has no taskbar entry and no window of its
// own in front; a regular application shows its windows with a taskbar entry.
enum class ActivationPolicy { regular, accessory };
