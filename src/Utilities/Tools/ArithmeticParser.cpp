#include "ArithmeticParser.h"

#include "NumberText.h"
#include "UnicodeText.h"

#include <cmath>

ArithmeticParser::ArithmeticParser(const QString &text)
{
    for (const QString &character : UnicodeText::graphemes(text))
        if (!UnicodeText::isWhitespace(character))
            m_characters.append(character);
}

std::optional<double> ArithmeticParser::evaluate(const QString &text)
{
    ArithmeticParser parser(text);
    if (parser.m_characters.isEmpty() || parser.m_characters.size() > maximumCharacters)
        return std::nullopt;
    const auto value = parser.sum();
    if (!value || parser.m_position != parser.m_characters.size() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool ArithmeticParser::at(const char *character) const
{
    return m_position < m_characters.size() && m_characters.at(m_position) == QLatin1String(character);
}

std::optional<double> ArithmeticParser::sum()
{
    auto value = product();
    if (!value)
        return std::nullopt;
    while (at("+") || at("-")) {
        const bool adding = at("+");
        ++m_position;
        const auto next = product();
        if (!next)
            return std::nullopt;
        *value = adding ? *value + *next : *value - *next;
    }
    return value;
}

std::optional<double> ArithmeticParser::product()
{
    auto value = atom();
    if (!value)
        return std::nullopt;
    while (at("*") || at("/")) {
        const bool multiplying = at("*");
        ++m_position;
        const auto next = atom();
        if (!next)
            return std::nullopt;
        if (multiplying) {
            *value = *value * *next;
        } else {
            if (*next == 0.0)
                return std::nullopt;
            *value = *value / *next;
        }
    }
    return value;
}

std::optional<double> ArithmeticParser::atom()
{
    if (++m_depth > maximumDepth) {
        --m_depth;
        return std::nullopt;
    }
    struct DepthGuard {
        int &depth;
        ~DepthGuard() { --depth; }
    } guard{m_depth};

    if (m_position >= m_characters.size())
        return std::nullopt;
    if (at("+")) {
        ++m_position;
        return atom();
    }
    if (at("-")) {
        ++m_position;
        const auto value = atom();
        if (!value)
            return std::nullopt;
        return -*value;
    }
    if (at("(")) {
        ++m_position;
        const auto value = sum();
        if (!value || !at(")"))
            return std::nullopt;
        ++m_position;
        return value;
    }
    QString run;
    while (m_position < m_characters.size()
           && (UnicodeText::isNumeric(m_characters.at(m_position)) || m_characters.at(m_position) == QLatin1String("."))) {
        run += m_characters.at(m_position);
        ++m_position;
    }
    if (run.isEmpty())
        return std::nullopt;
    return NumberText::parse(run);
}
