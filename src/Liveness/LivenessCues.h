#pragma once

#include "CueReading.h"
#include "GeometryLivenessResult.h"
#include "LivenessCue.h"
#include "LivenessFrame.h"

#include <QList>

#include <map>

// One reading per cue for the current window, the newest frame being the window's last.
namespace LivenessCues {

std::map<LivenessCue, CueReading> readings(const QList<LivenessFrame> &window,
                                           const GeometryLivenessResult &geometry);
// A large, concentrated highlight counts fully; scattered shine at most 30 %.
CueReading glossGlare(const LivenessFrame *newest);

} // namespace LivenessCues
