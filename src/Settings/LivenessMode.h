#pragma once

#include <QList>
#include <QString>

#include <optional>

// How strict the liveness check is: light accepts after a few frames unless a denying cue fires,
// heavy also waits for a confirming cue.
enum class LivenessMode { light, heavy };

namespace LivenessModes {
QString valueOf(LivenessMode mode);
std::optional<LivenessMode> fromValue(const QString &raw);
const QList<LivenessMode> &allCases();
} // namespace LivenessModes
