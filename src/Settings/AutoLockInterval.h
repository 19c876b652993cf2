#pragma once

#include <QList>

#include <optional>

// Raw value: a number of days; 0 is never.
enum class AutoLockInterval { sevenDays = 7, fourteenDays = 14, thirtyDays = 30, never = 0 };

namespace AutoLockIntervals {
int valueOf(AutoLockInterval interval);
std::optional<AutoLockInterval> fromValue(qint64 days);
const QList<AutoLockInterval> &allCases();
double sliderIndex(AutoLockInterval interval);
AutoLockInterval fromSliderIndex(double sliderIndex);
// Seconds of inactivity before the session key is dropped; none for never.
std::optional<qint64> seconds(AutoLockInterval interval);
} // namespace AutoLockIntervals
