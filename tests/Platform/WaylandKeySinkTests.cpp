#include "KwinFakeInputKeyEventSink.h"
#include "MutterRemoteDesktopKeyEventSink.h"
#include "PlatformInfo.h"
#include "ScreenLocker.h"
#include "TestWait.h"
#include "WaylandKeymap.h"
#include "WlrootsVirtualKeyboardSink.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>

#include <QSet>

#include <atomic>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include <gio/gio.h>
#include <xkbcommon/xkbcommon-keysyms.h>

using namespace Qt::StringLiterals;

TEST(WaylandKeymap, typesOnlyWhatEveryLayoutOfTheMapHas)
{
    struct Row {
        const char *tag;
        QByteArray layouts;
        QString text;
        bool typable;
    } rows[] = {
        {"US letters, digits, space and signs", "us", u"Ab c!9~"_s, true},
        {"US has no umlaut", "us", u"Ab c!ä"_s, false},
        {"US has no euro sign", "us", u"€"_s, false},
        {"German has both", "de", u"ä€"_s, true},
        {"an umlaut missing from one of two layouts", "us,de", u"ä"_s, false},
        {"a letter both layouts have", "us,de", u"q"_s, true},
        {"a control character", "us", u"a\tb"_s, false},
        {"a character beyond the basic plane", "us", u"a\U0001F600"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const WaylandKeymap keymap = WaylandKeymap::fromNames(row.layouts, {}, {});
        ASSERT_TRUE(keymap.isValid());
        EXPECT_EQ(keymap.canType(row.text), row.typable);
    }
    EXPECT_FALSE(WaylandKeymap::fromText({}).canType(u"a"));
}

TEST(WlrootsVirtualKeyboardSink, keymapPutsEachCharacterOnAKeyOfItsOwn)
{
    const QList<unsigned> keysyms{XKB_KEY_adiaeresis, XKB_KEY_EuroSign, XKB_KEY_A, 0x100263a /* ☺ */};
    const WaylandKeymap keymap = WaylandKeymap::fromText(WlrootsVirtualKeyboardSink::keymapText(keysyms));
    ASSERT_TRUE(keymap.isValid());
    EXPECT_TRUE(keymap.canType(u"ä€A☺"));
    EXPECT_FALSE(keymap.canType(u"b"));
    // BackSpace and Return come first (evdev 1 and 2), then the characters in order, unshifted.
    const std::pair<unsigned, unsigned> expected[] = {
        {XKB_KEY_BackSpace, 1}, {XKB_KEY_Return, 2}, {XKB_KEY_adiaeresis, 3}, {XKB_KEY_A, 5}, {0x100263a, 6}};
    for (const auto &[keysym, evdev] : expected) {
        unsigned keycode = 0, modifiers = 1;
        ASSERT_TRUE(keymap.keyFor(keysym, &keycode, &modifiers)) << keysym;
        EXPECT_EQ(keycode, evdev + 8) << keysym;
        EXPECT_EQ(modifiers, 0u) << keysym;
    }
}

TEST(KwinFakeInputKeyEventSink, typesOnlyCharactersAKeyGivesTheSameInEveryLayout)
{
    struct Row {
        const char *tag;
        QByteArray layouts, variants;
        QString text;
        KeyEventSink::TextCheck check;
    } rows[] = {
        {"US letters, shifted signs and space", "us", "", u"Ab c!~"_s, KeyEventSink::TextCheck::typable},
        {"US has no umlaut", "us", "", u"ä"_s, KeyEventSink::TextCheck::outsideLayout},
        {"German umlaut and AltGr euro", "de", "", u"ä€@"_s, KeyEventSink::TextCheck::typable},
        // KWin types through the layout in use, which a client cannot see: y and z trade keys.
        {"a letter on another key in the second layout", "us,de", ",", u"z"_s, KeyEventSink::TextCheck::outsideLayout},
        {"a letter on the same key in both", "us,de", ",", u"a"_s, KeyEventSink::TextCheck::typable},
        {"a control character", "us", "", u"a\nb"_s, KeyEventSink::TextCheck::outsideLayout},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QByteArray layouts = row.layouts, variants = row.variants;
        KwinFakeInputKeyEventSink sink("brimlet-no-such-display",
                                       [=] { return WaylandKeymap::fromNames(layouts, variants, {}); });
        EXPECT_EQ(sink.checkText(row.text), row.check);
    }
    KwinFakeInputKeyEventSink noMap("brimlet-no-such-display", [] { return WaylandKeymap(); });
    EXPECT_EQ(noMap.checkText(u"a"), KeyEventSink::TextCheck::layoutUnknown);
    EXPECT_FALSE(noMap.mayPostInput());
}

TEST(PlatformInfo, waylandDesktopFromTheEnvironment)
{
    struct Row {
        const char *tag;
        QByteArray sessionType, currentDesktop;
        bool swaySocket;
        PlatformInfo::WaylandDesktop desktop;
    } rows[] = {
        {"X11 GNOME", "x11", "GNOME", false, PlatformInfo::WaylandDesktop::none},
        {"GNOME", "wayland", "GNOME", false, PlatformInfo::WaylandDesktop::gnome},
        {"Ubuntu's GNOME", "wayland", "ubuntu:GNOME", false, PlatformInfo::WaylandDesktop::gnome},
        {"Plasma", "wayland", "KDE", false, PlatformInfo::WaylandDesktop::kde},
        {"sway by name", "wayland", "sway", false, PlatformInfo::WaylandDesktop::sway},
        {"sway by its socket", "wayland", "", true, PlatformInfo::WaylandDesktop::sway},
        {"another compositor", "wayland", "Hyprland", false, PlatformInfo::WaylandDesktop::other},
    };
    const QByteArray saved[] = {qgetenv("XDG_SESSION_TYPE"), qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("SWAYSOCK")};
    qunsetenv("WAYLAND_DISPLAY");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        qputenv("XDG_SESSION_TYPE", row.sessionType);
        qputenv("XDG_CURRENT_DESKTOP", row.currentDesktop);
        if (row.swaySocket)
            qputenv("SWAYSOCK", "/run/user/1000/sway-ipc.sock");
        else
            qunsetenv("SWAYSOCK");
        EXPECT_EQ(PlatformInfo::waylandDesktop(), row.desktop);
    }
    const char *names[] = {"XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "WAYLAND_DISPLAY", "SWAYSOCK"};
    for (int i = 0; i < 4; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

namespace {

// GNOME's remote desktop service as far as the sink uses it, holding the reply to every key press
// until that key's release arrives: a sink that awaits the press first never sends the release.
class FakeRemoteDesktopSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.RemoteDesktop.Session")
public:
    std::mutex mutex;
    QStringList calls;
    QList<QDBusMessage> heldPresses;
    // The shell stalls between these keys' press and release: the test's clock moves on by stall.
    QSet<uint> lateKeys;
    std::atomic<qint64> *clockNanoseconds = nullptr;
    std::atomic<qint64> stall = 5'000'000'000;

public Q_SLOTS:
    void Start() { record(u"Start"_s); }
    void Stop() { record(u"Stop"_s); }
    void NotifyKeyboardKeysym(uint keysym, bool pressed, const QDBusMessage &message)
    {
        record(u"%1 %2"_s.arg(pressed ? u"press"_s : u"release"_s).arg(keysym, 0, 16));
        if (pressed) {
            message.setDelayedReply(true);
            const std::lock_guard lock(mutex);
            heldPresses << message;
            return;
        }
        const std::lock_guard lock(mutex);
        if (clockNanoseconds && lateKeys.contains(keysym))
            *clockNanoseconds += stall;
        for (const QDBusMessage &press : std::as_const(heldPresses))
            QDBusConnection(u"fake-mutter"_s).send(press.createReply());
        heldPresses.clear();
    }

private:
    void record(const QString &call)
    {
        const std::lock_guard lock(mutex);
        calls << call;
    }
};

class FakeRemoteDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.RemoteDesktop")
public Q_SLOTS:
    QDBusObjectPath CreateSession() { return QDBusObjectPath(u"/org/gnome/Mutter/RemoteDesktop/Session/u1"_s); }
};

struct PrivateBusRemoteDesktop : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_PRIVATE_BUS") != u"1")
            GTEST_SKIP() << "needs the private bus of run-on-private-bus.sh";
        service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-mutter"_s);
        ASSERT_TRUE(service.isConnected());
        // The fake answers from a thread of its own: the sink's calls block the main thread.
        serviceThread.start();
        desktop.moveToThread(&serviceThread);
        session.moveToThread(&serviceThread);
        ASSERT_TRUE(service.registerObject(MutterRemoteDesktopKeyEventSink::path, &desktop, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerObject(u"/org/gnome/Mutter/RemoteDesktop/Session/u1"_s, &session,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(MutterRemoteDesktopKeyEventSink::service));
    }
    void TearDown() override
    {
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(u"fake-mutter"_s);
    }
    QStringList calls()
    {
        const std::lock_guard lock(session.mutex);
        return session.calls;
    }

    QThread serviceThread;
    FakeRemoteDesktop desktop;
    FakeRemoteDesktopSession session;
    QDBusConnection service{QString()};
};

} // namespace

TEST_F(PrivateBusRemoteDesktop, pressAndReleaseLeaveTogetherInOneSessionStoppedAfterTyping)
{
    // The service's owner is this test program here: not an installed program, so it is believed
    // only when the test judges its own process.
    const QStringList ownName{ScreenLockers::processName(QCoreApplication::applicationPid())};
    EXPECT_FALSE(MutterRemoteDesktopKeyEventSink(QDBusConnection::sessionBus(), ownName).mayPostInput())
        << "a service owned by a program that is not installed is believed";
    MutterRemoteDesktopKeyEventSink sink(QDBusConnection::sessionBus(), ownName,
                                         [](qint64 pid) { return pid == QCoreApplication::applicationPid(); });
    ASSERT_TRUE(sink.mayPostInput());
    EXPECT_TRUE(sink.postKeyStroke(KeyEventSink::Key::deleteBackward, {}, [](Duration) {}));
    EXPECT_TRUE(sink.postUnicodeText(u"aÄ"));
    EXPECT_TRUE(sink.postKeyStroke(KeyEventSink::Key::returnKey, {}, [](Duration) {}));
    sink.endTyping();
    EXPECT_TRUE(waitUntil([&] { return calls().contains(u"Stop"_s); }, 5000));
    EXPECT_EQ(calls(), (QStringList{u"Start"_s, u"press ff08"_s, u"release ff08"_s, u"press 61"_s, u"release 61"_s,
                                    u"press c4"_s, u"release c4"_s, u"press ff0d"_s, u"release ff0d"_s, u"Stop"_s}));
}

namespace {

// Moved on only by the fake service (from its own thread).
struct SteppedClock final : Clock {
    std::atomic<qint64> nanoseconds{3'600'000'000'000};
    Instant now() const override { return Instant(nanoseconds.load()); }
    QDateTime wallNow() const override { return QDateTime::fromSecsSinceEpoch(nanoseconds.load() / 1'000'000'000); }
};

} // namespace

TEST_F(PrivateBusRemoteDesktop, aKeyConfirmedAfterTheRepeatDelayClearsTheFieldAndStopsTheText)
{
    ASSERT_TRUE(MutterRemoteDesktopKeyEventSink::confirmationLimit()) << "GNOME repeats held keys by default";
    SteppedClock clock;
    {
        const std::lock_guard lock(session.mutex);
        session.clockNanoseconds = &clock.nanoseconds;
        session.lateKeys = {0xff08, 0x62};
    }
    const QStringList ownName{ScreenLockers::processName(QCoreApplication::applicationPid())};
    MutterRemoteDesktopKeyEventSink sink(QDBusConnection::sessionBus(), ownName,
                                         [](qint64 pid) { return pid == QCoreApplication::applicationPid(); }, clock);
    // A Delete that may have repeated clears no more than the field.
    EXPECT_TRUE(sink.postKeyStroke(KeyEventSink::Key::deleteBackward, {}, [](Duration) {}));
    EXPECT_TRUE(sink.postUnicodeText(u"a"));
    EXPECT_FALSE(sink.keyMayHaveRepeated());
    // "b" may have arrived many times over: the typing is told to clear what was typed and every
    // repeat the stall allowed (it sends those Deletes while the lock screen holds), and "c" is
    // never sent. No Escape: it would end the lock screen's password check.
    EXPECT_FALSE(sink.postUnicodeText(u"bc"));
    EXPECT_TRUE(sink.keyMayHaveRepeated());
    const qint64 repeats = std::chrono::nanoseconds(session.stall.load()) / MutterRemoteDesktopKeyEventSink::repeatInterval();
    EXPECT_EQ(sink.clearingDeletes(), 2 + repeats + 1);
    sink.endTyping();
    EXPECT_TRUE(waitUntil([&] { return calls().contains(u"Stop"_s); }, 5000));
    EXPECT_EQ(calls(), (QStringList{u"Start"_s, u"press ff08"_s, u"release ff08"_s, u"press 61"_s, u"release 61"_s,
                                    u"press 62"_s, u"release 62"_s, u"Stop"_s}));
    // A late Return was posted: the typing goes on, and the sink tells of it.
    {
        const std::lock_guard lock(session.mutex);
        session.lateKeys = {0xff0d};
    }
    EXPECT_TRUE(sink.postUnicodeText(u"a"));
    EXPECT_FALSE(sink.keyMayHaveRepeated()) << "a new typing starts afresh";
    EXPECT_TRUE(sink.postKeyStroke(KeyEventSink::Key::returnKey, {}, [](Duration) {}));
    EXPECT_TRUE(sink.keyMayHaveRepeated());
    sink.endTyping();
}

// A user who shortens GNOME's repeat delay after Brimlet started: a key held up shorter than the
// old delay but longer than the new one may have repeated, and each typing goes by the settings of
// its time.
TEST_F(PrivateBusRemoteDesktop, theKeyRepeatSettingsAreReadAtEachTyping)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    GSettingsSchema *schema
        = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.peripherals.keyboard", TRUE) : nullptr;
    if (!schema)
        GTEST_SKIP() << "GNOME's keyboard settings are not installed";
    GSettings *keyboard = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    const auto setRepeat = [keyboard](guint delayMs, guint intervalMs) {
        g_settings_set_boolean(keyboard, "repeat", TRUE);
        g_settings_set_uint(keyboard, "delay", delayMs);
        g_settings_set_uint(keyboard, "repeat-interval", intervalMs);
        g_settings_sync();
    };
    SteppedClock clock;
    {
        const std::lock_guard lock(session.mutex);
        session.clockNanoseconds = &clock.nanoseconds;
        session.lateKeys = {0x62};
    }
    session.stall = 300'000'000;
    setRepeat(500, 30);
    const QStringList ownName{ScreenLockers::processName(QCoreApplication::applicationPid())};
    MutterRemoteDesktopKeyEventSink sink(QDBusConnection::sessionBus(), ownName,
                                         [](qint64 pid) { return pid == QCoreApplication::applicationPid(); }, clock);
    EXPECT_TRUE(sink.postUnicodeText(u"ab")) << "300 ms is within a 500 ms delay";
    sink.endTyping();

    setRepeat(200, 100);
    EXPECT_FALSE(sink.postUnicodeText(u"ab")) << "300 ms is past a 200 ms delay";
    EXPECT_TRUE(sink.keyMayHaveRepeated());
    EXPECT_EQ(sink.clearingDeletes(), 2 + 3 + 1) << "what was typed and one key per 100 ms of the stall";
    sink.endTyping();

    g_settings_reset(keyboard, "delay");
    g_settings_reset(keyboard, "repeat-interval");
    g_settings_reset(keyboard, "repeat");
    g_settings_sync();
    g_object_unref(keyboard);
}

TEST_F(PrivateBusRemoteDesktop, aServiceOwnedByAnotherProgramIsNotUsed)
{
    MutterRemoteDesktopKeyEventSink sink(QDBusConnection::sessionBus());
    EXPECT_FALSE(sink.mayPostInput());
    EXPECT_FALSE(sink.postUnicodeText(u"a"));
    EXPECT_TRUE(calls().isEmpty());
}

#include "WaylandKeySinkTests.moc"
