#pragma once

#include <QString>
#include <QStringList>

// The everyday unit converter: lengths, temperatures and data sizes.
namespace UnitConverter {

inline const QString length = QStringLiteral("Length");
inline const QString temperature = QStringLiteral("Temperature");
inline const QString data = QStringLiteral("Data");

QStringList categories();
QStringList units(const QString &category);

// The text shown for converting `input` (as typed) from `source` to `target` in `category`:
// the result with its unit, or one of the converter's messages.
QString convert(const QString &input, const QString &category, const QString &source, const QString &target);

} // namespace UnitConverter
