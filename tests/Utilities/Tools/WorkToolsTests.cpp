#include "DailyWorkToolsModel.h"
#include "NumberText.h"
#include "TextTools.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(UnitConverter, conversionsAndMessages)
{
    struct Row { const char *tag; QString input; QString category; QString from; QString to; QString shown; };
    const QString length = UnitConverter::length;
    const QString temperature = UnitConverter::temperature;
    const QString data = UnitConverter::data;
    const Row rows[] = {
        {"initial pair", QStringLiteral("1"), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("3.28083989501 ft")},
        {"miles", QStringLiteral("1"), length, QStringLiteral("mi"), QStringLiteral("km"), QStringLiteral("1.609344 km")},
        {"binary sizes", QStringLiteral("1"), data, QStringLiteral("GiB"), QStringLiteral("MiB"), QStringLiteral("1024 MiB")},
        {"decimal to binary", QStringLiteral("1000"), data, QStringLiteral("KB"), QStringLiteral("KiB"), QStringLiteral("976.5625 KiB")},
        {"boiling point", QStringLiteral("100"), temperature, QStringLiteral("°C"), QStringLiteral("°F"), QStringLiteral("212 °F")},
        {"absolute zero in Celsius", QStringLiteral("0"), temperature, QStringLiteral("K"), QStringLiteral("°C"), QStringLiteral("-273.15 °C")},
        {"below absolute zero", QStringLiteral("-300"), temperature, QStringLiteral("°C"), QStringLiteral("K"), QStringLiteral("Temperature cannot be below absolute zero.")},
        {"absolute zero in Fahrenheit", QStringLiteral("-459.67"), temperature, QStringLiteral("°F"), QStringLiteral("K"), QStringLiteral("0 K")},
        {"leading space", QStringLiteral(" 5"), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("Enter a finite number.")},
        {"trailing space", QStringLiteral("5 "), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("Enter a finite number.")},
        {"unit typed along", QStringLiteral("5 km"), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("Enter a finite number.")},
        {"empty", QString(), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("Enter a finite number.")},
        {"infinity typed", QStringLiteral("inf"), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("Enter a finite number.")},
        {"overflowing text", QStringLiteral("1e400"), length, QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("Enter a finite number.")},
        {"comma is no decimal point", QStringLiteral("1,5"), length, QStringLiteral("m"), QStringLiteral("m"), QStringLiteral("Enter a finite number.")},
        {"overflowing result", QStringLiteral("1e308"), data, QStringLiteral("GiB"), QStringLiteral("B"), QStringLiteral("Result is too large.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(UnitConverter::convert(row.input, row.category, row.from, row.to), row.shown);
    }
}

TEST(NumberText, aGermanProcessLocaleChangesNothing)
{
    // The test script provides a de_DE locale through LOCPATH; without it this proves nothing.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 locale not available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale really is active
    EXPECT_EQ(NumberText::parse(std::string_view("1.5")), 1.5);
    EXPECT_FALSE(NumberText::parse(std::string_view("1,5")));
    EXPECT_EQ(NumberText::formatG12(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(DailyWorkToolsModel::calculatorResult(QStringLiteral("10/4")), QStringLiteral("2.5"));
    EXPECT_EQ(UnitConverter::convert(QStringLiteral("1.5"), UnitConverter::length, QStringLiteral("km"), QStringLiteral("m")),
              QStringLiteral("1500 m"));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextTools, cleanupAndCase)
{
    struct Row { const char *tag; QString (*tool)(const QString &); QString input; QString output; };
    const Row rows[] = {
        {"trim lines and trailing empty lines", TextTools::trim, QStringLiteral("  one \n\ttwo\t\n\n\n"), QStringLiteral("one\ntwo")},
        {"trim keeps inner empty lines", TextTools::trim, QStringLiteral("a\n \nb"), QStringLiteral("a\n\nb")},
        {"trim does not split CR LF", TextTools::trim, QStringLiteral("a  \r\n  b"), QStringLiteral("a  \r\n  b")},
        {"trim no-break spaces", TextTools::trim, QStringLiteral("\u00a0x\u2003"), QStringLiteral("x")},
        {"clean spaces", TextTools::cleanSpaces, QStringLiteral(" a\t\tb  c\n\nd\r\ne "), QStringLiteral("a b c d e")},
        {"clean spaces of blank text", TextTools::cleanSpaces, QStringLiteral(" \n\t"), QString()},
        {"unique lines", TextTools::uniqueLines, QStringLiteral("b\na\nb\nA"), QStringLiteral("b\na\nA")},
        {"unique lines with CR LF", TextTools::uniqueLines, QStringLiteral("x\r\ny\r\nx"), QStringLiteral("x\n\ny")},
        {"unique lines are canonically compared", TextTools::uniqueLines, QStringLiteral("e\u0301\n\u00e9"), QStringLiteral("e\u0301")},
        {"uppercase sharp s", TextTools::uppercase, QStringLiteral("straße"), QStringLiteral("STRASSE")},
        {"uppercase dotless rule is not Turkish", TextTools::uppercase, QStringLiteral("i"), QStringLiteral("I")},
        {"lowercase", TextTools::lowercase, QStringLiteral("ÀB İ"), QStringLiteral("àb i\u0307")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(row.tool(row.input), row.output);
    }
}

TEST(DailyWorkToolsModel, panelStateRules)
{
    DailyWorkToolsModel model;
    EXPECT_EQ(model.mode(), QStringLiteral("Calculator"));
    EXPECT_EQ(model.placeholder(), QStringLiteral("Example: (12 + 8) * 3"));
    EXPECT_EQ(model.actionTitle(), QStringLiteral("Calculate"));
    model.setInput(QStringLiteral("(12 + 8) * 3"));
    model.calculate();
    EXPECT_EQ(model.output(), QStringLiteral("60"));

    model.setMode(QStringLiteral("Units"));
    EXPECT_TRUE(model.input().isEmpty());
    EXPECT_TRUE(model.output().isEmpty());
    EXPECT_EQ(model.actionTitle(), QStringLiteral("Convert"));
    model.setInput(QStringLiteral("1"));
    model.calculate();
    EXPECT_EQ(model.output(), QStringLiteral("3.28083989501 ft"));

    model.setUnit(QStringLiteral("Temperature"));
    EXPECT_EQ(model.source(), QStringLiteral("°C"));
    EXPECT_EQ(model.target(), QStringLiteral("°F"));
    EXPECT_TRUE(model.output().isEmpty());
    EXPECT_EQ(model.input(), QStringLiteral("1"));
    model.setUnit(QStringLiteral("Length"));
    EXPECT_EQ(model.source(), QStringLiteral("mm"));
    EXPECT_EQ(model.target(), QStringLiteral("cm"));
    model.setUnit(QStringLiteral("Data"));
    EXPECT_EQ(model.units().first(), QStringLiteral("B"));

    model.setMode(QStringLiteral("Text"));
    model.setInput(QStringLiteral("b\na\nb"));
    model.applyTextTool(QStringLiteral("Unique lines"));
    EXPECT_EQ(model.output(), QStringLiteral("b\na"));
    EXPECT_EQ(model.input(), QStringLiteral("b\na\nb"));
}
