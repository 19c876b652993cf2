#include "KeystrokeInjector.h"
#include "SecretBuffer.h"
#include "TestWait.h"
#include "XErrorTrap.h"
#include "XInputKeyboardWatcher.h"
#include "XTestKeyEventSink.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

// Last: Xlib defines None and Bool as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;

// Runs only under the Xvfb that run-under-xvfb.sh starts.

namespace {

bool underXvfb()
{
    return qEnvironmentVariable("BRIMLET_XVFB") == u"1" && QGuiApplication::platformName() == u"xcb";
}

// Every keysym bound to any key code of the display.
QList<unsigned long> boundKeysyms()
{
    QList<unsigned long> keysyms;
    Display *display = XOpenDisplay(nullptr);
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym *map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    for (int i = 0; i < (maxCode - minCode + 1) * perCode; ++i)
        if (map[i] != NoSymbol)
            keysyms << map[i];
    XFree(map);
    XCloseDisplay(display);
    return keysyms;
}

// A focused field in front, standing for the lock screen's password field; holdKeyboard() grabs
// the keyboard for it as a screen locker does.
struct FrontField {
    QLineEdit field;
    std::atomic<bool> returned = false;

    FrontField()
    {
        field.setText(u"left over"_s);
        field.show();
        field.activateWindow();
        field.setFocus();
        QObject::connect(&field, &QLineEdit::returnPressed, [this] { returned = true; });
    }
    ~FrontField() { field.releaseKeyboard(); }
    bool isFocused()
    {
        return waitUntil([&] { return field.isActiveWindow() && field.hasFocus(); });
    }
    void holdKeyboard() { field.grabKeyboard(); }

    // Mappings stay until the field has read every key, which the main thread reports.
    std::function<void()> settle()
    {
        return [this] {
            const QDeadlineTimer deadline(10000);
            while (!returned && !deadline.hasExpired())
                std::this_thread::yield();
        };
    }

    // Types on a thread of its own while the main thread runs the field; then waits for Return
    // when the typing reported success.
    std::optional<KeystrokeError> type(XTestKeyEventSink &sink, const QString &password)
    {
        const QByteArray bytes = password.toUtf8();
        const SecretBuffer secret(bytes.constData(), std::size_t(bytes.size()));
        std::optional<KeystrokeError> error;
        std::atomic<bool> finished = false;
        std::thread typing([&] {
            error = KeystrokeInjector::typeAndReturn(secret, sink, [] { return true; }, [](Duration) {});
            finished = true;
        });
        const bool ended = waitUntil([&] { return finished && (error || returned); });
        typing.join();
        EXPECT_TRUE(ended);
        return error;
    }
};

// Presses and releases a key of the first layout group from a connection of the test.
void pressKeyOfTheTest(KeySym keysym)
{
    Display *display = XOpenDisplay(nullptr);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

// Starts this test program's plain Xlib reader (late: it looks keys up only after Return) and
// waits until it holds the keyboard; what it printed so far goes to received.
bool startPlainReader(QProcess &reader, QByteArray &received, bool late)
{
    if (late) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"BRIMLET_READER_LATE"_s, u"1"_s);
        reader.setProcessEnvironment(environment);
    }
    reader.start(QCoreApplication::applicationFilePath(),
                 {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=XTestKeyEventSinkHelper.DISABLED_plainXlibReader"_s});
    return waitUntil([&] {
        received += reader.readAllStandardOutput();
        return received.contains("ready");
    }, 15000);
}

} // namespace

TEST(XTestKeyEventSink, typesANonAsciiPasswordIntoAQtField)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";

    FrontField front;
    ASSERT_TRUE(front.isFocused());
    XTestKeyEventSink sink({}, front.settle());
    front.holdKeyboard();
    ASSERT_TRUE(waitUntil([&] { return sink.isKeyboardGrabbedByAnotherClient(); }));

    const QString password = QString::fromUtf8("Grüße-Пароль-Ωμέγα-密码-😀Z");
    EXPECT_FALSE(front.type(sink, password));
    ASSERT_TRUE(front.returned);
    EXPECT_EQ(front.field.text(), password);
    // The characters of the password are no longer bound to any key.
    const QList<unsigned long> bound = boundKeysyms();
    for (const unsigned long keysym : {0x0100041fUL /* П */, 0x010003a9UL /* Ω */, 0x01007801UL /* 密 */})
        EXPECT_FALSE(bound.contains(keysym));
}

