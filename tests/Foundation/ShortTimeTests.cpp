#include "ShortTime.h"

#include <gtest/gtest.h>

// Hours and minutes in each locale's own order and marks; never the seconds that Qt's short style
// of the C locale (LANG=C) carries.
TEST(ShortTime, hoursAndMinutesInTheLocalesOwnStyle)
{
    const QTime time(13, 59, 44);
    const struct {
        QLocale locale;
        const char *expected;
    } rows[] = {
        {QLocale::c(), "13:59"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1:59 PM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "13:59"},
        {QLocale(QLocale::German, QLocale::Germany), "13:59"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "13.59"},
    };
    ASSERT_EQ(QLocale::c().toString(time, QLocale::ShortFormat), QStringLiteral("13:59:44"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        EXPECT_EQ(ShortTime::text(time, row.locale), QString::fromUtf8(row.expected));
        EXPECT_FALSE(ShortTime::format(row.locale).contains(QLatin1Char('s')));
    }
    // The default locale is the process's.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ShortTime::text(time), QStringLiteral("13:59"));
    QLocale::setDefault(before);
}
