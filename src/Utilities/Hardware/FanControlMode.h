#pragma once

#include <QList>
#include <QString>

#include <optional>

enum class FanControlMode { automatic, custom, turbo };  // `auto` is a C++ keyword

namespace FanControlModes {
QString valueOf(FanControlMode mode);
std::optional<FanControlMode> fromValue(const QString &raw);
const QList<FanControlMode> &allCases();
QString title(FanControlMode mode);
QString icon(FanControlMode mode);  // symbol name
} // namespace FanControlModes
