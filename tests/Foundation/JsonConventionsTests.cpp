#include "DefaultsStore.h"
#include "JsonConventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(JsonConventions, datesCountSecondsFrom2001)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(JsonConventions::secondsSinceReferenceDate(reference), 0.0);
    EXPECT_EQ(JsonConventions::secondsSinceReferenceDate(reference.addSecs(-60)), -60.0);
    const QDateTime later(QDate(2026, 12, 14), QTime(8, 30, 15, 250), Qt::UTC);
    const double seconds = JsonConventions::secondsSinceReferenceDate(later);
    EXPECT_EQ(seconds, double(later.toSecsSinceEpoch() - 978307200) + 0.25);
    EXPECT_EQ(JsonConventions::dateFromReferenceSeconds(seconds), later);
}

// Stored dates come from files anyone may have edited: a number that is no date is refused before
// it is converted (casting it to an integer would be undefined).
TEST(JsonConventions, numbersThatAreNoDateAreRefused)
{
    const double limit = JsonConventions::maximumReferenceSeconds;
    struct Row { const char *tag; double seconds; bool accepted; };
    const Row rows[] = {
        {"reference date", 0, true},
        {"the platform's distant future", 63113904000.0, true},
        {"the platform's distant past", -63114076800.0, true},
        {"at the limit", limit, true},
        {"at the negative limit", -limit, true},
        {"just past the limit", std::nextafter(limit, HUGE_VAL), false},
        {"past a 64-bit millisecond count", 9.3e15, false},
        {"past a 64-bit second count", -9.3e18, false},
        {"largest double", std::numeric_limits<double>::max(), false},
        {"lowest double", std::numeric_limits<double>::lowest(), false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"negative infinity", -std::numeric_limits<double>::infinity(), false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto date = JsonConventions::dateFromReferenceSeconds(row.seconds);
        EXPECT_EQ(date.has_value(), row.accepted);
        if (date) {
            EXPECT_TRUE(date->isValid());
            EXPECT_NEAR(JsonConventions::secondsSinceReferenceDate(*date), row.seconds, 0.001);
        }
    }
}

TEST(JsonConventions, uuidsAreUpperCaseText)
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(JsonConventions::uuidText(uuid), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(JsonConventions::parseUuid(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), uuid);
    EXPECT_FALSE(JsonConventions::parseUuid(QStringLiteral("not-a-uuid")));
}

TEST(JsonConventions, listsAreOneJsonArrayPerKeyAndUnreadableListsAreKept)
{
    DefaultsStore defaults;
    JsonConventions::writeList(defaults, QStringLiteral("list"), nlohmann::json::array({1, "two"}));
    EXPECT_EQ(defaults.data(QStringLiteral("list")), QByteArray(R"([1,"two"])"));
    const auto read = JsonConventions::readList(defaults, QStringLiteral("list"));
    ASSERT_TRUE(read.array);
    EXPECT_EQ((*read.array)[1], "two");

    defaults.setData(QStringLiteral("broken"), QByteArray("[1, 2"));
    const auto broken = JsonConventions::readList(defaults, QStringLiteral("broken"));
    EXPECT_FALSE(broken.array);
    EXPECT_TRUE(broken.wasUnreadable);
    EXPECT_EQ(defaults.data(QStringLiteral("broken.unreadable")), QByteArray("[1, 2"));

    const auto absent = JsonConventions::readList(defaults, QStringLiteral("absent"));
    EXPECT_FALSE(absent.array);
    EXPECT_FALSE(absent.wasUnreadable);
}

TEST(JsonConventions, nestingIsMeasuredOutsideStringsAndDeepListsAreKeptAsUnreadable)
{
    struct Row { const char *tag; QByteArray text; bool tooDeep; };
    const Row rows[] = {
        {"at the limit", QByteArray(3, '[') + QByteArray(3, ']'), false},
        {"past the limit", "[{\"a\":[[]]}]", true},
        {"brackets in a string", R"(["[[[[[[", "{{{{"])", false},
        {"escaped quote keeps the string open", R"(["\"[[[[[["])", false},
        {"siblings do not add up", "[[],[],[],[],[]]", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(JsonConventions::isNestedDeeperThan(row.text, 3), row.tooDeep);
    }

    DefaultsStore defaults;
    const QByteArray hostile = QByteArray(100000, '[') + QByteArray(100000, ']');
    defaults.setData(QStringLiteral("deep"), hostile);
    const auto deep = JsonConventions::readList(defaults, QStringLiteral("deep"));
    EXPECT_FALSE(deep.array);
    EXPECT_TRUE(deep.wasUnreadable);
    EXPECT_EQ(defaults.data(QStringLiteral("deep.unreadable")), hostile);
}
