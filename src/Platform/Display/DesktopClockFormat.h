#pragma once

// The hour style of the clock the desktop itself shows, where the desktop says: GNOME's top bar
// follows its interface setting clock-format ("24h" or "12h"). Elsewhere nothing is known.
namespace DesktopClockFormat {
enum class Hours { unknown, twelve, twentyFour };
Hours desktopHours();
}
