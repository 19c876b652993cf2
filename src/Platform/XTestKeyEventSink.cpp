#include "XTestKeyEventSink.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

KeyEventSink &KeyEventSink::shared()
{
    static XTestKeyEventSink sink({}, [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); });
    return sink;
}

XTestKeyEventSink::XTestKeyEventSink(QByteArray displayName, std::function<void()> settle)
    : m_displayName(std::move(displayName)), m_settle(std::move(settle))
{
}

XTestKeyEventSink::~XTestKeyEventSink()
{
    if (m_display) {
        unmapAll();
        XCloseDisplay(m_display);
    }
}

bool XTestKeyEventSink::open()
{
    if (m_triedOpen)
        return m_display && m_hasXTest;
    m_triedOpen = true;
    m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor);
    if (!m_hasXTest)
        return false;
    // Spare key codes: those no keysym is bound to.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(m_display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    if (map) {
        for (int code = maxCode; code >= minCode; --code) {
            bool empty = true;
            for (int i = 0; i < perCode && empty; ++i)
                empty = map[(code - minCode) * perCode + i] == NoSymbol;
            if (empty)
                m_spareKeycodes << code;
        }
        XFree(map);
    }
    return true;
}

bool XTestKeyEventSink::mayPostInput()
{
    return open();
}

void XTestKeyEventSink::releaseModifiers()
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    XModifierKeymap *modifiers = XGetModifierMapping(m_display);
    if (!modifiers)
        return;
    for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
        const KeyCode code = modifiers->modifiermap[i];
        if (code && (keys[code / 8] & (1 << (code % 8))))
            XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    }
    XFreeModifiermap(modifiers);
    // Latched or locked modifiers (Caps Lock, sticky keys) would change the typed text as well;
    // the locks are given back by endTyping().
    if (!m_savedLockedModifiers) {
        XkbStateRec state{};
        if (XkbGetState(m_display, XkbUseCoreKbd, &state) == Success)
            m_savedLockedModifiers = state.locked_mods;
    }
    XkbLockModifiers(m_display, XkbUseCoreKbd, 0xff, 0);
    XkbLatchModifiers(m_display, XkbUseCoreKbd, 0xff, 0);
}

int XTestKeyEventSink::keycodeFor(unsigned long keysym)
{
    // A key that already gives the character without a modifier needs no mapping.
    if (const KeyCode existing = XKeysymToKeycode(m_display, keysym))
        if (XkbKeycodeToKeysym(m_display, existing, 0, 0) == keysym)
            return existing;
    for (const auto &[code, mapped] : std::as_const(m_mapped))
        if (mapped == keysym)
            return code;
    if (m_spareKeycodes.isEmpty())
        return 0;
    if (m_mapped.size() >= m_spareKeycodes.size()) {
        // Every spare key is in use: clients must read the keys already typed before their
        // mappings change.
        if (m_settle)
            m_settle();
        unmapAll();
    }
    const int code = m_spareKeycodes[m_nextSpare % m_spareKeycodes.size()];
    ++m_nextSpare;
    m_mapped.removeIf([code](const auto &entry) { return entry.first == code; });
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, code, 2, both, 1);
    XSync(m_display, False);
    m_mapped.append({code, keysym});
    return code;
}

void XTestKeyEventSink::unmapAll()
{
    if (m_mapped.isEmpty())
        return;
    for (auto &[code, keysym] : m_mapped) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(m_display, code, 2, none, 1);
        keysym = 0;  // the keysyms are the password's characters
    }
    m_mapped.clear();
    XSync(m_display, False);
}

bool XTestKeyEventSink::postKey(Key key, bool keyDown)
{
    if (!open())
        return false;
    const KeyCode code = XKeysymToKeycode(m_display, key == Key::deleteBackward ? XK_BackSpace : XK_Return);
    if (!code)
        return false;
    releaseModifiers();
    XTestFakeKeyEvent(m_display, code, keyDown ? True : False, CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XTestKeyEventSink::postUnicodeText(QStringView text)
{
    if (!open())
        return false;
    releaseModifiers();
    // Decoded in place: a list of code points would be one more copy of the password.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        // Latin-1 keysyms equal their code points; every other character has 0x01000000 added.
        const unsigned long keysym = codePoint < 0x100 ? codePoint : 0x01000000UL + codePoint;
        const int code = keycodeFor(keysym);
        if (!code)
            return false;
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }
    return true;
}

void XTestKeyEventSink::endTyping()
{
    if (!m_display)
        return;
    if (!m_mapped.isEmpty()) {
        if (m_settle)
            m_settle();
        unmapAll();
    }
    if (m_savedLockedModifiers) {
        XkbLockModifiers(m_display, XkbUseCoreKbd, 0xff, *m_savedLockedModifiers);
        XSync(m_display, False);
        m_savedLockedModifiers.reset();
    }
}
