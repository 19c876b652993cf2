#include "WaylandKeymap.h"

#include <QElapsedTimer>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

// What one connection learns from the registry, the seat and its keyboard.
struct KeymapReading {
    wl_seat *seat = nullptr;
    wl_keyboard *keyboard = nullptr;
    bool hasKeyboard = false;
    QByteArray text;
};

void onKeymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    auto *reading = static_cast<KeymapReading *>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            // The text ends with a NUL that xkbcommon does not want.
            reading->text = QByteArray(static_cast<const char *>(mapped), qsizetype(strnlen(static_cast<const char *>(mapped), size)));
            munmap(mapped, size);
        }
    }
    close(fd);
}

void onEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void onLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
void onKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onRepeatInfo(void *, wl_keyboard *, int32_t, int32_t) {}

const wl_keyboard_listener keyboardListener{onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

void onCapabilities(void *data, wl_seat *seat, uint32_t capabilities)
{
    auto *reading = static_cast<KeymapReading *>(data);
    reading->hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (reading->hasKeyboard && !reading->keyboard) {
        reading->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(reading->keyboard, &keyboardListener, reading);
    }
}

void onSeatName(void *, wl_seat *, const char *) {}

const wl_seat_listener seatListener{onCapabilities, onSeatName};

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *reading = static_cast<KeymapReading *>(data);
    if (reading->seat || std::strcmp(interface, wl_seat_interface.name) != 0)
        return;
    reading->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(reading->seat, &seatListener, reading);
}

void onGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

// Waits for the compositor's next events, at most `timeout`; false when the connection failed.
bool dispatchWithin(wl_display *display, int timeoutMs)
{
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    wl_display_flush(display);
    pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&descriptor, 1, timeoutMs) <= 0) {
        wl_display_cancel_read(display);
        return true;
    }
    if (wl_display_read_events(display) < 0)
        return false;
    return wl_display_dispatch_pending(display) >= 0;
}

} // namespace

WaylandKeymap WaylandKeymap::read(const QByteArray &displayName, std::chrono::milliseconds wait)
{
    wl_display *display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return {};
    KeymapReading reading;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &reading);
    QElapsedTimer elapsed;
    elapsed.start();
    bool connected = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    while (connected && reading.text.isEmpty() && elapsed.elapsed() < wait.count())
        connected = dispatchWithin(display, int(std::max<qint64>(1, wait.count() - elapsed.elapsed())));
    if (reading.keyboard)
        wl_keyboard_destroy(reading.keyboard);
    if (reading.seat)
        wl_seat_destroy(reading.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return fromText(reading.text);
}

WaylandKeymap WaylandKeymap::fromText(const QByteArray &keymapText)
{
    WaylandKeymap result;
    if (keymapText.isEmpty())
        return result;
    result.m_context.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
    if (!result.m_context)
        return result;
    result.m_keymap.reset(xkb_keymap_new_from_buffer(result.m_context.get(), keymapText.constData(),
                                                     size_t(keymapText.size()), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                     XKB_KEYMAP_COMPILE_NO_FLAGS),
                          &xkb_keymap_unref);
    return result;
}

WaylandKeymap WaylandKeymap::fromNames(const QByteArray &layouts, const QByteArray &variants, const QByteArray &options)
{
    WaylandKeymap result;
    if (layouts.isEmpty())
        return result;
    result.m_context.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
    if (!result.m_context)
        return result;
    const xkb_rule_names names{"evdev", "pc105", layouts.constData(), variants.constData(), options.constData()};
    result.m_keymap.reset(xkb_keymap_new_from_names(result.m_context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
                          &xkb_keymap_unref);
    return result;
}

namespace {

bool layoutHasKeysym(xkb_keymap *keymap, xkb_layout_index_t layout, xkb_keysym_t wanted, xkb_keycode_t *foundKey,
                     xkb_level_index_t *foundLevel)
{
    // Keys past 255 (the US map's euro key among them) do not count: GNOME dropped a euro sign
    // that only such a key carries.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last; ++key) {
        if (layout >= xkb_keymap_num_layouts_for_key(keymap, key))
            continue;
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t *symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &symbols);
            for (int i = 0; i < count; ++i) {
                if (symbols[i] != wanted)
                    continue;
                if (foundKey)
                    *foundKey = key;
                if (foundLevel)
                    *foundLevel = level;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool WaylandKeymap::canType(QStringView text) const
{
    if (!m_keymap)
        return false;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(m_keymap.get());
    // Walked in place: the text may be a password, and a converted copy would stay in memory.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0))
            return false;
        const xkb_keysym_t keysym = xkb_utf32_to_keysym(codePoint);
        if (keysym == XKB_KEY_NoSymbol || layouts == 0)
            return false;
        for (xkb_layout_index_t layout = 0; layout < layouts; ++layout)
            if (!layoutHasKeysym(m_keymap.get(), layout, keysym, nullptr, nullptr))
                return false;
    }
    return true;
}

bool WaylandKeymap::keyFor(unsigned keysym, unsigned *keycode, unsigned *modifiers) const
{
    if (!m_keymap)
        return false;
    xkb_keycode_t key = 0;
    xkb_level_index_t level = 0;
    if (!layoutHasKeysym(m_keymap.get(), 0, keysym, &key, &level))
        return false;
    xkb_mod_mask_t mask = 0;
    if (level > 0 && xkb_keymap_key_get_mods_for_level(m_keymap.get(), key, 0, level, &mask, 1) < 1)
        return false;
    *keycode = key;
    *modifiers = mask;
    return true;
}

bool WaylandKeymap::keyGivesInEveryLayout(unsigned keycode, unsigned modifiers, unsigned keysym) const
{
    if (!m_keymap)
        return false;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(m_keymap.get());
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(m_keymap.get()),
                                                                          &xkb_state_unref);
        if (!state)
            return false;
        xkb_state_update_mask(state.get(), modifiers, 0, 0, 0, 0, layout);
        if (xkb_state_key_get_one_sym(state.get(), keycode) != keysym)
            return false;
    }
    return true;
}

unsigned WaylandKeymap::modifierMask(const char *name) const
{
    if (!m_keymap)
        return 0;
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap.get(), name);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}
