#include "DeveloperTools.h"
#include "DeveloperToolsModel.h"
#include "ManualClock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using DeveloperTools::Outcome;

namespace {

const QString timestampMessage = QStringLiteral("Enter Unix seconds (not milliseconds), or a date such as 2026-10-15T08:00:00Z.");

void expectOutcome(const Outcome &outcome, const QString &value, const QString &error)
{
    if (error.isEmpty()) {
        EXPECT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        EXPECT_EQ(outcome.value, value);
    } else {
        EXPECT_EQ(outcome.error, error);
    }
}

} // namespace

TEST(DeveloperTools, json)
{
    struct Row { const char *tag; QString input; bool compact; QString value; QString errorPrefix; };
    const Row rows[] = {
        {"format sorts keys", QStringLiteral(R"({"b":1,"a":[true,null]})"), false, QStringLiteral("{\n  \"a\": [\n    true,\n    null\n  ],\n  \"b\": 1\n}"), {}},
        {"minify sorts keys", QStringLiteral("{ \"b\" : 1 , \"a\" : 2 }"), true, QStringLiteral(R"({"a":2,"b":1})"), {}},
        {"bare number", QStringLiteral("42"), false, QStringLiteral("42"), {}},
        {"bare string with slash", QStringLiteral(R"("a/b")"), true, QStringLiteral(R"("a\/b")"), {}},
        {"unicode kept", QStringLiteral(R"({"k":"é☀"})"), true, QStringLiteral(R"({"k":"é☀"})"), {}},
        {"unquoted key", QStringLiteral("{a:1}"), false, {}, QStringLiteral("Invalid JSON: ")},
        {"empty", QString(), false, {}, QStringLiteral("Invalid JSON: ")},
        // Balanced, so that only the depth limit stands between the data and a stack overflow.
        {"deep nesting is refused, not crashing", QString(200000, QLatin1Char('[')) + QString(200000, QLatin1Char(']')), false, {},
         QStringLiteral("Invalid JSON: the data is nested more than 512 levels deep")},
        {"513 levels are refused", QString(513, QLatin1Char('[')) + QString(513, QLatin1Char(']')), true, {},
         QStringLiteral("Invalid JSON: the data is nested more than 512 levels deep")},
        {"512 levels are kept", QString(512, QLatin1Char('[')) + QString(512, QLatin1Char(']')), true,
         QString(512, QLatin1Char('[')) + QString(512, QLatin1Char(']')), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const Outcome outcome = DeveloperTools::json(row.input, row.compact);
        if (row.errorPrefix.isEmpty()) {
            EXPECT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
            EXPECT_EQ(outcome.value, row.value);
        } else {
            EXPECT_TRUE(outcome.error.startsWith(row.errorPrefix)) << outcome.error.toStdString();
            EXPECT_GE(outcome.error.size(), row.errorPrefix.size());
        }
    }
}

TEST(DeveloperTools, jsonSizeLimitCountsUtf8Bytes)
{
    const QString quoted = QStringLiteral("\"%1\"");
    const QString exactly = quoted.arg(QString(999998, QLatin1Char('x')));
    EXPECT_TRUE(DeveloperTools::json(exactly, true).succeeded());
    EXPECT_EQ(DeveloperTools::json(exactly + QLatin1Char(' '), true).error, QStringLiteral("Use JSON under 1 MB."));
    // 499,999 two-byte characters plus quotes: 1,000,000 bytes but fewer characters.
    const QString multiByte = quoted.arg(QString(499999, QChar(0x00e9)));
    EXPECT_TRUE(DeveloperTools::json(multiByte, true).succeeded());
    EXPECT_EQ(DeveloperTools::json(multiByte + QLatin1Char(' '), true).error, QStringLiteral("Use JSON under 1 MB."));
}

TEST(DeveloperTools, base64AndPercentCoding)
{
    const QString base64Error = QStringLiteral("Enter valid Base64 containing UTF-8 text.");
    const QString percentError = QStringLiteral("Invalid percent encoding.");
    struct Row { const char *tag; Outcome (*tool)(const QString &); QString input; QString value; QString error; };
    const Row rows[] = {
        {"encode empty", DeveloperTools::base64Encode, QString(), QString(), {}},
        {"encode as typed", DeveloperTools::base64Encode, QStringLiteral(" hé"), QStringLiteral("IGjDqQ=="), {}},
        {"decode", DeveloperTools::base64Decode, QStringLiteral("aGVsbG8="), QStringLiteral("hello"), {}},
        {"decode trims ends", DeveloperTools::base64Decode, QStringLiteral(" \n aGVsbG8=\r\n"), QStringLiteral("hello"), {}},
        {"decode needs padding", DeveloperTools::base64Decode, QStringLiteral("aGVsbG8"), {}, base64Error},
        {"decode refuses inner line break", DeveloperTools::base64Decode, QStringLiteral("aGVs\nbG8="), {}, base64Error},
        {"decode refuses data after padding", DeveloperTools::base64Decode, QStringLiteral("aG==bG8="), {}, base64Error},
        {"decode refuses URL alphabet", DeveloperTools::base64Decode, QStringLiteral("aGVsbG8_"), {}, base64Error},
        {"decode refuses invalid UTF-8", DeveloperTools::base64Decode, QStringLiteral("/w=="), {}, base64Error},
        {"percent encode", DeveloperTools::percentEncode, QStringLiteral("a b/c?d=é"), QStringLiteral("a%20b%2Fc%3Fd%3Dé"), {}},
        {"percent encode keeps unreserved and other scripts", DeveloperTools::percentEncode, QStringLiteral("-._~Ωж٣"), QStringLiteral("-._~Ωж٣"), {}},
        {"percent encode emoji bytes", DeveloperTools::percentEncode, QStringLiteral("☀+"), QStringLiteral("%E2%98%80%2B"), {}},
        {"percent decode", DeveloperTools::percentDecode, QStringLiteral("a%20b+c"), QStringLiteral("a b+c"), {}},
        {"percent decode multi-byte", DeveloperTools::percentDecode, QStringLiteral("%C3%A9"), QStringLiteral("é"), {}},
        {"percent at the end", DeveloperTools::percentDecode, QStringLiteral("100%"), {}, percentError},
        {"percent with one digit", DeveloperTools::percentDecode, QStringLiteral("%4"), {}, percentError},
        {"percent with non-hex", DeveloperTools::percentDecode, QStringLiteral("%zz"), {}, percentError},
        {"percent decoding to invalid UTF-8", DeveloperTools::percentDecode, QStringLiteral("%FF"), {}, percentError},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        expectOutcome(row.tool(row.input), row.value, row.error);
    }
}

TEST(DeveloperTools, uuidsAreNewAndLowerCase)
{
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QString first = DeveloperTools::newUuid();
    const QString second = DeveloperTools::newUuid();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
}

TEST(DeveloperTools, timestamps)
{
    struct Row { const char *tag; QString input; QString firstTwoLines; };
    const Row rows[] = {
        {"epoch", QStringLiteral("0"), QStringLiteral("Unix seconds: 0\nUTC: 1970-01-01T00:00:00Z")},
        {"trimmed", QStringLiteral("  1760515200\n"), QStringLiteral("Unix seconds: 1760515200\nUTC: 2025-10-15T08:00:00Z")},
        {"fraction truncated toward zero", QStringLiteral("1.9"), QStringLiteral("Unix seconds: 1\nUTC: 1970-01-01T00:00:01Z")},
        {"negative fraction", QStringLiteral("-1.9"), QStringLiteral("Unix seconds: -1\nUTC: 1969-12-31T23:59:58Z")},
        {"internet date", QStringLiteral("2026-10-15T08:00:00Z"), QStringLiteral("Unix seconds: 1792051200\nUTC: 2026-10-15T08:00:00Z")},
        {"fractional internet date", QStringLiteral("2026-10-15T08:00:00.250Z"), QStringLiteral("Unix seconds: 1792051200\nUTC: 2026-10-15T08:00:00Z")},
        {"offset", QStringLiteral("2026-10-15T10:30:00+02:30"), QStringLiteral("Unix seconds: 1792051200\nUTC: 2026-10-15T08:00:00Z")},
        {"last second", QStringLiteral("253402300799"), QStringLiteral("Unix seconds: 253402300799\nUTC: 9999-12-31T23:59:59Z")},
        {"leap day", QStringLiteral("2024-02-29T00:00:00Z"), QStringLiteral("Unix seconds: 1709164800\nUTC: 2024-02-29T00:00:00Z")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const Outcome outcome = DeveloperTools::timestamp(row.input, QStringLiteral("en_US"), QStringLiteral("UTC"));
        ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        const QStringList lines = outcome.value.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.mid(0, 2).join(QLatin1Char('\n')), row.firstTwoLines);
        EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Local: ")));
    }
    const Outcome local = DeveloperTools::timestamp(QStringLiteral("2026-10-15T08:00:00Z"), QStringLiteral("en_US"), QStringLiteral("Europe/Berlin"));
    EXPECT_TRUE(local.value.endsWith(QStringLiteral("Local: Oct 15, 2026, 10:00:00\u202fAM"))
                || local.value.endsWith(QStringLiteral("Local: Oct 15, 2026, 10:00:00 AM")))
        << local.value.toStdString();

    for (const char *bad : {"1760515200000", "253402300800", "2026-10-15 08:00:00Z", "2026-10-15T08:00:00", "2026-02-30T00:00:00Z",
                            "2026-10-15t08:00:00z", "2026-10-15T24:00:00Z", "nan", "", "10000-01-01T00:00:00Z",
                            "9999-12-31T23:59:59.0001Z", "-253402300799.5", "\u0662\u0660\u0662\u0666-10-15T08:00:00Z",
                            "2026-10-15T08:00:00.\u0665Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(DeveloperTools::timestamp(QString::fromUtf8(bad), QStringLiteral("en_US"), QStringLiteral("UTC")).error, timestampMessage);
    }
}

TEST(DeveloperTools, timestampLinesAgreeOnEveryAcceptedDate)
{
    struct Row { const char *tag; const char *input; const char *zone; const char *lines; };
    const Row rows[] = {
        {"first day of the year 1", "-62135596800", "UTC", "Unix seconds: -62135596800\nUTC: 0001-01-01T00:00:00Z\nLocal: Jan 1, 1, 12:00:00 AM"},
        {"inside the ten days the reform dropped", "1582-10-10T12:00:00Z", "UTC",
         "Unix seconds: -12219681600\nUTC: 1582-10-10T12:00:00Z\nLocal: Oct 10, 1582, 12:00:00 PM"},
        {"the year before 1", "-62167219200", "UTC", "Unix seconds: -62167219200\nUTC: 0000-01-01T00:00:00Z\nLocal: Jan 1, 0, 12:00:00 AM"},
        {"the leap day of the year 0", "0000-03-01T00:00:00+01:00", "UTC",
         "Unix seconds: -62162038800\nUTC: 0000-02-29T23:00:00Z\nLocal: Feb 29, 0, 11:00:00 PM"},
        {"a negative year", "-62198755200", "UTC", "Unix seconds: -62198755200\nUTC: -0001-01-01T00:00:00Z\nLocal: Jan 1, -1, 12:00:00 AM"},
        {"the earliest accepted second", "-253402300799", "UTC",
         "Unix seconds: -253402300799\nUTC: -6060-01-02T00:00:01Z\nLocal: Jan 2, -6060, 12:00:01 AM"},
        {"local day before the year 1", "-62135596800", "Asia/Riyadh",
         "Unix seconds: -62135596800\nUTC: 0001-01-01T00:00:00Z\nLocal: Jan 1, 1, 3:06:52 AM"},
        {"a long fraction stays in its second", "2024-12-31T23:59:59.9999999999Z", "UTC",
         "Unix seconds: 1735689599\nUTC: 2024-12-31T23:59:59Z\nLocal: Dec 31, 2024, 11:59:59 PM"},
        {"a fraction longer than a double holds", "2024-12-31T23:59:59.99999999999999999999999Z", "UTC",
         "Unix seconds: 1735689599\nUTC: 2024-12-31T23:59:59Z\nLocal: Dec 31, 2024, 11:59:59 PM"},
        {"half a second before the epoch", "1969-12-31T23:59:59.5Z", "UTC",
         "Unix seconds: 0\nUTC: 1969-12-31T23:59:59Z\nLocal: Dec 31, 1969, 11:59:59 PM"},
        {"the last second with zero fraction", "9999-12-31T23:59:59.000Z", "UTC",
         "Unix seconds: 253402300799\nUTC: 9999-12-31T23:59:59Z\nLocal: Dec 31, 9999, 11:59:59 PM"},
        // Egypt keeps summer time again since 2023, after ICU 72's zone data: UTC+3 in July.
        {"current zone rules", "2024-07-15T12:00:00Z", "Africa/Cairo",
         "Unix seconds: 1721044800\nUTC: 2024-07-15T12:00:00Z\nLocal: Jul 15, 2024, 3:00:00 PM"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const Outcome outcome = DeveloperTools::timestamp(QString::fromLatin1(row.input), QStringLiteral("en_US"), QString::fromLatin1(row.zone));
        ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        // CLDR puts a narrow no-break space before AM and PM.
        EXPECT_EQ(QString(outcome.value).replace(QChar(0x202f), QLatin1Char(' ')).toStdString(), row.lines);
    }
}

TEST(DeveloperToolsModel, panelStateRules)
{
    ManualClock clock(QDateTime(QDate(2026, 10, 15), QTime(8, 0, 0, 900), Qt::UTC));
    DeveloperToolsModel model;
    model.setClock(clock);
    model.setLocale(QStringLiteral("en_US"), QStringLiteral("UTC"));
    EXPECT_EQ(model.mode(), QStringLiteral("JSON"));
    EXPECT_EQ(model.caption(), QStringLiteral("Input stays on this computer"));
    EXPECT_EQ(model.inputHeight(), 110);
    EXPECT_EQ(model.actions(), (QStringList{QStringLiteral("Format"), QStringLiteral("Minify")}));
    EXPECT_TRUE(model.showsClear());

    model.setInput(QStringLiteral("[1]"));
    model.trigger(1);
    EXPECT_EQ(model.output(), QStringLiteral("[1]"));
    model.setInput(QStringLiteral("{"));
    model.trigger(0);
    EXPECT_TRUE(model.error().startsWith(QStringLiteral("Invalid JSON: ")));
    EXPECT_EQ(model.output(), QStringLiteral("[1]"));  // the previous result stays
    model.setInput(QStringLiteral("2"));
    model.trigger(0);
    EXPECT_TRUE(model.error().isEmpty());

    model.setMode(QStringLiteral("Base64"));
    EXPECT_TRUE(model.input().isEmpty() && model.output().isEmpty() && model.error().isEmpty());
    EXPECT_EQ(model.inputHeight(), 65);

    model.setMode(QStringLiteral("UUID"));
    EXPECT_FALSE(model.showsInput());
    EXPECT_FALSE(model.showsClear());
    EXPECT_TRUE(model.actionsProminent());
    model.trigger(0);
    const QString uuid = model.output();
    model.trigger(0);
    EXPECT_NE(model.output(), uuid);

    model.setMode(QStringLiteral("Timestamp"));
    EXPECT_EQ(model.caption(), QStringLiteral("Unix seconds or an ISO 8601 date"));
    model.trigger(1);  // Now
    EXPECT_EQ(model.input(), QStringLiteral("1792051200"));
    EXPECT_TRUE(model.output().startsWith(QStringLiteral("Unix seconds: 1792051200\nUTC: 2026-10-15T08:00:00Z")));
    model.clear();
    EXPECT_TRUE(model.input().isEmpty() && model.output().isEmpty());
}