TEST(XTestKeyEventSink, typesNothingIntoAWindowWhileNoLockerHoldsTheKeyboard)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";

    FrontField front;
    ASSERT_TRUE(front.isFocused());
    XTestKeyEventSink sink({}, front.settle());
    EXPECT_FALSE(sink.isKeyboardGrabbedByAnotherClient());
    EXPECT_EQ(front.type(sink, u"secret"_s), KeystrokeError::sessionNotLocked);

    // A key of the test's own, sent after the typing returned, is the first the field sees.
    pressKeyOfTheTest(XK_z);
    ASSERT_TRUE(waitUntil([&] { return front.field.text() != u"left over"; }));
    EXPECT_EQ(front.field.text(), u"left overz"_s);
    EXPECT_FALSE(front.returned);

    // The check gave the keyboard back: another client can grab it.
    Display *display = XOpenDisplay(nullptr);
    EXPECT_EQ(XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
}

TEST(XTestKeyEventSink, typesTheFirstLayoutWhileASecondOneIsActive)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";

    ASSERT_EQ(QProcess::execute(u"setxkbmap"_s, {u"-layout"_s, u"us,ru"_s}), 0);
    struct RestoreLayout {
        ~RestoreLayout() { QProcess::execute(u"setxkbmap"_s, {u"-layout"_s, u"us"_s}); }
    } restoreLayout;
    Display *display = XOpenDisplay(nullptr);
    ASSERT_TRUE(XkbLockGroup(display, XkbUseCoreKbd, 1));
    XSync(display, False);

    FrontField front;
    ASSERT_TRUE(front.isFocused());
    XTestKeyEventSink sink({}, front.settle());
    front.holdKeyboard();
    ASSERT_TRUE(waitUntil([&] { return sink.isKeyboardGrabbedByAnotherClient(); }));
    EXPECT_FALSE(front.type(sink, u"abc1"_s));
    EXPECT_EQ(front.field.text(), u"abc1"_s);

    XkbStateRec state{};
    ASSERT_EQ(XkbGetState(display, XkbUseCoreKbd, &state), Success);
    EXPECT_EQ(state.locked_group, 1) << "the second layout is active again";
    XCloseDisplay(display);
}

TEST(XTestKeyEventSink, postsNothingOnAWaylandSession)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";

    struct Row {
        const char *tag;
        const char *name;
        QByteArray value;
    } rows[] = {
        {"Wayland socket", "WAYLAND_DISPLAY", "wayland-0"},
        {"Wayland session type", "XDG_SESSION_TYPE", "wayland"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        qputenv(row.name, row.value);
        XTestKeyEventSink sink;
        EXPECT_FALSE(sink.mayPostInput());
        EXPECT_TRUE(sink.displayName().isEmpty());
        EXPECT_FALSE(sink.postKey(KeyEventSink::Key::deleteBackward, true));
        EXPECT_FALSE(sink.isKeyboardGrabbedByAnotherClient());
        qunsetenv(row.name);
    }
    // The same display without those: the session's X display is the one typed into.
    XTestKeyEventSink sink;
    EXPECT_TRUE(sink.mayPostInput());
    EXPECT_EQ(sink.displayName(), qEnvironmentVariable("DISPLAY"));
}

TEST(XErrorTrap, countsAnXErrorInsteadOfEndingTheProcess)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";

    Display *watched = XOpenDisplay(nullptr);
    Display *other = XOpenDisplay(nullptr);
    XErrorTrap::watch(watched);
    // Key code 1 is below every keyboard's range: the server answers BadValue.
    XTestFakeKeyEvent(watched, 1, True, CurrentTime);
    XSync(watched, False);
    EXPECT_EQ(XErrorTrap::takeErrors(watched), 1);
    EXPECT_EQ(XErrorTrap::takeErrors(watched), 0) << "taken once";
    // On a connection nobody watches the error is logged, and the process goes on as well.
    XTestFakeKeyEvent(other, 1, True, CurrentTime);
    XSync(other, False);
    EXPECT_EQ(XErrorTrap::takeErrors(other), 0);
    XErrorTrap::unwatch(watched);
    XCloseDisplay(watched);
    XCloseDisplay(other);
}

