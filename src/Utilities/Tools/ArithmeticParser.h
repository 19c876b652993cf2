#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Evaluates the calculator's expressions: decimal numbers, + - * / with the usual precedence,
// parentheses and unary signs, in double precision. One parser per expression.
class ArithmeticParser {
public:
    static constexpr int maximumCharacters = 256;
    static constexpr int maximumDepth = 31;

    explicit ArithmeticParser(const QString &text);

    // A finite value when the whole expression parses; no value otherwise.
    static std::optional<double> evaluate(const QString &text);

    std::optional<double> sum();
    std::optional<double> product();
    std::optional<double> atom();

    const QStringList &characters() const { return m_characters; }
    qsizetype position() const { return m_position; }

private:
    bool at(const char *character) const;

    QStringList m_characters;  // grapheme clusters, white space removed
    qsizetype m_position = 0;
    int m_depth = 0;           // atoms open at the moment
};
