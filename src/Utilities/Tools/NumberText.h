#pragma once

#include <QString>

#include <optional>
#include <string_view>

// Numbers typed into the work tools are read and written the same way whatever locale the
// process runs in: a POSIX decimal point, and the whole text must be one number.
namespace NumberText {

// The C library's text-to-double conversion in the POSIX locale over the entire text. Empty
// text, or text that begins with white space, is not a number.
std::optional<double> parse(std::string_view text);
std::optional<double> parse(const QString &text);

// printf's "%.12g" in the POSIX locale: at most 12 significant digits, no trailing zeros.
QString formatG12(double value);

} // namespace NumberText
