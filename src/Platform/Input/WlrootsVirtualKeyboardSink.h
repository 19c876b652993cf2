#pragma once

#include "KeyEventSink.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// Keys through the virtual-keyboard protocol of wlroots compositors (sway): the compositor treats
// them as a keyboard of its seat, so they reach swaylock. The keyboard is made by prepare(), when
// face unlock arms: a lock screen binds a keyboard only when it appears, and would take the first
// key of one made just before typing as already held down. Its map holds BackSpace and Return; for
// a text, checkText() gives it a map with each of the text's characters on a key of its own, in
// keysym order (sent through a sealed memory file, never a command line, and wiped once the compositor read it) and
// waits for clients to take it; endTyping() puts the plain map back.
class WlrootsVirtualKeyboardSink final : public KeyEventSink {
public:
    // displayName: WAYLAND_DISPLAY's form, empty for the default. settle: waits after a new map
    // (blocks the calling thread in production).
    WlrootsVirtualKeyboardSink(QByteArray displayName, std::function<void()> settle);
    ~WlrootsVirtualKeyboardSink() override;
    WlrootsVirtualKeyboardSink(const WlrootsVirtualKeyboardSink &) = delete;
    WlrootsVirtualKeyboardSink &operator=(const WlrootsVirtualKeyboardSink &) = delete;

    bool mayPostInput() override;
    QString displayName() override;
    // The compositor hands every key to its lock screen while one shows: true while the keyboard
    // stands.
    bool isKeyboardGrabbedByAnotherClient() override;
    bool postKey(Key key, bool keyDown) override;
    bool postUnicodeText(QStringView text) override;
    void endTyping() override;
    TextCheck checkText(QStringView text) override;
    bool typesIntoWayland() const override { return true; }
    void prepare() override;
    QString unavailableReason() const override;

    // The text of a keyboard map whose keys give these keysyms, in order, from evdev code 1 on,
    // after BackSpace and Return.
    static QByteArray keymapText(const QList<unsigned> &keysyms);

private:
    // The *Locked functions run with m_mutex held.
    bool connectLocked();
    bool makeKeyboardLocked();
    bool sendKeymapLocked(const QList<unsigned> &keysyms);
    bool sendKeyLocked(unsigned evdevCode, bool down);
    void disconnectLocked();

    QByteArray m_displayName;
    std::function<void()> m_settle;
    std::mutex m_mutex;
    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *m_manager = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    // swaylock 1.7's lock shows through the input inhibitor; a compositor without it locks
    // through ext-session-lock, which no other client can see.
    bool m_hasInputInhibitor = false;
    std::atomic<bool> m_locksThroughSessionLock = false;  // read by unavailableReason() on any thread
    QList<unsigned> m_keysyms;  // the characters' keysyms on the current map, from evdev code 3 on
};
