#include "WlrootsVirtualKeyboardSink.h"

#include <QElapsedTimer>

#include <wayland-client.h>
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// evdev codes on the map: BackSpace, Return, then the text's characters.
constexpr unsigned backSpaceCode = 1;
constexpr unsigned returnCode = 2;
constexpr unsigned firstCharacterCode = 3;
// xkb key codes are evdev codes + 8.
constexpr unsigned xkbOffset = 8;

struct VirtualKeyboardGlobals {
    wl_seat **seat;
    zwp_virtual_keyboard_manager_v1 **manager;
    bool *hasInputInhibitor;
};

void onVirtualKeyboardGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<VirtualKeyboardGlobals *>(data);
    if (!*globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        *globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, "zwlr_input_inhibit_manager_v1") == 0)
        *globals->hasInputInhibitor = true;
    else if (!*globals->manager && std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        *globals->manager = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void onVirtualKeyboardGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener virtualKeyboardRegistryListener{onVirtualKeyboardGlobal, onVirtualKeyboardGlobalRemove};

uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

WlrootsVirtualKeyboardSink::WlrootsVirtualKeyboardSink(QByteArray displayName, std::function<void()> settle)
    : m_displayName(std::move(displayName)), m_settle(std::move(settle))
{
}

WlrootsVirtualKeyboardSink::~WlrootsVirtualKeyboardSink()
{
    const std::lock_guard lock(m_mutex);
    disconnectLocked();
}

QByteArray WlrootsVirtualKeyboardSink::keymapText(const QList<unsigned> &keysyms)
{
    QList<unsigned> all{XKB_KEY_BackSpace, XKB_KEY_Return};
    all += keysyms;
    QByteArray text;
    // Room for all of it: a growing buffer would leave copies of the characters behind.
    text.reserve(1024 + all.size() * 96);
    text += "xkb_keymap {\nxkb_keycodes \"brimlet\" {\nminimum = 8;\nmaximum = "
        + QByteArray::number(all.size() + xkbOffset + 1) + ";\n";
    for (qsizetype i = 0; i < all.size(); ++i)
        text += "<K" + QByteArray::number(i + 1) + "> = " + QByteArray::number(i + 1 + xkbOffset) + ";\n";
    text += "};\nxkb_types \"brimlet\" { include \"complete\" };\n"
            "xkb_compatibility \"brimlet\" { include \"complete\" };\nxkb_symbols \"brimlet\" {\n";
    char name[64];
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (xkb_keysym_get_name(all[i], name, sizeof name) <= 0)
            return {};
        text += "key <K" + QByteArray::number(i + 1) + "> {[" + QByteArray(name) + "]};\n";
    }
    std::memset(name, 0, sizeof name);
    text += "};\n};\n";
    return text;
}

bool WlrootsVirtualKeyboardSink::connectLocked()
{
    if (m_display)
        return m_manager && m_seat && m_hasInputInhibitor;
    m_display = wl_display_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display)
        return false;
    m_registry = wl_display_get_registry(m_display);
    VirtualKeyboardGlobals globals{&m_seat, &m_manager, &m_hasInputInhibitor};
    wl_registry_add_listener(m_registry, &virtualKeyboardRegistryListener, &globals);
    wl_display_roundtrip(m_display);
    // Globals that come later are not needed: the listener's data goes out of scope.
    wl_registry_destroy(m_registry);
    m_registry = nullptr;
    m_locksThroughSessionLock = m_manager && !m_hasInputInhibitor;
    return m_manager && m_seat && m_hasInputInhibitor;
}

void WlrootsVirtualKeyboardSink::disconnectLocked()
{
    if (!m_display)
        return;
    if (m_keyboard)
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_manager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_manager));
    if (m_seat)
        wl_seat_destroy(m_seat);
    wl_display_disconnect(m_display);
    m_display = nullptr;
    m_keyboard = nullptr;
    m_manager = nullptr;
    m_seat = nullptr;
}

bool WlrootsVirtualKeyboardSink::sendKeymapLocked(const QList<unsigned> &keysyms)
{
    QByteArray text = keymapText(keysyms);
    if (text.isEmpty())
        return false;
    const int fd = memfd_create("brimlet-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    bool sent = false;
    if (fd >= 0 && write(fd, text.constData(), size_t(text.size() + 1)) == text.size() + 1) {
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(text.size() + 1));
        // Once the compositor answered, it has read the map: the file is wiped before it is closed.
        sent = wl_display_roundtrip(m_display) >= 0;
        std::vector<char> zeros(size_t(text.size() + 1), 0);
        pwrite(fd, zeros.data(), zeros.size(), 0);
    }
    if (fd >= 0)
        close(fd);
    std::memset(text.data(), 0, size_t(text.size()));
    if (sent)
        m_keysyms = keysyms;
    return sent;
}

