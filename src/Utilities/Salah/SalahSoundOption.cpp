#include "SalahSoundOption.h"

#include <array>

namespace {

struct SoundRow {
    SalahSoundOption option;
    const char16_t *raw;
    const char16_t *icon;
};

constexpr std::array<SoundRow, 5> soundRows{{
    {SalahSoundOption::adhan, u"Adhan Melody", u"speaker.wave.3.fill"},
    {SalahSoundOption::softChime, u"Soft Chime", u"bell.badge.fill"},
    {SalahSoundOption::gentleBell, u"Gentle Bell", u"bell.fill"},
    {SalahSoundOption::systemSound, u"System Alert", u"speaker.wave.1.fill"},
    {SalahSoundOption::mute, u"Mute (Silent)", u"speaker.slash.fill"},
}};

} // namespace

namespace SalahSoundOptions {

QString valueOf(SalahSoundOption option)
{
    return QString::fromUtf16(soundRows[std::size_t(option)].raw);
}

std::optional<SalahSoundOption> fromValue(const QString &raw)
{
    for (const SoundRow &r : soundRows) {
        if (raw == QString::fromUtf16(r.raw))
            return r.option;
    }
    return std::nullopt;
}

const QList<SalahSoundOption> &allCases()
{
    static const QList<SalahSoundOption> cases{SalahSoundOption::adhan, SalahSoundOption::softChime,
                                               SalahSoundOption::gentleBell, SalahSoundOption::systemSound,
                                               SalahSoundOption::mute};
    return cases;
}

QString icon(SalahSoundOption option)
{
    return QString::fromUtf16(soundRows[std::size_t(option)].icon);
}

} // namespace SalahSoundOptions
