#include "DefaultsStore.h"
#include "JsonConventions.h"

#include <gtest/gtest.h>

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
