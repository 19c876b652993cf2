#include "X11CallWindows.h"

#include "XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QStringList>

#include <chrono>
#include <thread>

namespace {

struct Property {
    QByteArray bytes;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
};

std::optional<Property> readProperty(Display *display, Window window, const char *name, Atom type)
{
    const Atom atom = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, 65536, False, type, &actualType, &format, &items, &after, &data)
            != Success
        || !data) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property property;
    property.type = actualType;
    property.format = format;
    property.items = items;
    // Format 32 items are longs in Xlib's memory.
    const int unit = format == 32 ? int(sizeof(long)) : format / 8;
    property.bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(items) * unit);
    XFree(data);
    return property;
}

QList<unsigned long> longs(const Property &property)
{
    QList<unsigned long> values;
    if (property.format != 32)
        return values;
    const auto *raw = reinterpret_cast<const unsigned long *>(property.bytes.constData());
    for (unsigned long i = 0; i < property.items; ++i)
        values.append(raw[i]);
    return values;
}

// The key symbols of one chord; empty when a key is unknown.
QList<KeySym> chordKeys(const QString &chord)
{
    QList<KeySym> keys;
    for (const QString &part : chord.split(u'+')) {
        KeySym key = NoSymbol;
        if (part == u"ctrl")
            key = XK_Control_L;
        else if (part == u"shift")
            key = XK_Shift_L;
        else if (part == u"return")
            key = XK_Return;
        else if (part.size() == 1 && part.at(0) >= u'a' && part.at(0) <= u'z')
            key = XK_a + (part.at(0).unicode() - u'a');
        if (key == NoSymbol)
            return {};
        keys.append(key);
    }
    return keys;
}

} // namespace

X11CallWindows::X11CallWindows(QByteArray displayName, std::function<void()> settle, std::function<void(int)> pause)
    : m_settle(std::move(settle))
    , m_pause(std::move(pause))
{
    if (!m_pause)
        m_pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (m_display)
        XErrorTrap::watch(m_display);
    if (!m_settle)
        m_settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
}

X11CallWindows::~X11CallWindows()
{
    if (m_display) {
        XErrorTrap::unwatch(m_display);
        XCloseDisplay(m_display);
    }
}

QList<CallWindow> X11CallWindows::windows()
{
    QList<CallWindow> result;
    if (!m_display)
        return result;
    const Window root = DefaultRootWindow(m_display);
    const auto list = readProperty(m_display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    if (!list)
        return result;
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    for (unsigned long window : longs(*list)) {
        CallWindow entry;
        entry.windowId = window;
        if (const auto name = readProperty(m_display, window, "_NET_WM_NAME", utf8))
            entry.title = QString::fromUtf8(name->bytes);
        else if (const auto legacy = readProperty(m_display, window, "WM_NAME", XA_STRING))
            entry.title = QString::fromLatin1(legacy->bytes);
        if (const auto pid = readProperty(m_display, window, "_NET_WM_PID", XA_CARDINAL)) {
            const QList<unsigned long> values = longs(*pid);
            if (!values.isEmpty())
                entry.pid = qint64(values.first());
        }
        result.append(entry);
    }
    XSync(m_display, False);
    XErrorTrap::takeErrors(m_display);  // a window that went away meanwhile only loses its fields
    return result;
}

quint64 X11CallWindows::activeWindow()
{
    if (!m_display)
        return 0;
    const auto active = readProperty(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    const QList<unsigned long> values = active ? longs(*active) : QList<unsigned long>{};
    return values.isEmpty() ? 0 : values.first();
}

bool X11CallWindows::sendShortcut(quint64 window, const QString &shortcut)
{
    if (!m_display || window == 0)
        return false;
    QList<QList<KeySym>> chords;
    for (const QString &chord : shortcut.split(u',')) {
        const QList<KeySym> keys = chordKeys(chord.trimmed());
        if (keys.isEmpty())
            return false;
        chords.append(keys);
    }
    const QList<CallWindow> listedWindows = windows();
    const bool listed = std::any_of(listedWindows.cbegin(), listedWindows.cend(),
                                    [window](const CallWindow &w) { return w.windowId == window; });
    if (!listed)
        return false;
    if (activeWindow() != window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(window);
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // from a pager-like tool, which window managers honour
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(m_display, False);
        for (int attempt = 0; attempt < 10 && activeWindow() != window; ++attempt)
            m_settle();
    }
    // Keys go to whatever is focused: only when the call window is, do they leave this process.
    if (activeWindow() != window)
        return false;
    for (qsizetype index = 0; index < chords.size(); ++index) {
        const QList<KeySym> &keys = chords[index];
        if (index > 0) {
            XSync(m_display, False);
            m_pause(chordPauseMs);
            // The first chord may have closed or replaced the window: Return goes nowhere else.
            if (activeWindow() != window)
                return false;
        }
        for (KeySym key : keys)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, CurrentTime);
        for (auto it = keys.crbegin(); it != keys.crend(); ++it)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *it), False, CurrentTime);
    }
    XSync(m_display, False);
    return XErrorTrap::takeErrors(m_display) == 0;
}