bool WlrootsVirtualKeyboardSink::makeKeyboardLocked()
{
    if (m_keyboard)
        return true;
    if (!connectLocked())
        return false;
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
    if (!sendKeymapLocked({})) {
        disconnectLocked();
        return false;
    }
    return true;
}

void WlrootsVirtualKeyboardSink::prepare()
{
    // No wait here (the main thread): typing starts seconds later, after the scan, and checkText()
    // waits after the map it sends.
    const std::lock_guard lock(m_mutex);
    makeKeyboardLocked();
}

bool WlrootsVirtualKeyboardSink::mayPostInput()
{
    const std::lock_guard lock(m_mutex);
    return connectLocked();
}

QString WlrootsVirtualKeyboardSink::displayName()
{
    return QString::fromLocal8Bit(m_displayName.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : m_displayName);
}

bool WlrootsVirtualKeyboardSink::isKeyboardGrabbedByAnotherClient()
{
    const std::lock_guard lock(m_mutex);
    return m_keyboard && wl_display_get_error(m_display) == 0;
}

QString WlrootsVirtualKeyboardSink::unavailableReason() const
{
    if (m_locksThroughSessionLock)
        return QStringLiteral("this compositor locks the screen through ext-session-lock (sway 1.8 and later), which "
                              "tells no other program whether the screen is locked, so face unlock is unavailable "
                              "here.");
    return QStringLiteral("Brimlet types through the virtual keyboard of wlroots compositors "
                          "(zwp_virtual_keyboard_v1), and this compositor does not offer it.");
}

bool WlrootsVirtualKeyboardSink::sendKeyLocked(unsigned evdevCode, bool down)
{
    if (!m_keyboard)
        return false;
    zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), evdevCode,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return wl_display_flush(m_display) >= 0 && wl_display_get_error(m_display) == 0;
}

bool WlrootsVirtualKeyboardSink::postKey(Key key, bool keyDown)
{
    const std::lock_guard lock(m_mutex);
    return sendKeyLocked(key == Key::deleteBackward ? backSpaceCode : returnCode, keyDown);
}

bool WlrootsVirtualKeyboardSink::postUnicodeText(QStringView text)
{
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const qsizetype index = m_keysyms.indexOf(xkb_utf32_to_keysym(codePoint));
        if (index < 0)
            return false;
        const unsigned code = firstCharacterCode + unsigned(index);
        if (!sendKeyLocked(code, true) || !sendKeyLocked(code, false))
            return false;
    }
    return wl_display_roundtrip(m_display) >= 0;
}

KeyEventSink::TextCheck WlrootsVirtualKeyboardSink::checkText(QStringView text)
{
    QList<unsigned> keysyms;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
        const xkb_keysym_t keysym = control ? XKB_KEY_NoSymbol : xkb_utf32_to_keysym(codePoint);
        if (keysym == XKB_KEY_NoSymbol) {
            std::fill(keysyms.begin(), keysyms.end(), 0u);
            return TextCheck::outsideLayout;
        }
        if (!keysyms.contains(keysym))
            keysyms << keysym;
    }
    // In keysym order: the map, which the compositor hands to the focused client, tells the
    // characters but not their order in the password.
    std::sort(keysyms.begin(), keysyms.end());
    const std::lock_guard lock(m_mutex);
    if (!makeKeyboardLocked() || !sendKeymapLocked(keysyms)) {
        std::fill(keysyms.begin(), keysyms.end(), 0u);
        return TextCheck::layoutUnknown;
    }
    std::fill(keysyms.begin(), keysyms.end(), 0u);
    // The compositor hands the new map to the lock screen, which must take it before the first key.
    if (m_settle)
        m_settle();
    return TextCheck::typable;
}

void WlrootsVirtualKeyboardSink::endTyping()
{
    const std::lock_guard lock(m_mutex);
    if (!m_keyboard)
        return;
    std::fill(m_keysyms.begin(), m_keysyms.end(), 0u);
    if (!sendKeymapLocked({}))
        disconnectLocked();
}
