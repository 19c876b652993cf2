#include "KwinFakeInputKeyEventSink.h"

#include <QSettings>
#include <QStandardPaths>

#include <wayland-client.h>
#include "fake-input-client-protocol.h"
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

using namespace std::chrono_literals;

namespace {

// evdev codes.
constexpr unsigned kwinBackSpace = 14;
constexpr unsigned kwinReturn = 28;
constexpr unsigned kwinLeftShift = 42;
constexpr unsigned kwinRightAlt = 100;  // AltGr: the third level
constexpr unsigned kwinXkbOffset = 8;

void onKwinGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto **fakeInput = static_cast<org_kde_kwin_fake_input **>(data);
    // Keys came with version 4.
    if (!*fakeInput && version >= 4 && std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        *fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void onKwinGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kwinRegistryListener{onKwinGlobal, onKwinGlobalRemove};

// The key and the modifier keys that give a character; false when none does the same in every layout.
struct KwinStroke {
    unsigned evdev = 0;
    bool shift = false;
    bool altGr = false;
};

std::optional<KwinStroke> strokeFor(const WaylandKeymap &keymap, char32_t codePoint)
{
    if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0))
        return std::nullopt;
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(codePoint);
    unsigned keycode = 0, modifiers = 0;
    if (keysym == XKB_KEY_NoSymbol || !keymap.keyFor(keysym, &keycode, &modifiers) || keycode <= kwinXkbOffset)
        return std::nullopt;
    const unsigned shift = keymap.modifierMask(XKB_MOD_NAME_SHIFT);
    const unsigned altGr = keymap.modifierMask("Mod5") | keymap.modifierMask("LevelThree");
    if (modifiers & ~(shift | altGr))
        return std::nullopt;
    // KWin types through whichever layout is in use: the key must give the character in all of them.
    if (!keymap.keyGivesInEveryLayout(keycode, modifiers, keysym))
        return std::nullopt;
    return KwinStroke{keycode - kwinXkbOffset, (modifiers & shift) != 0, (modifiers & altGr) != 0};
}

template<typename Visit>
bool eachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!visit(codePoint))
            return false;
    }
    return true;
}

} // namespace

KwinFakeInputKeyEventSink::KwinFakeInputKeyEventSink(QByteArray displayName, std::function<WaylandKeymap()> keymap)
    : m_displayName(std::move(displayName)), m_keymapSource(std::move(keymap))
{
}

KwinFakeInputKeyEventSink::~KwinFakeInputKeyEventSink()
{
    const std::lock_guard lock(m_mutex);
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    if (m_display)
        wl_display_disconnect(m_display);
}

WaylandKeymap KwinFakeInputKeyEventSink::kwinKeymap(const QByteArray &displayName)
{
    WaylandKeymap keymap = WaylandKeymap::read(displayName, 300ms);
    if (keymap.isValid())
        return keymap;
    const QSettings kxkbrc(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/kxkbrc"),
                           QSettings::IniFormat);
    const QByteArray layouts = kxkbrc.value(QStringLiteral("Layout/LayoutList")).toStringList().join(u',').toUtf8();
    if (kxkbrc.value(QStringLiteral("Layout/Use")).toBool() && !layouts.isEmpty())
        return WaylandKeymap::fromNames(layouts,
                                        kxkbrc.value(QStringLiteral("Layout/VariantList")).toStringList().join(u',').toUtf8(),
                                        kxkbrc.value(QStringLiteral("Layout/Options")).toStringList().join(u',').toUtf8());
    // KWin's own default: xkbcommon's, which the XKB_DEFAULT_* variables may change.
    return WaylandKeymap::fromNames(qEnvironmentVariableIsEmpty("XKB_DEFAULT_LAYOUT") ? QByteArray("us")
                                                                                     : qgetenv("XKB_DEFAULT_LAYOUT"),
                                    qgetenv("XKB_DEFAULT_VARIANT"), qgetenv("XKB_DEFAULT_OPTIONS"));
}

bool KwinFakeInputKeyEventSink::connectLocked()
{
    if (m_display)
        return m_fakeInput && wl_display_get_error(m_display) == 0;
    m_display = wl_display_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display)
        return false;
    wl_registry *registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(registry, &kwinRegistryListener, &m_fakeInput);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (!m_fakeInput)
        return false;
    org_kde_kwin_fake_input_authenticate(m_fakeInput, "Brimlet", "Types your password into the lock screen");
    return wl_display_roundtrip(m_display) >= 0;
}

bool KwinFakeInputKeyEventSink::mayPostInput()
{
    const std::lock_guard lock(m_mutex);
    return connectLocked();
}

QString KwinFakeInputKeyEventSink::displayName()
{
    return QString::fromLocal8Bit(m_displayName.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : m_displayName);
}

bool KwinFakeInputKeyEventSink::isKeyboardGrabbedByAnotherClient()
{
    const std::lock_guard lock(m_mutex);
    return m_fakeInput && wl_display_get_error(m_display) == 0;
}

QString KwinFakeInputKeyEventSink::unavailableReason() const
{
    return QStringLiteral("Brimlet types through KWin's fake input (org_kde_kwin_fake_input), which KWin offers only "
                          "to a program that a desktop entry asking for it names by its full path. Install Brimlet "
                          "(its package, or cmake --install) and start the installed program, or, for the copy that "
                          "scripts/run starts, run scripts/desktop-entry once; then start Brimlet again.");
}

void KwinFakeInputKeyEventSink::sendLocked(unsigned evdevCode, bool down)
{
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, evdevCode,
                                         down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool KwinFakeInputKeyEventSink::postKey(Key key, bool keyDown)
{
    const std::lock_guard lock(m_mutex);
    if (!connectLocked())
        return false;
    sendLocked(key == Key::deleteBackward ? kwinBackSpace : kwinReturn, keyDown);
    return wl_display_flush(m_display) >= 0 && wl_display_get_error(m_display) == 0;
}

bool KwinFakeInputKeyEventSink::postUnicodeText(QStringView text)
{
    const std::lock_guard lock(m_mutex);
    if (!connectLocked() || !m_keymap.isValid())
        return false;
    const bool sent = eachCodePoint(text, [this](char32_t codePoint) {
        const std::optional<KwinStroke> stroke = strokeFor(m_keymap, codePoint);
        if (!stroke)
            return false;
        if (stroke->shift)
            sendLocked(kwinLeftShift, true);
        if (stroke->altGr)
            sendLocked(kwinRightAlt, true);
        sendLocked(stroke->evdev, true);
        sendLocked(stroke->evdev, false);
        if (stroke->altGr)
            sendLocked(kwinRightAlt, false);
        if (stroke->shift)
            sendLocked(kwinLeftShift, false);
        return true;
    });
    return sent && wl_display_roundtrip(m_display) >= 0;
}

KeyEventSink::TextCheck KwinFakeInputKeyEventSink::checkText(QStringView text)
{
    WaylandKeymap keymap = m_keymapSource ? m_keymapSource() : WaylandKeymap();
    if (!keymap.isValid())
        return TextCheck::layoutUnknown;
    if (!eachCodePoint(text, [&](char32_t codePoint) { return strokeFor(keymap, codePoint).has_value(); }))
        return TextCheck::outsideLayout;
    const std::lock_guard lock(m_mutex);
    m_keymap = std::move(keymap);
    return TextCheck::typable;
}

void KwinFakeInputKeyEventSink::endTyping()
{
    const std::lock_guard lock(m_mutex);
    m_keymap = WaylandKeymap();
}
