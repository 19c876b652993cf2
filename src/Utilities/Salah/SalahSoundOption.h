#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sounds a prayer alert can make. The raw value is both the text shown and the stored value.
enum class SalahSoundOption { adhan, softChime, gentleBell, systemSound, mute };

namespace SalahSoundOptions {
QString valueOf(SalahSoundOption option);  // also the identity
std::optional<SalahSoundOption> fromValue(const QString &raw);  // exact, case-sensitive
const QList<SalahSoundOption> &allCases();
QString icon(SalahSoundOption option);  // symbol name
} // namespace SalahSoundOptions
