#pragma once

#include <QList>
#include <QString>

#include <optional>

// The Asr schools: Asr begins when a shadow is shadowFactor times its object's length beyond the
// noon shadow. The raw value is the stored value.
enum class AsrJurisprudence { standard, hanafi };

namespace AsrJurisprudences {
QString valueOf(AsrJurisprudence school);  // also the identity
std::optional<AsrJurisprudence> fromValue(const QString &raw);
const QList<AsrJurisprudence> &allCases();
double shadowFactor(AsrJurisprudence school);
QString shortTitle(AsrJurisprudence school);
} // namespace AsrJurisprudences
