#include "XTestKeyEventSink.h"

#include "PlatformInfo.h"
#include "XErrorTrap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

XTestKeyEventSink::XTestKeyEventSink(QByteArray displayName, std::function<void()> settle)
    : m_displayName(std::move(displayName)), m_settle(std::move(settle))
{
}

void XTestKeyEventSink::waitForClientsToReadMappings()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

XTestKeyEventSink::~XTestKeyEventSink()
{
    const std::lock_guard lock(m_mutex);
    if (!m_display)
        return;
    unmapAllLocked();
    restoreKeyboardLocked();
    XErrorTrap::unwatch(m_display);
    XCloseDisplay(m_display);
}

bool XTestKeyEventSink::openLocked()
{
    if (m_openState != OpenState::untried)
        return m_openState == OpenState::open;
    // Keys posted through XWayland reach X clients only, never the compositor's lock screen.
    if (PlatformInfo::isWaylandSession()) {
        m_openState = OpenState::unavailable;
        return false;
    }
    m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display) {
        m_openState = OpenState::unavailable;
        return false;
    }
    XErrorTrap::watch(m_display);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        m_openState = OpenState::unavailable;
        return false;
    }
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
    m_openedDisplayName = QString::fromLocal8Bit(DisplayString(m_display));
    m_openState = OpenState::open;
    return true;
}

bool XTestKeyEventSink::mayPostInput()
{
    // Once known, the answer needs no lock: the main thread asks while a typing may hold it.
    if (const OpenState state = m_openState; state != OpenState::untried)
        return state == OpenState::open;
    const std::lock_guard lock(m_mutex);
    return openLocked();
}

QString XTestKeyEventSink::displayName()
{
    return mayPostInput() ? m_openedDisplayName : QString();
}

bool XTestKeyEventSink::syncLocked()
{
    XSync(m_display, False);
    return XErrorTrap::takeErrors(m_display) == 0;
}

bool XTestKeyEventSink::isKeyboardGrabbedByAnotherClient()
{
    const std::lock_guard lock(m_mutex);
    if (!openLocked())
        return false;
    syncLocked();  // an earlier error must not count against this check
    const int status = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
    if (status == GrabSuccess) {
        // Nobody else holds the keyboard: give it back at once.
        XUngrabKeyboard(m_display, CurrentTime);
        syncLocked();
        return false;
    }
    return syncLocked() && status == AlreadyGrabbed;
}

bool XTestKeyEventSink::prepareTypingLocked()
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    XModifierKeymap *modifiers = XGetModifierMapping(m_display);
    if (!modifiers)
        return false;
    for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
        const KeyCode code = modifiers->modifiermap[i];
        if (code && (keys[code / 8] & (1 << (code % 8))) && !XTestFakeKeyEvent(m_display, code, False, CurrentTime)) {
            XFreeModifiermap(modifiers);
            return false;
        }
    }
    XFreeModifiermap(modifiers);
    // Latched or locked modifiers (Caps Lock, sticky keys) would change the typed text, and so
    // would a second layout group (a key of the first group types another letter there); the
    // locks are given back by endTyping().
    XkbStateRec state{};
    if (XkbGetState(m_display, XkbUseCoreKbd, &state) == Success) {
        if (!m_savedLockedModifiers)
            m_savedLockedModifiers = state.locked_mods;
        if (!m_savedLockedGroup)
            m_savedLockedGroup = state.locked_group;
        XkbLockModifiers(m_display, XkbUseCoreKbd, 0xff, 0);
        XkbLatchModifiers(m_display, XkbUseCoreKbd, 0xff, 0);
        XkbLockGroup(m_display, XkbUseCoreKbd, XkbGroup1Index);
        XkbLatchGroup(m_display, XkbUseCoreKbd, 0);
    }
    return syncLocked();
}

int XTestKeyEventSink::keycodeForLocked(unsigned long keysym)
{
    // A key that already gives the character in the first group without a modifier needs no
    // mapping.
    if (const KeyCode existing = XKeysymToKeycode(m_display, keysym))
        if (XkbKeycodeToKeysym(m_display, existing, XkbGroup1Index, 0) == keysym)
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
        if (!unmapAllLocked())
            return 0;
    }
    const int code = m_spareKeycodes[m_nextSpare % m_spareKeycodes.size()];
    ++m_nextSpare;
    m_mapped.removeIf([code](const auto &entry) { return entry.first == code; });
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, code, 2, both, 1);
    // Noted before the check: a mapping the server may have made is removed all the same.
    m_mapped.append({code, keysym});
    return syncLocked() ? code : 0;
}

bool XTestKeyEventSink::unmapAllLocked()
{
    if (m_mapped.isEmpty())
        return true;
    for (auto &[code, keysym] : m_mapped) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(m_display, code, 2, none, 1);
        keysym = 0;  // the keysyms are the password's characters
    }
    m_mapped.clear();
    return syncLocked();
}

void XTestKeyEventSink::restoreKeyboardLocked()
{
    if (m_savedLockedModifiers)
        XkbLockModifiers(m_display, XkbUseCoreKbd, 0xff, *m_savedLockedModifiers);
    if (m_savedLockedGroup)
        XkbLockGroup(m_display, XkbUseCoreKbd, unsigned(*m_savedLockedGroup));
    m_savedLockedModifiers.reset();
    m_savedLockedGroup.reset();
    syncLocked();
}

bool XTestKeyEventSink::postKey(Key key, bool keyDown)
{
    const std::lock_guard lock(m_mutex);
    if (!openLocked())
        return false;
    const KeyCode code = XKeysymToKeycode(m_display, key == Key::deleteBackward ? XK_BackSpace : XK_Return);
    if (!code || !prepareTypingLocked())
        return false;
    if (!XTestFakeKeyEvent(m_display, code, keyDown ? True : False, CurrentTime))
        return false;
    return syncLocked();
}

namespace {

// Calls visit(keysym) for each character of the text, decoded in place: a list of code points
// would be one more copy of the password. Stops at the first false.
template<typename Visit>
bool forEachKeysym(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        // Latin-1 keysyms equal their code points; every other character has 0x01000000 added.
        if (!visit(codePoint < 0x100 ? codePoint : 0x01000000UL + codePoint))
            return false;
    }
    return true;
}

} // namespace

bool XTestKeyEventSink::postUnicodeText(QStringView text)
{
    const std::lock_guard lock(m_mutex);
    if (!openLocked() || !prepareTypingLocked())
        return false;
    // Characters on no key of the first group without a modifier go on spare keys, all before the
    // first key: a client that reads a new mapping only when it looks a key up (plain Xlib does)
    // then finds every one of them, where a mapping changed between two keys was read stale now
    // and then (xtrlock dropped a letter). Shift is not used instead: xscreensaver's dialog did not
    // take shifted keys.
    forEachKeysym(text, [&](unsigned long keysym) {
        if (m_mapped.size() >= m_spareKeycodes.size())
            return false;
        keycodeForLocked(keysym);
        return true;
    });
    return forEachKeysym(text, [&](unsigned long keysym) {
        const int code = keycodeForLocked(keysym);
        return code && XTestFakeKeyEvent(m_display, code, True, CurrentTime)
            && XTestFakeKeyEvent(m_display, code, False, CurrentTime) && syncLocked();
    });
}

void XTestKeyEventSink::endTyping()
{
    const std::lock_guard lock(m_mutex);
    if (!m_display)
        return;
    if (!m_mapped.isEmpty()) {
        if (m_settle)
            m_settle();
        unmapAllLocked();
    }
    restoreKeyboardLocked();
}
