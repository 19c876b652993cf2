#include "NumberText.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace NumberText {

namespace {

locale_t posixLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isLeadingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::optional<double> parse(std::string_view text)
{
    if (text.empty() || isLeadingSpace(text.front()))
        return std::nullopt;
    // strtod needs a terminated string; an inner NUL must not end the number early.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string copy(text);
    char *end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, posixLocale());
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

std::optional<double> parse(const QString &text)
{
    return parse(std::string_view(text.toStdString()));
}

QString formatG12(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace NumberText
