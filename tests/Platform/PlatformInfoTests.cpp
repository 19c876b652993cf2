#include "PlatformInfo.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

TEST(PlatformInfo, sameLocalX11Display)
{
    struct Row {
        const char *tag;
        QString first, second;
        bool same;
    } rows[] = {
        {"same name", u":0"_s, u":0"_s, true},
        {"screen number does not matter", u":0"_s, u":0.0"_s, true},
        {"local socket host", u"unix:0"_s, u":0"_s, true},
        {"another display", u":0"_s, u":1"_s, false},
        {"display 1 is not 10", u":1"_s, u":10"_s, false},
        {"forwarded display", u"localhost:10.0"_s, u":10"_s, false},
        {"remote host", u"otherhost:0"_s, u"otherhost:0"_s, false},
        {"session without a display", QString(), u":0"_s, false},
        {"both empty", QString(), QString(), false},
        {"no number", u":"_s, u":"_s, false},
        {"not a number", u":x"_s, u":x"_s, false},
        {"empty screen", u":0."_s, u":0"_s, false},
        {"DECnet", u"::0"_s, u"::0"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(PlatformInfo::isSameLocalX11Display(row.first, row.second), row.same);
        EXPECT_EQ(PlatformInfo::isSameLocalX11Display(row.second, row.first), row.same);
    }
}

TEST(PlatformInfo, waylandSessionFromTheEnvironment)
{
    struct Row {
        const char *tag;
        std::optional<QByteArray> sessionType, waylandDisplay;
        bool wayland;
    } rows[] = {
        {"X11 session", "x11", std::nullopt, false},
        {"nothing set", std::nullopt, std::nullopt, false},
        {"Wayland session type", "wayland", std::nullopt, true},
        {"Wayland socket", "x11", "wayland-0", true},
        {"Wayland socket set empty", std::nullopt, "", true},
    };
    const auto set = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    const std::optional<QByteArray> savedType = qEnvironmentVariableIsSet("XDG_SESSION_TYPE")
        ? std::optional(qgetenv("XDG_SESSION_TYPE")) : std::nullopt;
    const std::optional<QByteArray> savedSocket = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        ? std::optional(qgetenv("WAYLAND_DISPLAY")) : std::nullopt;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        set("XDG_SESSION_TYPE", row.sessionType);
        set("WAYLAND_DISPLAY", row.waylandDisplay);
        EXPECT_EQ(PlatformInfo::isWaylandSession(), row.wayland);
    }
    set("XDG_SESSION_TYPE", savedType);
    set("WAYLAND_DISPLAY", savedSocket);
}

TEST(PlatformInfo, theNotchOpensThroughXwaylandAndNeverAsksForAMissingWaylandPlugin)
{
    struct Row {
        const char *tag;
        std::optional<QByteArray> requested, display;
        QByteArray sessionType;
        bool plugin;
        QByteArray platform;
        bool notice, fatal;
    } rows[] = {
        {"X11 session", std::nullopt, ":0", "x11", false, "", false, false},
        {"Wayland with Xwayland", std::nullopt, ":0", "wayland", true, "xcb", false, false},
        {"Wayland without Xwayland, plugin installed", std::nullopt, std::nullopt, "wayland", true, "wayland", false,
         false},
        {"Wayland without Xwayland or plugin", std::nullopt, std::nullopt, "wayland", false, "", true, true},
        {"wayland asked for, no plugin, Xwayland there", "wayland", ":0", "wayland", false, "xcb", true, false},
        {"wayland asked for, no plugin, no Xwayland", "wayland", std::nullopt, "wayland", false, "", true, true},
        {"wayland asked for and installed", "wayland", ":0", "wayland", true, "", false, false},
        {"offscreen asked for", "offscreen", std::nullopt, "wayland", false, "", false, false},
    };
    const char *names[] = {"QT_QPA_PLATFORM", "DISPLAY", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"};
    std::optional<QByteArray> saved[4];
    for (int i = 0; i < 4; ++i)
        if (qEnvironmentVariableIsSet(names[i]))
            saved[i] = qgetenv(names[i]);
    const auto set = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    set("WAYLAND_DISPLAY", std::nullopt);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        set("QT_QPA_PLATFORM", row.requested);
        set("DISPLAY", row.display);
        set("XDG_SESSION_TYPE", row.sessionType);
        const PlatformInfo::QtPlatformChoice choice = PlatformInfo::qtPlatformForSession(row.plugin);
        EXPECT_EQ(choice.platform, row.platform);
        EXPECT_EQ(!choice.notice.isEmpty(), row.notice) << qPrintable(choice.notice);
        EXPECT_EQ(choice.fatal, row.fatal);
    }
    for (int i = 0; i < 4; ++i)
        set(names[i], saved[i]);
}
