#pragma once

#include <QByteArray>
#include <QStringView>

#include <chrono>
#include <memory>

struct xkb_context;
struct xkb_keymap;

// The keyboard map a Wayland compositor gives its clients (wl_keyboard.keymap), read on a
// connection of its own, and what it can type. The compositor sends it only while its seat has a
// keyboard, so reading waits for one to appear, within the time given.
class WaylandKeymap {
public:
    // Empty (isValid() false) when the display cannot be reached, has no keyboard in time, or sends
    // a map xkbcommon cannot compile. displayName: WAYLAND_DISPLAY's form; empty for the default.
    static WaylandKeymap read(const QByteArray &displayName, std::chrono::milliseconds wait);
    // From the text of a map (xkbcommon's text format).
    static WaylandKeymap fromText(const QByteArray &keymapText);
    // Compiled from the system's layout data: comma-separated layouts and variants ("us,de",
    // ",nodeadkeys") and options, with the evdev rules a compositor uses.
    static WaylandKeymap fromNames(const QByteArray &layouts, const QByteArray &variants, const QByteArray &options);

    bool isValid() const { return m_keymap != nullptr; }
    // Whether every character has a key in every layout of the map: the compositor types through
    // the layout in use, which a client cannot see, so a character missing from any of them counts
    // as missing. Control characters never count as typable, nor keys past code 255.
    bool canType(QStringView text) const;
    // The key (an xkb key code, evdev code + 8) and the modifier mask that give the keysym in the
    // first layout; false when none does.
    bool keyFor(unsigned keysym, unsigned *keycode, unsigned *modifiers) const;
    // Whether the key with these modifiers gives the keysym in every layout of the map.
    bool keyGivesInEveryLayout(unsigned keycode, unsigned modifiers, unsigned keysym) const;
    // The modifier mask of a named modifier ("Shift"); 0 when the map has none.
    unsigned modifierMask(const char *name) const;

private:
    std::shared_ptr<xkb_context> m_context;
    std::shared_ptr<xkb_keymap> m_keymap;
};
