#include "ArithmeticParser.h"
#include "DailyWorkToolsModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString invalid = QStringLiteral("Enter a valid arithmetic expression. Division by zero is not allowed.");

QString nested(int pairs, const QString &inner)
{
    return QString(pairs, QLatin1Char('(')) + inner + QString(pairs, QLatin1Char(')'));
}

} // namespace

TEST(ArithmeticParser, grammarPrecedenceSignsAndLimits)
{
    struct Row { const char *tag; QString expression; std::optional<double> value; };
    const Row rows[] = {
        {"parentheses", QStringLiteral("(12 + 8) * 3"), 60},
        {"precedence", QStringLiteral("2+3*4"), 14},
        {"division is left-associative", QStringLiteral("8/2/2"), 2},
        {"subtraction is left-associative", QStringLiteral("10-4-3"), 3},
        {"unary minus first", QStringLiteral("-2*3"), -6},
        {"unary minus after operator", QStringLiteral("2*-3"), -6},
        {"double minus", QStringLiteral("--2"), 2},
        {"unary plus", QStringLiteral("+5"), 5},
        {"negated group", QStringLiteral("-(1+2)"), -3},
        {"white space is removed first", QStringLiteral("1 2 + 3"), 15},
        {"other white space too", QStringLiteral("1\u00a02\t+\n3"), 15},
        {"division by zero", QStringLiteral("5/0"), std::nullopt},
        {"division by computed zero", QStringLiteral("5/(2-2)"), std::nullopt},
        {"division by negative zero", QStringLiteral("5/-0"), std::nullopt},
        {"zero divided", QStringLiteral("0/5"), 0},
        {"implicit product leaves a character", QStringLiteral("2(3)"), std::nullopt},
        {"missing closing parenthesis", QStringLiteral("(2+3"), std::nullopt},
        {"dangling operator", QStringLiteral("2+"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"only spaces", QStringLiteral("   "), std::nullopt},
        {"caret", QStringLiteral("2^3"), std::nullopt},
        {"percent", QStringLiteral("10%"), std::nullopt},
        {"letter", QStringLiteral("3x4"), std::nullopt},
        {"no exponent syntax", QStringLiteral("1e3"), std::nullopt},
        {"leading dot", QStringLiteral(".5"), 0.5},
        {"trailing dot", QStringLiteral("5."), 5},
        {"two dots", QStringLiteral("1.2.3"), std::nullopt},
        {"lone dot", QStringLiteral("."), std::nullopt},
        {"numeric but not an ASCII digit", QStringLiteral("\u0663+1"), std::nullopt},
        {"fraction character", QStringLiteral("\u00bd"), std::nullopt},
        {"sign with a combining mark is no operator", QStringLiteral("2+\u03013"), std::nullopt},
        {"30 nested pairs", nested(30, QStringLiteral("7")), 7},
        {"31 nested pairs", nested(31, QStringLiteral("7")), std::nullopt},
        // Each character adds at most one decimal place, so no expression within the length limit
        // reaches infinity: the longest number is the largest value, and an overflowing product
        // is too long to be read.
        {"the largest value within the length limit", QString(256, QLatin1Char('9')), 1e256},
        {"overflowing product is past the length limit", QString(200, QLatin1Char('9')) + QStringLiteral("*") + QString(200, QLatin1Char('9')), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto value = ArithmeticParser::evaluate(row.expression);
        EXPECT_EQ(value.has_value(), row.value.has_value());
        if (value && row.value) {
            EXPECT_DOUBLE_EQ(*value, *row.value);
        }
    }
}

TEST(ArithmeticParser, characterLimitCountsAfterWhiteSpaceRemoval)
{
    // 128 ones joined by 127 plus signs: 255 characters.
    QStringList ones(128, QStringLiteral("1"));
    const QString at255 = ones.join(QLatin1Char('+'));
    ASSERT_EQ(at255.size(), 255);
    EXPECT_EQ(ArithmeticParser::evaluate(at255), 128.0);
    EXPECT_EQ(ArithmeticParser::evaluate(at255 + QStringLiteral("0")), 137.0);  // 256 characters
    EXPECT_FALSE(ArithmeticParser::evaluate(at255 + QStringLiteral("+1")));     // 257
    EXPECT_EQ(ArithmeticParser::evaluate(QString(300, QLatin1Char(' ')) + at255), 128.0);
}

TEST(ArithmeticParser, negatingZeroKeepsTheSign)
{
    const auto value = ArithmeticParser::evaluate(QStringLiteral("-(0)"));
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::signbit(*value));
    EXPECT_EQ(DailyWorkToolsModel::calculatorResult(QStringLiteral("-(0)")), QStringLiteral("-0"));
}

TEST(Calculator, resultTexts)
{
    struct Row { QString expression; QString shown; };
    const Row rows[] = {
        {QStringLiteral("(12 + 8) * 3"), QStringLiteral("60")},
        {QStringLiteral("0.1 + 0.2"), QStringLiteral("0.3")},
        {QStringLiteral("10/4"), QStringLiteral("2.5")},
        {QStringLiteral("1/3"), QStringLiteral("0.333333333333")},
        {QStringLiteral("2/0"), invalid},
        {QString(), invalid},
        {QStringLiteral("123456789*1000000"), QStringLiteral("1.23456789e+14")}, {QStringLiteral("123456789*1000"), QStringLiteral("123456789000")},
        {QStringLiteral("1234567890123*1000"), QStringLiteral("1.23456789012e+15")},
        {QStringLiteral("1/3000000"), QStringLiteral("3.33333333333e-07")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expression.toStdString());
        EXPECT_EQ(DailyWorkToolsModel::calculatorResult(row.expression), row.shown);
    }
    EXPECT_EQ(*ArithmeticParser::evaluate(QStringLiteral("0.1+0.2")), 0.30000000000000004);
}
