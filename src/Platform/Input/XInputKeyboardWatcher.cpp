#include "XInputKeyboardWatcher.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

std::unique_ptr<XInputKeyboardWatcher> XInputKeyboardWatcher::create(const QByteArray &displayName)
{
    Display *display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 1;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<XInputKeyboardWatcher>(new XInputKeyboardWatcher(display, opcode));
}

XInputKeyboardWatcher::XInputKeyboardWatcher(Display *display, int opcode) : m_display(display), m_opcode(opcode)
{
    m_space = XKeysymToKeycode(m_display, XK_space);
    m_return = XKeysymToKeycode(m_display, XK_Return);
    m_escape = XKeysymToKeycode(m_display, XK_Escape);
}

XInputKeyboardWatcher::~XInputKeyboardWatcher()
{
    delete m_notifier;
    XCloseDisplay(m_display);
}

void XInputKeyboardWatcher::select(bool keys)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (keys)
        XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XFlush(m_display);
}

bool XInputKeyboardWatcher::start(QString *failure)
{
    if (m_started)
        return true;
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &XInputKeyboardWatcher::drain);
    }
    if (!m_space && !m_return && !m_escape) {
        if (failure)
            *failure = QStringLiteral("no key codes for Space, Return and Escape");
        return false;
    }
    select(true);
    m_notifier->setEnabled(true);
    m_started = true;
    return true;
}

void XInputKeyboardWatcher::stop()
{
    if (!m_started)
        return;
    select(false);
    m_started = false;
    // Events already queued are read and dropped.
    drain();
}

void XInputKeyboardWatcher::drain()
{
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        std::optional<WatchedKey> key;
        if (cookie->evtype == XI_RawKeyPress) {
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            const auto code = unsigned(raw->detail);
            if (!(raw->flags & XIKeyRepeat) && code != 0)
                key = code == m_space ? std::optional(WatchedKey::space)
                    : code == m_return ? std::optional(WatchedKey::returnKey)
                    : code == m_escape ? std::optional(WatchedKey::escape)
                                       : std::nullopt;
        }
        XFreeEventData(m_display, cookie);
        if (key && m_started)
            Q_EMIT keyPressed(*key);
    }
}
