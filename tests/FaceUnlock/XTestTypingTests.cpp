#include "KeystrokeInjector.h"
#include "SecretBuffer.h"
#include "TestWait.h"
#include "XTestKeyEventSink.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Last: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

// Runs only under the Xvfb that run-under-xvfb.sh starts.

namespace {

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

} // namespace

TEST(XTestKeyEventSink, typesANonAsciiPasswordIntoAQtField)
{
    if (qEnvironmentVariable("BRIMLET_XVFB") != u"1" || QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs the Xvfb of run-under-xvfb.sh";

    QLineEdit field;
    field.setText(QStringLiteral("left over"));
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(waitUntil([&] { return field.isActiveWindow() && field.hasFocus(); }));

    std::atomic<bool> returned = false;
    QObject::connect(&field, &QLineEdit::returnPressed, [&] { returned = true; });
    // Mappings stay until the field has read every key, which the main thread reports.
    XTestKeyEventSink sink({}, [&] {
        const QDeadlineTimer deadline(10000);
        while (!returned && !deadline.hasExpired())
            std::this_thread::yield();
    });

    const QString password = QString::fromUtf8("Grüße-Пароль-Ωμέγα-密码-😀Z");
    const QByteArray bytes = password.toUtf8();
    const SecretBuffer secret(bytes.constData(), std::size_t(bytes.size()));
    std::optional<KeystrokeError> error;
    std::thread typing([&] {
        error = KeystrokeInjector::typeAndReturn(secret, sink, [] { return true; }, [](Duration) {});
    });
    const bool sawReturn = waitUntil([&] { return bool(returned); });
    typing.join();

    ASSERT_TRUE(sawReturn);
    EXPECT_FALSE(error);
    EXPECT_EQ(field.text(), password);
    // The characters of the password are no longer bound to any key.
    const QList<unsigned long> bound = boundKeysyms();
    for (const unsigned long keysym : {0x0100041fUL /* П */, 0x010003a9UL /* Ω */, 0x01007801UL /* 密 */})
        EXPECT_FALSE(bound.contains(keysym));
}
