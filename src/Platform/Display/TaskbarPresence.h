#pragma once

// How the application presents itself: tray-only has no taskbar entry and no window of its own in
// front; with an entry, its windows show in the taskbar.
enum class TaskbarPresence { withEntry, trayOnly };
