#pragma once

#include "AlignmentTier.h"
#include "LivenessCue.h"
#include "LivenessDecision.h"
#include "LivenessMode.h"

#include <QMap>
#include <QString>

#include <optional>

// Every number and decision text the face lab shows, in one place so that each is tested once.
namespace FaceLabFormats {

// The em dash shown for a value that is absent.
QString absent();
// A fraction as a whole percentage: 0.573 reads "57%".
QString percent(double fraction);
QString percent(std::optional<double> fraction);
// Signed with three decimals ("+0.120", "-1.000"), or the dash.
QString signed3(std::optional<double> value);
// Signed with two decimals, for head angles in radians.
QString signed2(std::optional<double> value);
// "%.3f" and "%.2f" without a forced sign.
QString fixed3(double value);
QString fixed2(double value);
// A pixel width with its fraction dropped: 312.8 reads "312px".
QString pixels(double width);

QString alignmentTier(AlignmentTier tier);
QString cueName(LivenessCue cue);
QString cueHelp(LivenessCue cue);
bool isConfirmCue(LivenessCue cue);
QString modeDescription(LivenessMode mode);

// The decision strip: its text and colour name ("green", "red" or "secondary").
QString decisionText(const LivenessDecision &decision);
QString decisionColor(const LivenessDecision &decision);

// "key +0.123  other -0.500", sorted by key; empty without ratios.
QString ratiosLine(const QMap<QString, double> &ratios);

// "1 sample", "2 samples", as the Enroll list writes counts.
QString sampleCount(qsizetype count);

} // namespace FaceLabFormats