TEST(XInputKeyboardWatcher, seesTheThreeKeysDuringAnotherClientsGrab)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";
    const auto watcher = XInputKeyboardWatcher::create();
    ASSERT_TRUE(watcher) << "XInput 2.1";
    QList<WatchedKey> seen;
    QObject::connect(watcher.get(), &KeyboardWatcher::keyPressed, [&](WatchedKey key) { seen << key; });
    QString failure;
    ASSERT_TRUE(watcher->start(&failure)) << qPrintable(failure);

    // Another client holds the keyboard, as a screen locker does.
    Display *locker = XOpenDisplay(nullptr);
    ASSERT_EQ(XGrabKeyboard(locker, DefaultRootWindow(locker), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(locker, False);
    for (const KeySym key : {XK_a, XK_space, XK_b, XK_Return, XK_Escape})
        pressKeyOfTheTest(key);
    EXPECT_TRUE(waitUntil([&] { return seen.size() >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QList<WatchedKey>{WatchedKey::space, WatchedKey::returnKey, WatchedKey::escape}));

    // Stopped, it reports nothing.
    watcher->stop();
    pressKeyOfTheTest(XK_space);
    XUngrabKeyboard(locker, CurrentTime);
    XSync(locker, False);
    XCloseDisplay(locker);
    watcher->start(&failure);
    pressKeyOfTheTest(XK_Escape);
    EXPECT_TRUE(waitUntil([&] { return seen.size() >= 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(seen.last(), WatchedKey::escape);
}

// A client written against plain Xlib, as xtrlock is: it grabs the keyboard with a tiny window and
// looks every key up with XLookupString, without handling MappingNotify itself; each Return prints
// the text read since the last one.
TEST(XTestKeyEventSinkHelper, DISABLED_plainXlibReader)
{
    Display *display = XOpenDisplay(nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);
    XSync(display, False);
    while (XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // A busy locker gets to its keys late (xscreensaver's dialog, seconds behind): it reads none
    // until a line comes on its standard input.
    if (qEnvironmentVariable("BRIMLET_READER_LATE") == u"1") {
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return;
    }
    QByteArray line;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress)
            continue;
        char text[16];
        KeySym keysym = NoSymbol;
        const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
        if (keysym == XK_Return) {
            std::printf("line [%s]\n", line.toHex().constData());
            std::fflush(stdout);
            line.clear();
        } else if (keysym != XK_BackSpace && !IsModifierKey(keysym)) {
            line += length > 0 ? QByteArray(text, length) : QByteArray("?");
        }
    }
}

TEST(XTestKeyEventSink, aPlainXlibClientReadsEveryCharacter)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";
    QProcess reader;
    QByteArray received;
    ASSERT_TRUE(startPlainReader(reader, received, false));
    // The production sink, with its settle.
    XTestKeyEventSink sink({}, &XTestKeyEventSink::waitForClientsToReadMappings);
    ASSERT_TRUE(waitUntil([&] { return sink.isKeyboardGrabbedByAnotherClient(); }));
    // Upper case and symbols, then letters the layout lacks, several times over: a stale mapping
    // dropped one now and then. A key the reader cannot look up reads "?".
    const QString passwords[] = {u"Brimlet-Lock-7!"_s, u"ÀÉÎõü-ß"_s};
    for (int round = 0; round < 5; ++round) {
        for (const QString &password : passwords) {
            ASSERT_TRUE(sink.postUnicodeText(password));
            ASSERT_TRUE(sink.postKey(KeyEventSink::Key::returnKey, true) && sink.postKey(KeyEventSink::Key::returnKey, false));
            sink.endTyping();
            qsizetype start = -1;
            qsizetype end = -1;
            ASSERT_TRUE(waitUntil([&] {
                received += reader.readAllStandardOutput();
                start = received.indexOf("line [");
                end = start < 0 ? -1 : received.indexOf("]\n", start);
                return end >= 0;
            }));
            EXPECT_EQ(QByteArray::fromHex(received.mid(start + 6, end - start - 6)), password.toUtf8()) << round;
            received.remove(0, end + 2);
        }
    }
    reader.kill();
    reader.waitForFinished();
}

TEST(XTestKeyEventSink, aClientThatLooksKeysUpLateReadsTheWholePassword)
{
    if (!underXvfb())
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";
    QProcess reader;
    QByteArray received;
    ASSERT_TRUE(startPlainReader(reader, received, true));
    // The production sink and its settle, typed through as face unlock types: the reader looks the
    // keys up only after Return, while the typing awaits the outcome.
    XTestKeyEventSink sink({}, &XTestKeyEventSink::waitForClientsToReadMappings);
    ASSERT_TRUE(waitUntil([&] { return sink.isKeyboardGrabbedByAnotherClient(); }));
    const QList<unsigned long> boundBefore = boundKeysyms();
    const QString password = u"Brimlet-Lock-7!"_s;
    const QByteArray bytes = password.toUtf8();
    const SecretBuffer secret(bytes.constData(), std::size_t(bytes.size()));
    QByteArray line;
    const auto error = KeystrokeInjector::typeAndReturn(
        secret, sink, [] { return true; }, [](Duration) {}, {}, {}, [&] {
            reader.write("go\n");
            waitUntil([&] {
                received += reader.readAllStandardOutput();
                const qsizetype start = received.indexOf("line [");
                const qsizetype end = start < 0 ? -1 : received.indexOf("]\n", start);
                if (end >= 0)
                    line = QByteArray::fromHex(received.mid(start + 6, end - start - 6));
                return end >= 0;
            }, 15000);
        });
    EXPECT_FALSE(error);
    EXPECT_EQ(line, bytes) << "a key the reader could not look up reads \"?\"";
    EXPECT_EQ(boundKeysyms(), boundBefore) << "the spare keys are unmapped once the outcome is known";
    reader.kill();
    reader.waitForFinished();
}
