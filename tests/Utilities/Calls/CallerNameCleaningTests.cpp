#include "CallerNameCleaning.h"
#include "CallApps.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct CleaningRow {
    const char *raw;
    std::optional<const char *> expected;
};

const CallerNameCleaning::UserNames owner{u"Sam Owner"_s, u"sam"_s};

} // namespace

TEST(CallerNameCleaning, TurnsScrapedTextsIntoCallerNamesOrRejectsThem)
{
    const std::vector<CleaningRow> rows = {
        {"WhatsApp Video Call with Jane Doe", "Jane Doe"},
        {"FaceTime - Jane Doe - FaceTime", "Jane Doe"},
        {"Calling\nJane Doe", "Jane Doe"},
        {"\n  \nJohn Roe\nJane Doe", "John Roe"},
        {"(3) Jane Doe", "Jane Doe"},
        {"[12+] Jane Doe", "Jane Doe"},
        {"Jane Doe, Incoming Video", "Jane Doe"},
        {"Jane Doe, 12/03/2026 10:00", "Jane Doe"},
        {"abc-defg-hij", "Google Meet (abc-defg-hij)"},
        {"ABC-DEFG-HIJ", "Google Meet (abc-defg-hij)"},
        {"Meet - abc-defg-hij", "Google Meet (abc-defg-hij)"},
        {"12:45", std::nullopt},
        {"Tuesday", std::nullopt},
        {"J", std::nullopt},
        {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJK", std::nullopt},
        // The leading plus of a number stays.
        {"+1 (555) 010-0199", "+1 (555) 010-0199"},
        {"- - -", std::nullopt},
        {"Sam Owner", std::nullopt},
        {"sam owner", std::nullopt},
        {"Jane Doe (You) - Zoom", "Jane Doe"},
        {"Jane Doe, Sam Owner", "Jane Doe"},
        // A closing parenthesis is not stripped off a bracketed marker, so the marker goes whole.
        {"Jane Doe (Video Call)", "Jane Doe"},
        {"Jane Doe (Video Call) - WhatsApp", "Jane Doe"},
        {"Jane Doe (05:12)", "Jane Doe"},
        {"Team Sync | Microsoft Teams", "Team Sync"},
        {"\"Jane Doe\"", "Jane Doe"},
        {"You", std::nullopt},
        {"me", std::nullopt},
        {"Ringing", std::nullopt},
        {"Zoom Meeting", std::nullopt},
        // A browser's window title under a window manager: its name after the page's title.
        {"Zoom Meeting - Chromium", std::nullopt},
        {"Zoom Meeting \u2014 Mozilla Firefox", std::nullopt},
        {"Zoom Meeting \u2014 Mozilla Firefox ESR", std::nullopt},
        {"Ada Lovelace - Chromium", "Ada Lovelace"},
        {"Ada Lovelace \u2014 Mozilla Firefox", "Ada Lovelace"},
        {"Meet - abc-defg-hij - Chromium", "Google Meet (abc-defg-hij)"},
        {"Hang Up", std::nullopt},
        {"Call with Jane Doe 10:30 pm", "Jane Doe"},
        // Hostile rows: addresses, script fragments and lone symbols never become names.
        {"https://evil.example/x", std::nullopt},
        {"jane.doe@example.com", std::nullopt},
        {"Decline cookies - Google Chrome", "Decline cookies"},
        {"📞📞📞", std::nullopt},
        {"\u202e\u202e", std::nullopt},
        {"José Álvarez", "José Álvarez"},
        {"", std::nullopt},
    };
    for (const CleaningRow &row : rows) {
        SCOPED_TRACE(row.raw);
        const std::optional<QString> cleaned = CallerNameCleaning::clean(QString::fromUtf8(row.raw), owner);
        if (row.expected)
            EXPECT_EQ(cleaned.value_or(u"<none>"_s), QString::fromUtf8(*row.expected));
        else
            EXPECT_FALSE(cleaned.has_value()) << cleaned->toStdString();
    }
}

TEST(CallerNameCleaning, TellsSpecificPeopleFromGenericLabels)
{
    const std::vector<std::pair<const char *, bool>> rows = {
        {"Ongoing Call", false}, {"Zoom Meeting", false}, {"Slack Call", false}, {"WhatsApp Audio", false},
        {"", false},             {"   ", false},          {"Jane Doe", true},    {"Google Meet (abc-defg-hij)", true},
    };
    for (const auto &[name, specific] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CallerNameCleaning::isSpecificPersonName(QString::fromUtf8(name)), specific);
    }
}

TEST(CallApps, FindsMeetingsByTheTabsAddressAndTitle)
{
    struct Row {
        const char *url;
        const char *title;
        const char *service;  // empty: no meeting
    };
    const std::vector<Row> rows = {
        {"https://meet.google.com/abc-defg-hij", "Meet - abc-defg-hij", "Google Meet"},
        {"https://meet.google.com/", "Meet - abc-defg-hij", ""},
        {"https://meet.google.com", "Google Meet", ""},
        {"https://meet.google.com/landing", "Meet", ""},
        {"https://meet.google.com/home?x", "Meet", ""},
        {"https://meet.google.com/abc-defg-hij", "Meet", ""},
        {"https://zoom.us/s/123", "Zoom", "Zoom"},
        {"https://zoom.us/pricing", "Zoom", ""},
        {"https://teams.microsoft.com/l/meetup-join/1", "Teams", "Microsoft Teams"},
        {"https://acme.webex.com/meet/jane", "Webex", "Webex"},
        {"https://web.whatsapp.com/", "Video Call - Jane", "WhatsApp"},
        {"https://web.whatsapp.com/", "WhatsApp", ""},
        {"https://web.telegram.org/a/", "Calling Jane", "Telegram"},
        {"https://news.example/", "Decline cookies", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.url + std::string(" ") + row.title);
        const auto info = CallApps::meetingFor({QString::fromUtf8(row.title), QString::fromUtf8(row.url)}, u"com.google.Chrome"_s);
        EXPECT_EQ(info ? info->appName : QString(), QString::fromUtf8(row.service));
        if (info) {
            EXPECT_EQ(info->bundleID, u"com.google.Chrome"_s);
        }
    }
}
