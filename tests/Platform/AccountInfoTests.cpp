#include "AccountInfo.h"

#include <gtest/gtest.h>

TEST(AccountInfo, theFullNameIsTheFirstFieldOfTheAccountRecord)
{
    struct Row {
        const char *tag;
        QString gecos;
        QString name;
    } rows[] = {
        {"plain", QStringLiteral("Ada Lovelace"), QStringLiteral("Ada Lovelace")},
        {"with office and phone", QStringLiteral("Ada Lovelace,Room 1,555-0100,,"), QStringLiteral("Ada Lovelace")},
        {"padded", QStringLiteral("  Ada  ,x"), QStringLiteral("Ada")},
        {"empty", QString(), QString()},
        {"only other fields", QStringLiteral(",Room 1"), QString()},
        {"ampersand", QStringLiteral("& Smith"), QStringLiteral("Ada Smith")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(AccountInfo::fullNameFromGecos(row.gecos, QStringLiteral("ada")), row.name);
    }
}
