#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#ifdef SALAH_TIMES_TOOL

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SALAH_TIMES_TOOL), arguments);
    ToolRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList day(const char *date, const char *lat, const char *lon, const char *zone, const char *method,
                const char *school)
{
    return {u"--date"_qs, QString::fromLatin1(date), u"--lat"_qs, QString::fromLatin1(lat), u"--lon"_qs,
            QString::fromLatin1(lon), u"--tz"_qs, QString::fromLatin1(zone), u"--method"_qs,
            QString::fromLatin1(method), u"--school"_qs, QString::fromLatin1(school)};
}

} // namespace

TEST(SalahTimesTool, printsADayInTheZonesLocalTime)
{
    struct Row {
        const char *tag;
        QStringList arguments;
        const char *expected;
    };
    const Row rows[] = {
        {"Mecca", day("2025-03-01", "21.4225", "39.8262", "Asia/Riyadh", "Karachi (Univ. Islamic Sciences)", "Standard"),
         "Fajr 05:27:22\nSunrise 06:41:24\nDhuhr 12:33:03\nAsr 15:54:19\nMaghrib 18:24:42\nIsha 19:38:44\n"
         "Qibla 0.00 N\nHijri 1 Ramadan 1446 AH\n"},
        {"London Hanafi", day("2025-06-21", "51.5074", "-0.1278", "Europe/London", "Muslim World League", "Hanafi"),
         "Fajr 03:13:07\nSunrise 04:43:07\nDhuhr 13:02:16\nAsr 18:39:49\nMaghrib 21:21:26\nIsha 22:51:26\n"
         "Qibla 118.99 ESE\nHijri 25 Dhuʻl-Hijjah 1446 AH\n"},
        {"Isha on the next day", day("2025-06-21", "64", "10", "Europe/Oslo", "Muslim World League", "Standard"),
         "Fajr 01:21:08\nSunrise 02:51:08\nDhuhr 13:21:46\nAsr 18:14:12\nMaghrib 23:52:23\nIsha 01:22:23 +1\n"
         "Qibla 140.70 SE\nHijri 25 Dhuʻl-Hijjah 1446 AH\n"},
        // Summer time again in Egypt since 2023, after ICU 72's zone data: UTC+3.
        {"Cairo summer time", day("2024-07-15", "30.0444", "31.2357", "Africa/Cairo", "Egyptian General Authority", "Standard"),
         "Fajr 04:21:19\nSunrise 06:04:12\nDhuhr 13:01:04\nAsr 16:37:21\nMaghrib 19:57:55\nIsha 21:28:46\n"
         "Qibla 136.14 SE\nHijri 9 Muharram 1446 AH\n"},
        {"a Gregorian date before the reform", day("1500-03-01", "21.4225", "39.8262", "UTC", "Karachi (Univ. Islamic Sciences)", "Standard"),
         "Fajr 02:28:33\nSunrise 03:42:37\nDhuhr 09:33:49\nAsr 12:54:53\nMaghrib 15:25:01\nIsha 16:39:05\n"
         "Qibla 0.00 N\nHijri 20 Rajab 0905 AH\n"},
        {"polar day", day("2025-06-21", "78", "15.6", "Arctic/Longyearbyen", "Muslim World League", "Standard"),
         "No times\nQibla 153.15 SSE\nHijri 25 Dhuʻl-Hijjah 1446 AH\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), row.expected);
    }
}

TEST(SalahTimesTool, unusableArgumentsExitOneWithAMessage)
{
    const QStringList good = day("2025-03-01", "21.4", "39.8", "Asia/Riyadh", "Dubai / UAE", "Standard");
    struct Row {
        const char *tag;
        int index;  // argument value to replace; -1 drops the last option
        const char *value;
        const char *message;
    };
    const Row rows[] = {
        {"impossible date", 1, "2025-02-30", "--date"},
        {"latitude past the pole", 3, "91", "--lat"},
        {"longitude not a number", 5, "east", "--lon"},
        {"unknown zone", 7, "Mars/Base", "time zone"},
        {"zone name leading out of the zone folder", 7, "../zoneinfo/Asia/Riyadh", "time zone"},
        {"unknown method", 9, "MWL", "--method"},
        {"school in other case", 11, "hanafi", "--school"},
        {"missing option", -1, nullptr, "missing --school"},
        {"unknown option", 0, "--day", "unknown argument"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QStringList arguments = good;
        if (row.index < 0)
            arguments = arguments.mid(0, arguments.size() - 2);
        else
            arguments[row.index] = QString::fromLatin1(row.value);
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(row.message))) << run.err.toStdString();
    }
}

#endif
