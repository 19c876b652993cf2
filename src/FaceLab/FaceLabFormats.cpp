#include "FaceLabFormats.h"

#include <QStringList>

#include <cmath>

namespace FaceLabFormats {

QString absent()
{
    return QStringLiteral("—");
}

QString percent(double fraction)
{
    return QString::asprintf("%.0f%%", fraction * 100.0);
}

QString percent(std::optional<double> fraction)
{
    return fraction ? percent(*fraction) : absent();
}

QString signed3(std::optional<double> value)
{
    return value ? QString::asprintf("%+.3f", *value) : absent();
}

QString signed2(std::optional<double> value)
{
    return value ? QString::asprintf("%+.2f", *value) : absent();
}

QString fixed3(double value)
{
    return QString::asprintf("%.3f", value);
}

QString fixed2(double value)
{
    return QString::asprintf("%.2f", value);
}

QString pixels(double width)
{
    // Truncated, not rounded: the crop is as wide as its whole pixels.
    return QString::number(static_cast<qint64>(std::trunc(width))) + QStringLiteral("px");
}

QString alignmentTier(AlignmentTier tier)
{
    switch (tier) {
    case AlignmentTier::fivePoint: return QStringLiteral("5-point");
    case AlignmentTier::twoPoint: return QStringLiteral("2-point (eyes only)");
    case AlignmentTier::paddedCrop: return QStringLiteral("padded crop (no alignment)");
    }
    return {};
}

QString cueName(LivenessCue cue)
{
    return LivenessCues::label(cue);
}

QString cueHelp(LivenessCue cue)
{
    switch (cue) {
    case LivenessCue::glossGlare:
        return QStringLiteral("Large flat specular highlight — glass/screen glare rather than skin's small scattered shine.");
    case LivenessCue::deviceDetected:
        return QStringLiteral("A device-shaped rectangle overlaps the face — a phone or tablet held up.");
    case LivenessCue::flatVs3D:
        return QStringLiteral("Held-out nose points miss the plane fit — the face has real depth.");
    case LivenessCue::depthPose:
        return QStringLiteral("Nose offset tracks head yaw — the nose sits off the eye plane, so this isn't flat.");
    case LivenessCue::blink:
        return QStringLiteral("Eye aspect ratio dipped and recovered — a photo cannot blink.");
    }
    return {};
}

bool isConfirmCue(LivenessCue cue)
{
    return cue == LivenessCue::flatVs3D || cue == LivenessCue::depthPose || cue == LivenessCue::blink;
}

QString modeDescription(LivenessMode mode)
{
    if (mode == LivenessMode::heavy)
        return QStringLiteral("Heavy: a deny cue fails the scan; at least one confirm cue must fire before it can pass.");
    return QStringLiteral("Light: only the deny cues run. Anything not actively rejected is treated as live.");
}

QString decisionText(const LivenessDecision &decision)
{
    switch (decision.kind()) {
    case LivenessDecision::Kind::confirmed:
        if (const auto cue = decision.cue())
            return QStringLiteral("Live — confirmed by ") + cueName(*cue);
        return QStringLiteral("Live — auto-confirmed (Light mode)");
    case LivenessDecision::Kind::denied:
        return QStringLiteral("Spoof — denied by ") + cueName(*decision.cue());
    case LivenessDecision::Kind::pending:
        break;
    }
    return QStringLiteral("Pending — nothing decided yet");
}

QString decisionColor(const LivenessDecision &decision)
{
    switch (decision.kind()) {
    case LivenessDecision::Kind::confirmed: return QStringLiteral("green");
    case LivenessDecision::Kind::denied: return QStringLiteral("red");
    case LivenessDecision::Kind::pending: break;
    }
    return QStringLiteral("secondary");
}

QString ratiosLine(const QMap<QString, double> &ratios)
{
    // QMap iterates in ascending key order.
    QStringList parts;
    for (auto it = ratios.cbegin(); it != ratios.cend(); ++it)
        parts.append(it.key() + QLatin1Char(' ') + QString::asprintf("%+.3f", it.value()));
    return parts.join(QStringLiteral("  "));
}

QString sampleCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" sample") : QStringLiteral(" samples"));
}

} // namespace FaceLabFormats
