#include "LivenessCue.h"

#include <array>

namespace {
struct CueName {
    LivenessCue cue;
    const char *raw;
    const char *label;
};

constexpr std::array<CueName, 5> kCueNames{{
    {LivenessCue::glossGlare, "glossGlare", "Gloss/glare"},
    {LivenessCue::deviceDetected, "deviceDetected", "Device detected"},
    {LivenessCue::flatVs3D, "flatVs3D", "Flat vs 3D"},
    {LivenessCue::depthPose, "depthPose", "Depth/pose"},
    {LivenessCue::blink, "blink", "Blink"},
}};
} // namespace

namespace LivenessCues {

QString valueOf(LivenessCue cue)
{
    for (const CueName &name : kCueNames)
        if (name.cue == cue)
            return QString::fromLatin1(name.raw);
    return {};
}

QString label(LivenessCue cue)
{
    for (const CueName &name : kCueNames)
        if (name.cue == cue)
            return QString::fromUtf8(name.label);
    return {};
}

std::optional<LivenessCue> fromValue(const QString &raw)
{
    for (const CueName &name : kCueNames)
        if (raw == QLatin1String(name.raw))
            return name.cue;
    return std::nullopt;
}

const QList<LivenessCue> &allCases()
{
    static const QList<LivenessCue> cases = [] {
        QList<LivenessCue> all;
        for (const CueName &name : kCueNames)
            all.append(name.cue);
        return all;
    }();
    return cases;
}

} // namespace LivenessCues
