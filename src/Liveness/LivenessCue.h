#pragma once

#include <QList>
#include <QString>

#include <optional>

// The five liveness cues, in the order of every loop over them: two deny, three confirm.
enum class LivenessCue { glossGlare, deviceDetected, flatVs3D, depthPose, blink };

namespace LivenessCues {
QString valueOf(LivenessCue cue);
// The name people read, e.g. "Flat vs 3D".
QString label(LivenessCue cue);
std::optional<LivenessCue> fromValue(const QString &raw);
const QList<LivenessCue> &allCases();
} // namespace LivenessCues
